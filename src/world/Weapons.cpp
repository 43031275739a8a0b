/*
 * Carries the player's weapon choices to the car's launcher, the panel's icon and the character's
 * hands. The saved character picks the launcher that CarShooter fires from Update, while a gun's
 * ID indexes both the icons and the items, so those two lists must keep the same order.
 */
#include "world/Weapons.h"

#include <string>

#include "platform/engine/Log.h"
#include "shell/Currency.h"

namespace {

constexpr int kHands = 0;  // the equip area of the character's hands

}  // namespace

void CarShooter::Update() {
  if (!weapon) return;
  if (isShooting) weapon->Launch();
  // With both buttons held, one frame launches twice.
  if (isMissile) weapon->Launch();
}

void WeaponsManager::ActiveButton() {
  const int chosen = HX_SaveData::Instance().finalPlayer();
  for (int i = 0; i < static_cast<int>(weapon.size()); ++i) {
    // A saved index outside the list matches nothing, and the gun keeps the launcher it had.
    if (i == chosen && Weapon) Weapon->weapon = weapon[i];
  }
}

void AimController::AimFalse() {
  if (shooterManager && shooterManager->alwaysAiming) shooterManager->alwaysAiming = false;
}

void gunID::OnDisable() {
  // Hidden first, so an ID without an icon leaves none showing.
  for (const engine::Ref<engine::GameObject>& icon : allImages) {
    if (icon) icon->SetActive(false);
  }
  if (ID < 0 || ID >= static_cast<int>(allImages.size())) {
    engine::Debug::LogWarning("gunID: no icon for gun " + std::to_string(ID));
    return;
  }
  if (allImages[ID]) allImages[ID]->SetActive(true);
}

void shootingItemManager::equipGun(int ID) {
  if (!_itemManager) return;
  // The hands are emptied before the ID is checked, so an unknown gun leaves the character
  // unarmed.
  _itemManager->UnequipCurrentEquipedItem(kHands, true);
  if (ID < 0 || ID >= static_cast<int>(itemListData.size())) {
    engine::Debug::LogWarning("shootingItemManager: no gun " + std::to_string(ID));
    return;
  }
  _itemManager->EquipItemToEquipSlot(kHands, 0, itemListData[ID], false, false);
}

void shootingItemManager::unEquip() {
  if (_itemManager) _itemManager->UnequipCurrentEquipedItem(kHands, true);
}
