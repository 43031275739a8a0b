#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Material.h"

namespace render {

// A material whose shader also takes matrices: the sky and cubemap shaders turn their
// picture by a rotation matrix.
class SkyMaterial : public Material {
 public:
  using Material::Material;

  void SetMatrix(const std::string& property, const math::Matrix4x4& value) {
    matrices_[property] = value;
  }
  math::Matrix4x4 GetMatrix(const std::string& property) const {
    auto it = matrices_.find(property);
    return it == matrices_.end() ? math::Matrix4x4::identity() : it->second;
  }

 private:
  std::map<std::string, math::Matrix4x4> matrices_;
};

// Draws its object with a material.
class Renderer : public engine::Component {
 public:
  engine::Ref<Material> material;
  float boundsRadius = 1;  // metres around the object's position that the drawing covers

  // Drawn by some rendering camera now: inside its view and its cull distance for the layer.
  bool isVisible() const;
};

// A mesh drawn with one material per sub-mesh, in slot order.
class MeshRenderer : public engine::Component {
 public:
  std::vector<engine::Ref<Material>> sharedMaterials;

  // The material in `slot`, or null when there is none.
  Material* MaterialAt(std::size_t slot) const {
    return slot < sharedMaterials.size() ? sharedMaterials[slot].get() : nullptr;
  }
};

// Scene-wide drawing settings.
struct RenderSettings {
  static inline engine::Ref<Material> skybox;
};

}  // namespace render
