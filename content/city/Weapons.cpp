#include <string>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "content/menus/Customization.h"
#include "platform/character/Weapons.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Pointer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "vehicles/CarSwitching.h"
#include "world/Weapons.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

// One gun per selectable character, in the character list's order.
struct Gun {
  const char* name;
  float shotsPerSecond;
  float range;
  int ammunition;
};
constexpr Gun kGuns[] = {{"Pistol", 3, 80, 60},
                         {"Rifle", 8, 150, 240},
                         {"Shotgun", 1.5f, 40, 40},
                         {"Launcher", 1, 200, 20}};
static_assert(std::size(kGuns) == std::size(kCharacters));

// The muzzle sits ahead of the bonnet at the height of a walker's chest.
constexpr Vector3 kMuzzle{0, 0.9f, 2.6f};

CarShooterRev* drivenCarsGun() {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  return car ? car->GetComponent<CarShooterRev>() : nullptr;
}

// A button that calls `down` while pressed and `up` when let go, on the driven car's gun.
void FireButton(GameObject* parent, const std::string& name, void (CarShooter::*down)(),
                void (CarShooter::*up)()) {
  GameObject* button = Node(name, parent);
  button->AddComponent<ui::Button>();
  auto* trigger = button->AddComponent<ui::EventTrigger>();
  trigger->pointerDown = [down] {
    if (CarShooterRev* gun = drivenCarsGun()) (gun->*down)();
  };
  trigger->pointerUp = [up] {
    if (CarShooterRev* gun = drivenCarsGun()) (gun->*up)();
  };
}

// Every car the player can get into carries the guns, the one of the chosen character loaded.
void CarGuns(GameObject& car) {
  if (car.GetComponent<CarShooterRev>()) return;
  engine::Batch batch;
  GameObject* rack = Node("Guns", &car);
  rack->transform().setLocalPosition(kMuzzle);
  auto* shooter = car.AddComponent<CarShooterRev>();
  auto* manager = rack->AddComponent<WeaponsManager>();
  manager->Weapon = shooter;
  for (const Gun& g : kGuns) {
    auto* launcher = Node(g.name, rack)->AddComponent<character::WeaponLauncher>();
    launcher->shotsPerSecond = g.shotsPerSecond;
    launcher->range = g.range;
    launcher->ammunition = g.ammunition;
    manager->weapon.emplace_back(launcher);
  }
}

// On foot: the gun panel (one button per gun, each equipping it), the chosen gun's icon on the
// foot controls once the panel closes, and the button that lowers the aim.
void FootGuns(City& city) {
  GameObject* player = city.player;
  auto* items = player->AddComponent<character::ItemManager>();
  auto* aiming = player->AddComponent<character::ShooterManager>();
  auto* guns = player->AddComponent<shootingItemManager>();
  guns->_itemManager = items;
  GameObject* panel = Panel(city.panels, "WeaponPanel", "Weapons");
  auto* icons = panel->AddComponent<gunID>();
  for (int i = 0; i < static_cast<int>(std::size(kGuns)); ++i) {
    const std::string name = kGuns[i].name;
    GameObject* model = Node(name + "InHand", player);
    model->transform().setLocalPosition({0.3f, 1.1f, 0.3f});
    model->SetActive(false);
    guns->itemListData.push_back({.name = name, .model = model});
    GameObject* icon = Node(name + "Icon", city.footControls);
    icon->AddComponent<ui::Image>();
    icon->SetActive(false);
    icons->allImages.emplace_back(icon);
    AddButton(panel, "Equip" + name, name,
              [icons = engine::Ref(icons), guns = engine::Ref(guns), i] {
                if (icons) icons->setGunID(i);
                if (guns) guns->equipGun(i);
              });
  }
  AddButton(panel, "CloseWeapons", "X", [panel = engine::Ref(panel)] {
    if (panel) panel->SetActive(false);
  });
  AddButton(city.footControls, "OpenWeapons", "Guns", [panel = engine::Ref(panel)] {
    if (panel) panel->SetActive(true);
  });
  AddButton(city.footControls, "Holster", "Holster", Call(guns, &shootingItemManager::unEquip));
  auto* aim = player->AddComponent<AimController>();
  aim->shooterManager = aiming;
  AddButton(city.footControls, "Aim", "Aim", [aiming = engine::Ref(aiming)] {
    if (aiming) aiming->alwaysAiming = true;
  });
  AddButton(city.footControls, "AimOff", "Stop aim", Call(aim, &AimController::AimFalse));
}

}  // namespace

// The car guns with their fire buttons on the car controls, and the on-foot guns.
void Weapons(City& city) {
  for (carEngineEnable* marker : engine::FindObjectsOfType<carEngineEnable>(true)) {
    if (marker->motxCarEngine) CarGuns(marker->motxCarEngine->gameObject());
  }
  FireButton(city.carControls, "Fire", &CarShooter::SetShootingTrue, &CarShooter::SetShootingFalse);
  FireButton(city.carControls, "Missile", &CarShooter::SetMissileTrue,
             &CarShooter::SetMissileFalse);
  FootGuns(city);
  // On the chase road, in gun range of the first witness.
  Point("GunRange", {10, 0, -45}, city.root);
}

}  // namespace content
