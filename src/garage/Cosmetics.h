#pragma once

#include <string>
#include <vector>

#include "garage/Paint.h"
#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/store/Resources.h"
#include "platform/ui/UI.h"

namespace garage {

// The key of item `n` of a per-owner family: prefix + id + "_" + n, so that id 1's item 12 and
// id 11's item 2 never share a key.
std::string ItemKey(const std::string& prefix, int id, int n);
// Whether that item was marked bought (with `mark`), under its key or under the separator-less
// key older saves wrote, which counts for every reading of it.
bool ItemMarked(const std::string& prefix, int id, int n, int mark);

}  // namespace garage

// The wheel models on sale: the "VL_SelectableWheels" resource.
struct Wheels {
  engine::Ref<engine::GameObject> wheel;  // template of one wheel's model
  int price = 0;
};
class VL_SelectableWheels : public store::ScriptableObject {
 public:
  std::vector<Wheels> wheels;
  // Null when the content has none.
  static VL_SelectableWheels* instance();
};

// The wheel choice of a car: every wheel shows the chosen model (-1: the car's own), re-applied
// whenever a copy of the car starts.
class VL_VehicleUpgrade_WheelManager : public engine::Component {
 public:
  void Start() override { Initialize(); }
  void Initialize();
  void UpdateWheel(int index);
  int Selected() const;
  bool Purchased(int index) const;

 private:
  void show(int index);
};

// A car's set of switchable parts (neon lights, spoilers, sirens): at most one shown, the choice
// stored under the car's key + `choiceName`, re-applied whenever a copy of the car starts.
class VL_PartSet : public engine::Component {
 public:
  int selectedIndex = -1;

  void Start() override { Initialize(); }
  void Initialize();
  void CheckUpgrades();
  // Shows part `index` (none for -1), stores the choice and marks the part bought.
  void Upgrade(int index);
  void DisableAll();
  virtual bool Purchased(int index) const;
  std::vector<engine::GameObject*> Parts() const;
  std::string ChoiceKey() const;

 protected:
  explicit VL_PartSet(const char* choiceName) : choiceName_(choiceName) {}
  virtual std::vector<engine::GameObject*> gather() const = 0;
  // The purchase mark of part `index`, or "" when it has none.
  virtual std::string markKey(int index) const;

 private:
  void show(int index);
  const char* choiceName_;
};

// Parts of one marker type among the set's children, inactive ones included.
template <class Marker>
class VL_PartSetOf : public VL_PartSet {
 protected:
  using VL_PartSet::VL_PartSet;
  std::vector<engine::GameObject*> gather() const override {
    std::vector<engine::GameObject*> parts;
    for (Marker* m : gameObject().template GetComponentsInChildren<Marker>(true))
      parts.push_back(&m->gameObject());
    return parts;
  }
};

class VL_VehicleUpgrade_Neon : public engine::Component {};
class VL_VehicleUpgrade_Siren : public engine::Component {};

// One spoiler; with a paint slot (`index` >= 0) it shows the car's "BodyColor".
class VL_VehicleUpgrade_Spoiler : public engine::Component {
 public:
  static constexpr math::Color kStock{0.5f, 0.5f, 0.5f, 1};
  int index = -1;
  render::Material material{"Spoiler"};

  void OnEnable() override;
  void UpdatePaint(math::Color colour);
};

// Neon lights, marked bought by their colour names (index 0 red ... 5 white).
class VL_VehicleUpgrade_NeonManager : public VL_PartSetOf<VL_VehicleUpgrade_Neon> {
 public:
  static constexpr const char* kNames[] = {"Neon_Red",    "Neon_Green",  "Neon_Blue",
                                           "Neon_Yellow", "Neon_Orange", "Neon_White"};
  VL_VehicleUpgrade_NeonManager() : VL_PartSetOf("SelectedNeon") {}

 protected:
  std::string markKey(int index) const override;
};

class VL_VehicleUpgrade_SpoilerManager : public VL_PartSetOf<VL_VehicleUpgrade_Spoiler> {
 public:
  VL_VehicleUpgrade_SpoilerManager() : VL_PartSetOf("SelectedSpoiler") {}
  void Paint(math::Color colour);
};

// Sirens: a siren bought once stays bought, whichever is chosen later.
class VL_VehicleUpgrade_SirenManager : public VL_PartSetOf<VL_VehicleUpgrade_Siren> {
 public:
  VL_VehicleUpgrade_SirenManager() : VL_PartSetOf("SelectedSiren") {}
  bool Purchased(int index) const override;

 protected:
  std::string markKey(int index) const override;
};

// One decal slot; its object's name keys the material index it shows.
class VL_VehicleUpgrade_Decal : public engine::Component {
 public:
  int lastSelected = -1;
  std::string shown;  // the name of the material on the slot

  void Initialize();
  void UpdateDecal(const render::Material& material);
  void ClearDecal();
  void ClearDecalWithoutSave();
  std::string Key() const;
};

class VL_VehicleUpgrade_DecalManager : public engine::Component {
 public:
  std::vector<render::Material> materials;
  render::Material nullMaterial{"NoDecal"};
  int selectedIndex = 0;  // the slot the next decal goes to

  void Start() override { Initialize(); }
  void Initialize();
  std::vector<VL_VehicleUpgrade_Decal*> Slots() const;
  // Puts material `index` (none for -1) on the selected slot.
  void SetDecalMaterial(int index);
  void DisableAll();
  bool Purchased(int index) const;
  static std::string MarkKey(const engine::Component& part, int index);
};

// A buy button for item `index` of the shown car's `Manager`, applied with `Apply`.
template <class Manager, auto Apply>
class VL_UIBuyIndexed : public VL_UIBuyPart {
 public:
  int index = 0;

 protected:
  using VL_UIBuyPart::VL_UIBuyPart;
  bool hasManager() const override { return manager() != nullptr; }
  bool isPurchased() const override { return manager()->Purchased(index); }
  void apply() override { (manager()->*Apply)(index); }

 private:
  static Manager* manager() {
    VL_ModApplier* applier = garage::ShownApplier();
    return applier ? applier->Manager<Manager>() : nullptr;
  }
};

class VL_UI_Wheel : public VL_UIBuyIndexed<VL_VehicleUpgrade_WheelManager,
                                           &VL_VehicleUpgrade_WheelManager::UpdateWheel> {
 public:
  VL_UI_Wheel() : VL_UIBuyIndexed("wheel") {}
};
class VL_UI_Neon : public VL_UIBuyIndexed<VL_VehicleUpgrade_NeonManager, &VL_PartSet::Upgrade> {
 public:
  VL_UI_Neon() : VL_UIBuyIndexed("neon") {}
};
class VL_UI_Spoiler
    : public VL_UIBuyIndexed<VL_VehicleUpgrade_SpoilerManager, &VL_PartSet::Upgrade> {
 public:
  VL_UI_Spoiler() : VL_UIBuyIndexed("spoiler") {}
};
class VL_UI_Siren : public VL_UIBuyIndexed<VL_VehicleUpgrade_SirenManager, &VL_PartSet::Upgrade> {
 public:
  VL_UI_Siren() : VL_UIBuyIndexed("siren") {}
};
class VL_UI_SetDecal : public VL_UIBuyIndexed<VL_VehicleUpgrade_DecalManager,
                                              &VL_VehicleUpgrade_DecalManager::SetDecalMaterial> {
 public:
  VL_UI_SetDecal() : VL_UIBuyIndexed("decal") {}
};

// The vehicle package's neon slot on a car's customizer. The garage's neon manager owns the
// under-glow and sells it per colour, so a material from the package's own screen changes nothing.
class MOTX_VehicleUpgrade_Neon : public engine::Component {
 public:
  void SetNeonMaterial(const render::Material&) {}
};

// The vehicle package's customizer buttons: they act on the active player vehicle.
class MOTX_UI_Neon : public engine::Component {
 public:
  render::Material material{"Neon"};
  void Upgrade();
};

// Fits spoiler `index` (-1: none) through the car's spoiler manager. A spoiler the garage sells
// is fitted only once bought there.
class MOTX_UI_Spoiler : public engine::Component {
 public:
  int index = -1;
  void OnClick();
};

// The garage menu: one panel per kind, the buttons of the kinds the shown car has, the levels.
class VL_ModHandler : public engine::Component {
 public:
  static constexpr math::Color kChosen{0, 1, 0, 1};
  static VL_ModHandler* Instance() { return engine::Find<VL_ModHandler>(); }

  struct Kind {
    engine::Ref<engine::GameObject> panel;
    engine::Ref<ui::Button> button;
  };
  // paint, wheels, the vehicle package's customizer, upgrades, decals, neon, spoilers, sirens
  Kind colorClass, wheelClass, modificationClass, upgradesClass, decalsClass, neonsClass,
      spoilerClass, sirenClass;
  engine::Ref<ui::Text> speedUpgradeLevel, handlingUpgradeLevel, brakeUpgradeLevel;
  math::Color initialColor = math::Color::white();

  void Update() override;
  void ChooseClass(engine::GameObject* panel);
  void CheckButtonColors(ui::Button* button);
  void ToggleAutoRotation(bool state);
  void SetHorizontal(float yaw);
  void SetVertical(float pitch);
  void SetDecalIndex(int slot);
  // The eight kinds in menu order.
  std::vector<Kind*> kinds();
};
