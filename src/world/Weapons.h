#pragma once

#include <vector>

#include "platform/character/Weapons.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

// A car's gun: while its fire button is held it launches every frame, and the missile button
// launches once more; the launcher decides what leaves and how often.
class CarShooter : public engine::Component {
 public:
  bool isShooting = false;
  bool isMissile = false;
  engine::Ref<character::WeaponLauncher> weapon;

  void SetShootingTrue() { isShooting = true; }
  void SetShootingFalse() { isShooting = false; }
  void SetMissileTrue() { isMissile = true; }
  void SetMissileFalse() { isMissile = false; }
  void Update() override;
};

// The gun whose launcher follows the chosen character.
class CarShooterRev : public CarShooter {};

// Gives the car's gun the launcher of the chosen character.
class WeaponsManager : public engine::Component {
 public:
  std::vector<engine::Ref<character::WeaponLauncher>> weapon;  // one per selectable character
  engine::Ref<CarShooterRev> Weapon;

  void Awake() override { ActiveButton(); }
  void ActiveButton();
};

// Lowers the on-foot character's weapon when the aim is let go.
class AimController : public engine::Component {
 public:
  engine::Ref<character::ShooterManager> shooterManager;

  void AimFalse();
};

// The icon of the chosen gun, shown when the weapon panel closes.
class gunID : public engine::Component {
 public:
  int ID = 0;
  std::vector<engine::Ref<engine::GameObject>> allImages;

  void setGunID(int id) { ID = id; }
  void OnDisable() override;
};

// Puts the chosen gun in the on-foot character's hands.
class shootingItemManager : public engine::Component {
 public:
  std::vector<character::ItemDefinition> itemListData;  // one per gun
  engine::Ref<character::ItemManager> _itemManager;

  void equipGun(int ID);
  void unEquip();
};
