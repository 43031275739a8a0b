/*
 * Shows and saves the cosmetic parts of a car: wheels, neon, spoilers, sirens and decals. The
 * choice and the bought marks are separate preferences whose keys begin with the car's key.
 * Initializing reads the stored choice and shows it, while choosing a part shows it, saves it and
 * marks it as bought; a choice of -1 means none or the car's own. The garage screen at the end
 * reaches the managers through the applier of the shown car, and the customizer buttons through
 * the active player vehicle.
 */
#include "garage/Cosmetics.h"

#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PreferenceUtilities.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/SceneRegistry.h"
#include "widgets/Panels.h"

using store::Prefs;

namespace garage {

// The separator keeps number pairs apart: id 1 with n 12 ends in "1_12" and id 11 with n 2 in
// "11_2", where both would otherwise end in "112".
std::string ItemKey(const std::string& prefix, int id, int n) {
  return prefix + std::to_string(id) + "_" + std::to_string(n);
}

bool ItemMarked(const std::string& prefix, int id, int n, int mark) {
  std::string joined = prefix + std::to_string(id) + std::to_string(n);
  // A mark under the key without the separator counts as well. Missing keys read as 0, so a mark
  // of 0 would match items that were never marked.
  return Prefs::GetInt(ItemKey(prefix, id, n), 0) == mark || Prefs::GetInt(joined, 0) == mark;
}

}  // namespace garage

// ---- wheels ----

VL_SelectableWheels* VL_SelectableWheels::instance() {
  return store::Resources::Load<VL_SelectableWheels>("VL_SelectableWheels");
}

void VL_VehicleUpgrade_WheelManager::Initialize() { show(Selected()); }

void VL_VehicleUpgrade_WheelManager::UpdateWheel(int index) {
  std::string key = garage::CarKey(*this) + "SelectedWheel";
  Prefs::SetInt(key, index);
  // A second entry per wheel, such as "SelectedWheel3" after the car's key, stays when another
  // wheel is chosen; Purchased looks for it.
  Prefs::SetInt(key + std::to_string(index), 1);
  show(index);
}

void VL_VehicleUpgrade_WheelManager::show(int index) {
  auto* car = GetComponentInParent<vehicle::CarController>(true);
  if (!car) return;
  VL_SelectableWheels* sale = VL_SelectableWheels::instance();
  // Stays null for a negative index and for a wheel that is not on sale; the wheels then go back
  // to the car's own model.
  const engine::GameObject* model = nullptr;
  if (index >= 0 && sale && index < int(sale->wheels.size())) {
    model = sale->wheels[std::size_t(index)].wheel.get();
  } else if (index >= 0) {
    // A saved index can point past the end of the sale list. The car falls back to its own wheels
    // and the saved choice is left as it is.
    engine::Debug::LogWarning("Wheel " + std::to_string(index) + " is not on sale; " +
                              garage::CarKey(*this) + " keeps its own wheels");
  }
  for (const engine::Ref<vehicle::WheelCollider>& wheel : car->AllWheelColliders()) {
    if (wheel) wheel->SetWheelModel(model);
  }
}

int VL_VehicleUpgrade_WheelManager::Selected() const {
  return Prefs::GetInt(garage::CarKey(*this) + "SelectedWheel", -1);
}

bool VL_VehicleUpgrade_WheelManager::Purchased(int index) const {
  // The car's own wheels, -1, need no mark. For the others the presence of the key decides, not
  // its value.
  return index == -1 ||
         Prefs::HasKey(garage::CarKey(*this) + "SelectedWheel" + std::to_string(index));
}

// ---- neon, spoilers, sirens ----

std::string VL_PartSet::ChoiceKey() const { return garage::CarKey(*this) + choiceName_; }

std::vector<engine::GameObject*> VL_PartSet::Parts() const { return gather(); }

void VL_PartSet::show(int index) {
  std::vector<engine::GameObject*> parts = gather();
  // Everything goes off first, so at most one part is visible, and a negative index leaves none.
  for (engine::GameObject* part : parts) part->SetActive(false);
  if (index < 0) return;
  if (index >= int(parts.size())) {
    engine::Debug::LogWarning(std::string(choiceName_) + " " + std::to_string(index) +
                              " is not a part of " + garage::CarKey(*this));
    return;
  }
  parts[std::size_t(index)]->SetActive(true);
}

void VL_PartSet::Initialize() { CheckUpgrades(); }

// Reads the saved choice again, so it also brings the part back after DisableAll, which changes
// neither selectedIndex nor the preferences.
void VL_PartSet::CheckUpgrades() {
  selectedIndex = Prefs::GetInt(ChoiceKey(), -1);
  show(selectedIndex);
}

void VL_PartSet::Upgrade(int index) {
  selectedIndex = index;
  show(index);
  std::string mark = markKey(index);
  // An empty key means the index has no bought mark, as with -1 for neon; the choice itself is
  // saved all the same.
  if (!mark.empty()) Prefs::SetInt(mark, 1);
  Prefs::SetInt(ChoiceKey(), index);
}

void VL_PartSet::DisableAll() { show(-1); }

bool VL_PartSet::Purchased(int index) const {
  if (index == -1) return true;
  std::string mark = markKey(index);
  // The empty key is ruled out first, so an index without a mark counts as not bought.
  return !mark.empty() && Prefs::HasKey(mark);
}

std::string VL_PartSet::markKey(int index) const { return ChoiceKey() + std::to_string(index); }

std::string VL_VehicleUpgrade_NeonManager::markKey(int index) const {
  // Neon marks are keyed by name instead of number; an index outside the name table yields the
  // empty key that Upgrade and Purchased treat as no mark.
  if (index < 0 || index >= int(std::size(kNames))) return "";
  return garage::CarKey(*this) + kNames[index];
}

void VL_VehicleUpgrade_SpoilerManager::Paint(math::Color colour) {
  // Inactive spoilers are included, so the ones not shown at the moment take the colour too.
  for (auto* spoiler : gameObject().GetComponentsInChildren<VL_VehicleUpgrade_Spoiler>(true))
    spoiler->UpdatePaint(colour);
}

std::string VL_VehicleUpgrade_SirenManager::markKey(int index) const {
  return ChoiceKey() + "Bought" + std::to_string(index);
}

// Older saves only hold the chosen siren: it counts as bought too.
bool VL_VehicleUpgrade_SirenManager::Purchased(int index) const {
  // Covers a siren that was saved as the choice without a "Bought" entry. Once another siren is
  // chosen, only the entry counts.
  return VL_PartSet::Purchased(index) || Prefs::GetInt(ChoiceKey(), -1) == index;
}

void VL_VehicleUpgrade_Spoiler::OnEnable() {
  if (index < 0) return;
  // Read each time the part is switched on, so a spoiler shown later picks up a body colour saved
  // in the meantime; kStock applies when none is saved.
  material.color = store::VehiclePrefs::GetColor(garage::CarKey(*this) + "BodyColor", kStock);
}

void VL_VehicleUpgrade_Spoiler::UpdatePaint(math::Color colour) {
  if (index < 0) return;
  material.color = colour;
  // The key belongs to the car, not to the spoiler, so whichever spoiler is enabled next reads
  // this same colour.
  store::VehiclePrefs::SetColor(garage::CarKey(*this) + "BodyColor", colour);
}

// ---- decals ----

std::string VL_VehicleUpgrade_Decal::Key() const {
  // Slots are told apart by object name: two slots on one car need different names, and renaming
  // one leaves its saved decal behind under the old key.
  return garage::CarKey(*this) + gameObject().name;
}

void VL_VehicleUpgrade_Decal::Initialize() {
  auto* manager = GetComponentInParent<VL_VehicleUpgrade_DecalManager>(true);
  if (!manager) return;
  int stored = Prefs::GetInt(Key(), -1);
  if (stored >= int(manager->materials.size())) {
    engine::Debug::LogWarning(Key() + " names decal " + std::to_string(stored) +
                              " beyond the list; showing none");
    // Changed in memory only; the stored number stays, so the decal returns if the list grows long
    // enough again.
    stored = -1;
  }
  // Must be set before UpdateDecal, which saves this number and does not derive it from the
  // material.
  lastSelected = stored;
  if (stored < 0) {
    ClearDecalWithoutSave();
  } else {
    // Writes the same choice back and also sets its bought mark, so a decal that was saved without
    // a mark has one from here on.
    UpdateDecal(manager->materials[std::size_t(stored)]);
  }
}

void VL_VehicleUpgrade_Decal::UpdateDecal(const render::Material& material) {
  shown = material.name;
  Prefs::SetInt(Key(), lastSelected);
  Prefs::SetInt(VL_VehicleUpgrade_DecalManager::MarkKey(*this, lastSelected), 1);
}

void VL_VehicleUpgrade_Decal::ClearDecal() {
  lastSelected = -1;
  // Saves -1, so the slot also stays empty the next time it is initialized.
  Prefs::SetInt(Key(), -1);
  ClearDecalWithoutSave();
}

// Changes only what is shown: the preference and lastSelected remain, and Initialize can bring the
// decal back.
void VL_VehicleUpgrade_Decal::ClearDecalWithoutSave() {
  auto* manager = GetComponentInParent<VL_VehicleUpgrade_DecalManager>(true);
  shown = manager ? manager->nullMaterial.name : "";
}

std::string VL_VehicleUpgrade_DecalManager::MarkKey(const engine::Component& part, int index) {
  // The mark names the car and the decal but no slot, so a decal bought for one slot counts as
  // bought for all slots of that car.
  return garage::CarKey(part) + "Decal_" + std::to_string(index);
}

std::vector<VL_VehicleUpgrade_Decal*> VL_VehicleUpgrade_DecalManager::Slots() const {
  // Inactive slots are included, so the positions that selectedIndex refers to do not shift when a
  // slot is hidden.
  return gameObject().GetComponentsInChildren<VL_VehicleUpgrade_Decal>(true);
}

void VL_VehicleUpgrade_DecalManager::Initialize() {
  for (VL_VehicleUpgrade_Decal* slot : Slots()) slot->Initialize();
}

void VL_VehicleUpgrade_DecalManager::SetDecalMaterial(int index) {
  std::vector<VL_VehicleUpgrade_Decal*> slots = Slots();
  // selectedIndex picks the slot and index the decal. A negative decal passes this check because
  // it means clearing the slot.
  if (selectedIndex < 0 || selectedIndex >= int(slots.size()) || index >= int(materials.size())) {
    engine::Debug::LogWarning("No decal slot " + std::to_string(selectedIndex) + " or decal " +
                              std::to_string(index) + " on " + garage::CarKey(*this));
    return;
  }
  VL_VehicleUpgrade_Decal* slot = slots[std::size_t(selectedIndex)];
  if (index < 0) {
    slot->ClearDecal();
    return;
  }
  slot->lastSelected = index;
  slot->UpdateDecal(materials[std::size_t(index)]);
}

void VL_VehicleUpgrade_DecalManager::DisableAll() {
  // The saved decals are kept, so calling Initialize shows them again.
  for (VL_VehicleUpgrade_Decal* slot : Slots()) slot->ClearDecalWithoutSave();
}

bool VL_VehicleUpgrade_DecalManager::Purchased(int index) const {
  return Prefs::HasKey(MarkKey(*this, index));
}

// ---- the vehicle package's customizer buttons ----

namespace {

// The active player vehicle when it has the package's customizer.
vehicle::CarController* customizedCar() {
  vehicle::SceneManager* scene = vehicle::SceneManager::Instance();
  vehicle::CarController* car = scene ? scene->activePlayerVehicle.get() : nullptr;
  return car && car->Customizer() ? car : nullptr;
}

}  // namespace

void MOTX_UI_Neon::Upgrade() {
  vehicle::CarController* car = customizedCar();
  auto* neon = car ? car->Customizer()->GetComponent<MOTX_VehicleUpgrade_Neon>() : nullptr;
  if (neon) neon->SetNeonMaterial(material);
}

void MOTX_UI_Spoiler::OnClick() {
  vehicle::CarController* car = customizedCar();
  auto* spoilers =
      car ? car->GetComponentInChildren<VL_VehicleUpgrade_SpoilerManager>(true) : nullptr;
  if (!spoilers) return;
  // Refused here because Upgrade does not check for a purchase: it would save the spoiler and mark
  // it as bought.
  if (!spoilers->Purchased(index)) {
    engine::Debug::Log("Spoiler " + std::to_string(index) + " of " + garage::CarKey(*spoilers) +
                       " is not bought yet");
    return;
  }
  spoilers->Upgrade(index);
}

// ---- VL_ModHandler ----

std::vector<VL_ModHandler::Kind*> VL_ModHandler::kinds() {
  // ChooseClass and CheckButtonColors go through this list; a class missing from it would keep its
  // panel open and its button coloured.
  return {&colorClass,  &wheelClass, &modificationClass, &upgradesClass,
          &decalsClass, &neonsClass, &spoilerClass,      &sirenClass};
}

void VL_ModHandler::Update() {
  VL_ModApplier* applier = garage::ShownApplier();
  // Without a shown car the buttons and level labels keep their last state.
  if (!applier) return;
  auto usable = [](Kind& kind, bool has) {
    if (kind.button) kind.button->interactable = has;
  };
  // The manager pointer serves as the condition: a class can be used only when the shown car
  // carries its manager.
  usable(colorClass, applier->PaintManager());
  usable(wheelClass, applier->Manager<VL_VehicleUpgrade_WheelManager>());
  usable(upgradesClass, applier->UpgradeManager());
  usable(decalsClass, applier->Manager<VL_VehicleUpgrade_DecalManager>());
  usable(neonsClass, applier->Manager<VL_VehicleUpgrade_NeonManager>());
  usable(spoilerClass, applier->Manager<VL_VehicleUpgrade_SpoilerManager>());
  usable(sirenClass, applier->Manager<VL_VehicleUpgrade_SirenManager>());
  VL_VehicleUpgrade_UpgradeManager* upgrades = applier->UpgradeManager();
  if (!upgrades) return;
  auto show = [](engine::Ref<ui::Text>& label, int level) {
    std::string text = std::to_string(level);
    // Compared first, so an unchanged level does not write the label again every frame.
    if (label && label->text != text) label->text = text;
  };
  show(speedUpgradeLevel, upgrades->engineLevel);
  show(handlingUpgradeLevel, upgrades->handlingLevel);
  show(brakeUpgradeLevel, upgrades->brakeLevel);
}

void VL_ModHandler::ChooseClass(engine::GameObject* panel) {
  for (Kind* kind : kinds()) {
    if (kind->panel) kind->panel->SetActive(false);
  }
  // A null panel just closes the open one.
  if (panel) panel->SetActive(true);
}

void VL_ModHandler::CheckButtonColors(ui::Button* button) {
  for (Kind* kind : kinds()) {
    if (!kind->button) continue;
    if (auto* image = kind->button->GetComponent<ui::Image>()) image->color = initialColor;
  }
  // Coloured after the loop, which has just reset this button along with the others. With a null
  // button none stays highlighted.
  if (auto* image = button ? button->GetComponent<ui::Image>() : nullptr) image->color = kChosen;
}

namespace {

VL_ShowroomCamera* showroomCamera() { return engine::Find<VL_ShowroomCamera>(); }

}  // namespace

void VL_ModHandler::ToggleAutoRotation(bool state) {
  if (auto* camera = showroomCamera()) camera->orbitingNow = state;
}
void VL_ModHandler::SetHorizontal(float yaw) {
  if (auto* camera = showroomCamera()) camera->orbitX = yaw;
}
void VL_ModHandler::SetVertical(float pitch) {
  if (auto* camera = showroomCamera()) camera->orbitY = pitch;
}

// Picks the slot that the next SetDecalMaterial call works on; the range is checked there, not
// here.
void VL_ModHandler::SetDecalIndex(int slot) {
  VL_ModApplier* applier = garage::ShownApplier();
  if (auto* decals = applier ? applier->Manager<VL_VehicleUpgrade_DecalManager>() : nullptr)
    decals->selectedIndex = slot;
}
