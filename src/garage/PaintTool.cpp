/*
 * Paints a car's body materials from the colour pickers while they are dragged, and swaps
 * materials and decals on request. Writes go to the material that Current() finds through
 * currentMaterialID, which SetBodyMaterial moves after Start has set it to 0. Picked colours reach
 * the store only through SaveColor and SaveDecalColor, whereas SetDecal stores its index at once.
 */
#include "garage/PaintTool.h"

#include <charconv>

#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PreferenceUtilities.h"

using store::PaintPrefs;
using store::Prefs;

namespace {

// The whole number an object's name spells, or 0.
int indexOf(const engine::GameObject* object) {
  if (!object) return 0;
  const std::string& name = object->name;
  int index = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
  // The whole name must be digits, with an optional minus: "2" gives 2, "2a" and a number too
  // large for int give 0, and "-1" gives -1, which the callers refuse.
  return error == std::errc() && end == name.data() + name.size() ? index : 0;
}

}  // namespace

// Null when the index is outside the list or its slot is empty, so callers test the result before
// painting.
render::Material* ChangeColor::Current() const {
  if (currentMaterialID < 0 || currentMaterialID >= int(bodyMaterials.size())) return nullptr;
  return bodyMaterials[std::size_t(currentMaterialID)].get();
}

math::Color ChangeColor::bodyColour() const {
  return CarColorPickerToUse ? CarColorPickerToUse->color() : math::Color::white();
}

math::Color ChangeColor::decalColour() const {
  return DecalColorPickerToUse ? DecalColorPickerToUse->color() : math::Color::white();
}

math::Color ChangeColor::pearlColour() const {
  if (!isPearl || !CarColorPickerToUse) return bodyColour();
  math::Color hue = CarColorPickerToUse->hueColor();
  // Pure red (1, 0, 0) gives cyan (0, 1, 1); alpha stays 1.
  return {1 - hue.r, 1 - hue.g, 1 - hue.b, 1};
}

render::Texture* ChangeColor::storedDecal() const {
  if (decalTextures.empty()) return nullptr;
  int stored = Prefs::GetInt(kDecalID, 0);
  if (stored < 0 || stored >= int(decalTextures.size())) {
    engine::Debug::LogWarning("DecalID " + std::to_string(stored) +
                              " is beyond the decal textures; showing the first");
    stored = 0;
  }
  return decalTextures[std::size_t(stored)].get();
}

float ChangeColor::decalSize() const { return decalSizeSlider ? decalSizeSlider->value() : 0; }

// Only the first material takes the stored colours. SetBodyMaterial later fills its material from
// the pickers instead.
void ChangeColor::Start() {
  currentMaterialID = 0;
  render::Material* first = Current();
  if (!first) return;
  first->SetColor("_Color", PaintPrefs::GetColor(kCarColor));
  first->SetColor("_DecalColor", PaintPrefs::GetColor(kDecalColor));
  first->SetTexture("_Decal", storedDecal());
}

void ChangeColor::Update() {
  isDragging = (CarColorPickerToUse && CarColorPickerToUse->dragging()) ||
               (DecalColorPickerToUse && DecalColorPickerToUse->dragging());
  render::Material* material = isDragging ? Current() : nullptr;
  if (!material) return;
  // isDecal picks the property to paint, whichever picker is being dragged.
  if (isDecal) {
    material->SetColor("_DecalColor", decalColour());
    return;
  }
  material->SetColor("_Color", bodyColour());
  material->SetColor("_PearlescentColor", pearlColour());
}

void ChangeColor::SetBodyMaterial(engine::GameObject* object) {
  int index = indexOf(object);
  if (index < 0 || index >= int(bodyMaterials.size())) {
    engine::Debug::LogWarning("no body material " + std::to_string(index));
    return;
  }
  currentMaterialID = index;
  render::Material* material = Current();
  for (auto& mesh : paintableMeshes) {
    if (!mesh) continue;
    // Slot 0 is the body; it must exist before it is assigned, and a mesh's other slots keep their
    // materials.
    if (mesh->sharedMaterials.empty()) mesh->sharedMaterials.emplace_back();
    mesh->sharedMaterials[0] = material;
  }
  if (!material) return;
  // The new material may still hold values from an earlier use, so all five properties are written
  // again.
  material->SetColor("_Color", bodyColour());
  material->SetColor("_PearlescentColor", pearlColour());
  material->SetColor("_DecalColor", decalColour());
  material->SetTexture("_Decal", storedDecal());
  material->SetFloat("_DecalUVScale", decalSize());
}

void ChangeColor::SetDecal(engine::GameObject* object) {
  int index = indexOf(object);
  render::Material* material = Current();
  // Checked before storing, so an index outside the list never reaches DecalID from here.
  if (!material || index < 0 || index >= int(decalTextures.size())) {
    engine::Debug::LogWarning("no decal texture " + std::to_string(index));
    return;
  }
  material->SetTexture("_Decal", decalTextures[std::size_t(index)].get());
  Prefs::SetInt(kDecalID, index);
  Prefs::Save();
}

// Leaves DecalID alone, so the next SetBodyMaterial goes back to the stored decal and the slider's
// size. Index kWood needs at least five textures.
void ChangeColor::IsWood() {
  render::Material* material = Current();
  if (!material || kWood >= int(decalTextures.size())) {
    engine::Debug::LogWarning("no wood decal among the decal textures");
    return;
  }
  material->SetTexture("_Decal", decalTextures[kWood].get());
  material->SetFloat("_DecalUVScale", kWoodScale);
}

void ChangeColor::SliderValueChange() {
  if (render::Material* material = Current()) material->SetFloat("_DecalUVScale", decalSize());
}

// Stores the body colour without its pearl, which pearlColour derives again from the picker.
void ChangeColor::SaveColor() { PaintPrefs::SetColor(kCarColor, bodyColour()); }
void ChangeColor::SaveDecalColor() { PaintPrefs::SetColor(kDecalColor, decalColour()); }
