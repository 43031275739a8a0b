#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"

// Input actions: named actions bound to device controls ("<Keyboard>/w", "<Gamepad>/buttonSouth")
// that the player may rebind. A binding's override replaces its path until it is removed.
namespace input {

class InputActionMap;
class InputActionAsset;

struct InputBinding {
  std::string id;    // unique, in GUID text form
  std::string name;  // a composite's type ("1DAxis", "2DVector") or a part's name ("up")
  std::string path;  // the default control; empty for a composite
  std::string overridePath;
  bool isComposite = false;
  bool isPartOfComposite = false;

  const std::string& effectivePath() const { return overridePath.empty() ? path : overridePath; }
};

enum DisplayStringOptions : unsigned {
  DisplayDefault = 0,
  DontOmitDevice = 1,          // "W [Keyboard]"
  IgnoreBindingOverrides = 2,  // the default control, whatever overrides it
};

enum class InputActionChange { ActionEnabled, ActionDisabled, BoundControlsChanged };

class InputAction : public engine::Object {
 public:
  std::vector<InputBinding> bindings;
  // The kind of control a rebinding waits for; empty takes any.
  std::string expectedControlType;

  InputActionMap* actionMap() const { return map_; }
  bool enabled() const { return enabled_; }
  void Enable();
  void Disable();

  // 1 while a control of a plain binding is held, else 0.
  float ReadValue() const;
  // A 2DVector composite's (right - left, up - down), or a button read as (0, value).
  math::Vector2 ReadVector() const;

  // The text a screen shows for binding `index`: "W", a composite's parts joined by "/".
  std::string GetBindingDisplayString(int index, unsigned options, std::string& deviceLayoutName,
                                      std::string& controlPath) const;
  std::string GetBindingDisplayString(int index, unsigned options = DisplayDefault) const;
  void ApplyBindingOverride(int index, std::string path);
  void RemoveBindingOverride(int index);

 private:
  friend class InputActionMap;
  InputActionMap* map_ = nullptr;
  bool enabled_ = true;
};

class InputActionMap : public engine::Object {
 public:
  InputActionAsset* asset() const { return asset_; }
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
  InputAction& AddAction(std::string actionName);

 private:
  friend class InputActionAsset;
  InputActionAsset* asset_ = nullptr;
  std::vector<std::unique_ptr<InputAction>> actions_;
};

class InputActionAsset : public engine::Object {
 public:
  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
  InputActionMap& AddMap(std::string mapName);
  // "Map/Action" or a plain action name; null when none has it.
  InputAction* FindAction(std::string_view nameOrPath) const;

  // The overrides as {"bindings":[{"action":"Map/Action","id":...,"path":...}]}.
  std::string SaveBindingOverridesAsJson() const;
  // Replaces every override with those of `json`. False, and nothing changed, when the text is
  // no such export; entries naming no binding of this asset are skipped.
  bool LoadBindingOverridesFromJson(const std::string& json);

 private:
  std::vector<std::unique_ptr<InputActionMap>> maps_;
};

// Told of every enabled, disabled and rebound action (the changed object is the action, or the
// asset when its overrides were loaded at once).
struct InputSystem {
  static inline engine::StaticEventOf<engine::Object&, InputActionChange> onActionChange;
};

// Waits for the player to press a control and makes it the override of one binding. Escape
// cancels. Pressing only counts once the operation has started.
class RebindingOperation {
 public:
  RebindingOperation(InputAction& action, int bindingIndex);
  ~RebindingOperation();
  RebindingOperation(const RebindingOperation&) = delete;
  RebindingOperation& operator=(const RebindingOperation&) = delete;

  RebindingOperation& OnCancel(std::function<void(RebindingOperation&)> call);
  RebindingOperation& OnComplete(std::function<void(RebindingOperation&)> call);
  const std::string& expectedControlType() const { return expectedControlType_; }
  InputAction& action() const { return action_; }
  int bindingIndex() const { return bindingIndex_; }

  void Start();
  void Cancel();
  // Stops listening; the callbacks are not called after this.
  void Dispose();

  static constexpr const char* kCancelPath = "<Keyboard>/escape";

 private:
  static void pressed(const std::string& control);
  void offer(const std::string& control);

  InputAction& action_;
  int bindingIndex_;
  std::string expectedControlType_;
  std::function<void(RebindingOperation&)> onCancel_, onComplete_;
  bool started_ = false;
};

// "<Keyboard>/w" -> "Keyboard"; empty for a path that names no device.
std::string DeviceOf(const std::string& path);

}  // namespace input
