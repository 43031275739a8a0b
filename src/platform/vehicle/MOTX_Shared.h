#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

namespace vehicle {

class Settings;
class GroundMaterials;

// Lazy access to the package's shared settings; base of the vehicle-related scene components.
class MOTX_GenericComponent : public engine::Component {
 public:
  Settings* MOTXSettings();
  GroundMaterials* MOTXGroundMaterials();

  engine::Ref<Settings> _MOTXSettings;
  engine::Ref<GroundMaterials> _MOTXGroundMaterials;
};

// Base of the dashboard components.
class MOTX_UIComponent : public engine::Component {
 public:
  Settings* MOTXSettings();

  engine::Ref<Settings> _MOTXSettings;
};

// The first T on a direct child of `position`, in child order; never the object itself or deeper.
struct MOTX_TryGetComponentInChildren {
  template <class T>
  static T* Get(const engine::GameObject& position) {
    return position.GetComponentInDirectChildren<T>();
  }
};

struct ExtensionHelpers {
  // The nearest ancestor (not the object itself) carrying a T; null when none does.
  template <class T>
  static engine::GameObject* GetFirstParentWithComponent(const engine::GameObject& object) {
    for (engine::GameObject* o = object.parentObject(); o; o = o->parentObject()) {
      if (o->GetComponent<T>()) return o;
    }
    return nullptr;
  }
};

// One set of driving inputs.
struct MOTX_Inputs {
  float throttleInput = 0;
  float brakeInput = 0;
  float steerInput = 0;
  float handbrakeInput = 0;
  float clutchInput = 0;
  float nosInput = 0;
  math::Vector2 mouseInput{};

  void Clear() { *this = MOTX_Inputs{}; }
};

}  // namespace vehicle
