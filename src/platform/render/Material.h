#pragma once

#include <map>
#include <string>

#include "platform/engine/Object.h"
#include "platform/math/Color.h"

namespace render {

// A picture a material shows, known by its name.
class Texture : public engine::Object {
 public:
  explicit Texture(std::string textureName) { name = std::move(textureName); }
  int width = 0, height = 0;  // in pixels; 0 for the named pictures of the content
};

// A material as state: its colour and named shader properties.
class Material : public engine::Object {
 public:
  explicit Material(std::string materialName) { name = std::move(materialName); }

  // Stands apart from colors_: SetColor never changes it, whatever the property name.
  math::Color color = math::Color::white();

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void SetColor(const std::string& property, math::Color value) { colors_[property] = value; }
  math::Color GetColor(const std::string& property) const {
    auto it = colors_.find(property);
    // An unset property reads as clear, not as the white that `color` starts with.
    return it == colors_.end() ? math::Color::clear() : it->second;
  }
  void SetTexture(const std::string& property, Texture* value) { textures_[property] = value; }
  Texture* GetTexture(const std::string& property) const {
    auto it = textures_.find(property);
    return it == textures_.end() ? nullptr : it->second.get();
  }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, math::Color> colors_;
  std::map<std::string, engine::Ref<Texture>> textures_;
};

}  // namespace render
