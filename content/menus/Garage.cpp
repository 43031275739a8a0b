#include "content/menus/Garage.h"

#include <string>

#include "content/Builders.h"
#include "content/vehicles/VehicleContent.h"
#include "garage/Paint.h"
#include "garage/PlayerSelection.h"
#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "ui/Panels.h"

using engine::GameObject;
using engine::Ref;

namespace content {
namespace {

using Class = VL_VehicleUpgrade_UpgradeManager::Class;

struct UpgradeOffer {
  const char* name;
  Class upgradeClass;
  int price;
};
constexpr UpgradeOffer kUpgrades[] = {{"UpgradeEngine", Class::Engine, 1000},
                                      {"UpgradeBrake", Class::Brake, 800},
                                      {"UpgradeHandling", Class::Handling, 600}};

struct PaintOffer {
  const char* name;
  math::Color color;
  int price;
};
constexpr PaintOffer kPaints[] = {{"PaintRed", {1, 0, 0, 1}, 500},
                                  {"PaintBlue", {0, 0, 1, 1}, 500},
                                  {"PaintYellow", {1, 1, 0, 1}, 750}};

struct Character {
  const char* name;
  int playerID;
  bool video;
  bool coins;
  int price;
};
// Rico and Mae come with the game; Jonas is unlocked by a video; Ines shows a coin price.
constexpr Character kCharacters[] = {{"Rico", 0, false, false, 0},
                                     {"Mae", 1, false, false, 0},
                                     {"Jonas", 2, true, false, 0},
                                     {"Ines", 3, false, true, 3000}};
constexpr int kStarterCharacters = 2;

VL_InfoDisplayer* InfoPanel() {
  GameObject* canvas = Canvas("InfoCanvas");
  auto* info = canvas->AddComponent<VL_InfoDisplayer>();
  auto panel = [&](const char* name, Ref<GameObject>& object, Ref<ui::Text>& text) {
    GameObject* o = Node(name, canvas);
    text = AddLabel(o, std::string(name) + "Text", "");
    o->SetActive(false);
    object = o;
  };
  panel("NotEnoughMoney", info->notEnoughMoney, info->notEnoughMoneyDescText);
  panel("Reward", info->reward, info->rewardDescText);
  panel("Info", info->info, info->infoDescText);
  return info;
}

// A button whose click goes to a component on its own object.
template <class T, class Base = T>
T* ButtonWith(GameObject* parent, const std::string& name, void (Base::*click)()) {
  GameObject* o = Node(name, parent);
  auto* target = o->AddComponent<T>();
  o->AddComponent<ui::Button>()->AddListener(Call(static_cast<Base*>(target), click));
  return target;
}

void GarageMenu(GameObject* canvas) {
  GameObject* menu = Node("GarageMenu", canvas);
  for (const UpgradeOffer& offer : kUpgrades) {
    auto* button =
        ButtonWith<VL_UIModificationUpgrade>(menu, offer.name, &VL_UIModificationUpgrade::OnClick);
    button->upgradeClass = offer.upgradeClass;
    button->upgradePrice = offer.price;
    GameObject* image = Node(std::string(offer.name) + "PriceImage", &button->gameObject());
    button->priceImage = image;
    button->priceLabel = AddLabel(&button->gameObject(), std::string(offer.name) + "Price", "");
  }
  for (const PaintOffer& offer : kPaints) {
    auto* button = ButtonWith<VL_UIModificationColor>(menu, offer.name, &VL_UIBuyPart::Upgrade);
    button->color = offer.color;
    button->price = offer.price;
    button->priceLabel = AddLabel(&button->gameObject(), std::string(offer.name) + "Price", "");
  }
}

}  // namespace

void EquipGarage(GameObject& car) {
  car.AddComponent<VL_ModApplier>();
  GameObject* upgrades = Node("Upgrades", &car);
  upgrades->AddComponent<VL_VehicleUpgrade_UpgradeManager>();
  Node("Engine", upgrades)->AddComponent<VL_VehicleUpgrade_Engine>();
  Node("Brake", upgrades)->AddComponent<VL_VehicleUpgrade_Brake>();
  Node("Handling", upgrades)->AddComponent<VL_VehicleUpgrade_Handling>();
  Node("Speed", upgrades)->AddComponent<MOTX_VehicleUpgrade_Speed>();
  GameObject* paint = Node("PaintManager", &car);
  paint->AddComponent<VL_PaintManager>();
  Node("Paint_1", paint)->AddComponent<VL_VehicleUpgrade_Paint>();
}

void BuildShowroom() {
  VehicleManagers();
  GameObject* floor = Node("ShowroomFloor");
  floor->transform().setPosition({0, -0.5f, 0});
  floor->AddComponent<physics::BoxCollider>()->setSize({40, 1, 40});
  GameObject* spot = Node("SpawnPoint");
  auto* camera = Node("ShowroomCamera")->AddComponent<VL_ShowroomCamera>();
  camera->target = spot;
  InfoPanel();

  GameObject* canvas = Canvas("ShowroomCanvas");
  auto* showroom = canvas->AddComponent<VL_MainMenuManager>();
  showroom->spawnPoint = spot;
  AddLabel(canvas, "Title", "Showroom");
  showroom->currencyText = AddLabel(canvas, "ShowroomCoins", "");
  GameObject* select = Node("CarSelectMenu", canvas);
  showroom->carSelectMenu = select;
  AddButton(select, "PreviousCar", Call(showroom, &VL_MainMenuManager::SelectPrevious));
  AddButton(select, "NextCar", Call(showroom, &VL_MainMenuManager::SelectNext));
  showroom->buyCarButton =
      &AddButton(select, "BuyCar", Call(showroom, &VL_MainMenuManager::BuyCar))->gameObject();
  showroom->buyCar = &AddLabel(select, "CarPrice", "")->gameObject();
  showroom->selectCarButton =
      &AddButton(select, "SelectCar", Call(showroom, &VL_MainMenuManager::SelectCar))->gameObject();
  showroom->carNameText = AddLabel(select, "CarName", "");
  GarageMenu(select);
  GameObject* drag = Node("DragArea", canvas);
  drag->AddComponent<VL_UIMobileDrag>();
  AddButton(canvas, "Next", Call(showroom, &VL_MainMenuManager::NextScen));
  AddButton(canvas, "Back", Call(showroom, &VL_MainMenuManager::back));
}

void BuildCharacterSelection() {
  // The starter characters are the player's from the first run.
  for (int i = 1; i < kStarterCharacters; ++i) {
    std::string key = HX_PlayerSelection::UnlockKey(kCharacters[i].playerID);
    if (!store::Prefs::HasKey(key)) store::Prefs::SetString(key, HX_PlayerSelection::kPurchased);
  }
  GameObject* canvas = Canvas("CharacterCanvas");
  auto* picker = canvas->AddComponent<HX_PlayerSelection>();
  GameObject* models = Node("Characters");
  for (const Character& c : kCharacters) {
    GameObject* model = Node(c.name, models);
    picker->Players.push_back({.playerID = c.playerID,
                               .PlayerObject = model,
                               .Locked = false,
                               .UnlockThroughWatchVideo = c.video,
                               .UnlockThroughCoins = c.coins,
                               .CoinsPrice = c.price,
                               .playerStats = c.name});
  }
  Selection_Elements& ui = picker->Selection_UI;
  ui.PrevBtn = AddButton(canvas, "PreviousCharacter", Call(picker, &HX_PlayerSelection::Previous));
  ui.NextBtn = AddButton(canvas, "NextCharacter", Call(picker, &HX_PlayerSelection::Next));
  ui.buywithWatchVideo =
      AddButton(canvas, "UnlockCharacter", Call(picker, &HX_PlayerSelection::buyPlayer));
  ui.PlayBtn = AddButton(canvas, "Next", Call(picker, &HX_PlayerSelection::NextScen));
  AddButton(canvas, "Back", Call(picker, &HX_PlayerSelection::back));
}

}  // namespace content
