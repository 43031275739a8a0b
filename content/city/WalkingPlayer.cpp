#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "content/menus/Customization.h"
#include "platform/character/Character.h"
#include "shell/GameplayStart.h"
#include "vehicles/CarSwitching.h"

using engine::GameObject;

namespace content {

// The walking character with its on-foot controls and camera, one body per selectable
// character dressed as the player dressed it, and the car switch it carries.
void WalkingPlayer(City& city) {
  city.footControls = Node("FootControls");
  city.footCamera = Node("FootCamera");
  GameObject* player = Node("Player");
  player->transform().setPosition({-6, 0, -20});
  character::WalkingCharacter* walker = character::WalkingCharacter::AddTo(*player);
  walker->input = city.footControls->AddComponent<character::CharacterInput>();
  walker->view = city.footCamera;
  auto* follow = city.footCamera->AddComponent<character::ThirdPersonCamera>();
  follow->target = player;
  auto* chooser = player->AddComponent<Players>();
  for (const Character& c : kCharacters) {
    GameObject* body = CharacterModel(c.name, c.playerID, player);
    body->SetActive(false);
    chooser->players.emplace_back(body);
  }
  city.player = player;
  city.detection = player->AddComponent<controllerDetection>();
}

}  // namespace content
