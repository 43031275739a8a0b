#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/ValueControls.h"

// The paint tool: paints a car's body materials from a body and a decal colour picker, with a
// pearlescent option, decal textures and a decal size, and stores the picked colours.
class ChangeColor : public engine::Component {
 public:
  static constexpr const char* kCarColor = "CarColor";
  static constexpr const char* kDecalColor = "DecalColor";
  static constexpr const char* kDecalID = "DecalID";
  static constexpr int kWood = 4;  // the wood grain among the decal textures
  static constexpr float kWoodScale = 25;

  bool isDragging = false;  // a finger is on either picker
  bool isDecal = false;
  bool isPearl = false;
  std::vector<engine::Ref<render::Texture>> decalTextures;
  engine::Ref<ui::Slider> decalSizeSlider;
  std::vector<engine::Ref<render::MeshRenderer>> paintableMeshes;
  std::vector<engine::Ref<render::Material>> bodyMaterials;
  engine::Ref<ui::ColorPicker> CarColorPickerToUse;
  engine::Ref<ui::ColorPicker> DecalColorPickerToUse;

  void Start() override;
  void Update() override;

  // The object's name is the index: "2" picks body material 2.
  void SetBodyMaterial(engine::GameObject* object);
  void SetDecal(engine::GameObject* object);
  void SaveColor();
  void SaveDecalColor();
  void IsCarColor() { isDecal = false; }
  void IsDecalColor() { isDecal = true; }
  void IsPearl() { isPearl = true; }
  void IsNotPearl() { isPearl = false; }
  void IsWood();
  void SliderValueChange();

  render::Material* Current() const;

 private:
  math::Color bodyColour() const;
  math::Color decalColour() const;
  // The body colour's pearl: the hue's complement when pearlescent, else the colour itself.
  math::Color pearlColour() const;
  // The stored decal texture, kept within the list.
  render::Texture* storedDecal() const;
  float decalSize() const;

  int currentMaterialID = 0;
};
