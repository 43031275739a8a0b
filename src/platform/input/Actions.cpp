/*
 * Turns held buttons into action values, describes bindings for display and lets them be
 * overridden. Each action has a flat binding list in which a composite is followed directly by its
 * parts, and reading and display both rely on that order. Overrides arrive by direct call, from
 * saved JSON or from a RebindingOperation, and listeners hear of them through
 * InputSystem::onActionChange. An operation waits in a shared list from Start until Dispose, and
 * button presses are offered to those waiting.
 */
#include "platform/input/Actions.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/input/Buttons.h"
#include "platform/store/Json.h"

namespace input {
namespace {

// Holds plain pointers to the started operations. Start adds one and Dispose takes it out, also
// from the destructor, so a destroyed operation does not stay listed.
std::vector<RebindingOperation*>& listening() {
  static std::vector<RebindingOperation*> ops;
  return ops;
}
const engine::ResetHook reset([] { listening().clear(); });

void changed(engine::Object& what, InputActionChange change) {
  InputSystem::onActionChange(what, change);
}

float held(const InputBinding& b) { return Buttons::IsHeld(b.effectivePath()) ? 1.0f : 0.0f; }

// "leftShift" -> "Left Shift", "w" -> "W".
std::string controlDisplayName(const std::string& control) {
  std::string text;
  for (char c : control) {
    // The cast matters: a negative char passed to isupper or toupper is undefined.
    if (std::isupper(static_cast<unsigned char>(c)) && !text.empty()) text += ' ';
    text += text.empty() ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
  }
  return text;
}

// Where a composite's parts end: the first binding after `composite` that is no part of it.
int partsEnd(const std::vector<InputBinding>& bindings, int composite) {
  // A composite at 0 with parts at 1 to 4 gives 5; one without parts gives the next index, so
  // loops over its parts do not run.
  int end = composite + 1;
  while (end < static_cast<int>(bindings.size()) && bindings[end].isPartOfComposite) ++end;
  return end;
}

// Gives "map/action", the form FindAction splits, or the bare name for an action without a map.
std::string actionPath(const InputAction& action) {
  return (action.actionMap() ? action.actionMap()->name + "/" : "") + action.name;
}

}  // namespace

// "<Keyboard>/w" gives "Keyboard". Anything not of that shape gives an empty string, which callers
// take to mean no device.
std::string DeviceOf(const std::string& path) {
  if (path.size() < 3 || path.front() != '<') return "";
  const auto close = path.find(">/");
  return close == std::string::npos ? "" : path.substr(1, close - 1);
}

void InputAction::Enable() {
  // Listeners hear only of real changes, so a repeated Enable is silent.
  if (enabled_) return;
  enabled_ = true;
  changed(*this, InputActionChange::ActionEnabled);
}

void InputAction::Disable() {
  if (!enabled_) return;
  enabled_ = false;
  changed(*this, InputActionChange::ActionDisabled);
}

// With nothing held an action reads 0 whatever its bindings, and the driving actions are read
// every frame.
float InputAction::ReadValue() const {
  if (!enabled_ || !Buttons::AnyHeld()) return 0;
  float value = 0;
  for (const InputBinding& b : bindings) {
    // Composites and their parts only count in ReadVector. Each control reads 0 or 1, so the
    // maximum is 1 as soon as one plain binding is held.
    if (!b.isComposite && !b.isPartOfComposite) value = std::max(value, held(b));
  }
  return value;
}

// Plain bindings feed only y, while a composite sums its named parts into both axes.
math::Vector2 InputAction::ReadVector() const {
  math::Vector2 value;
  if (!enabled_ || !Buttons::AnyHeld()) return value;
  for (int i = 0; i < static_cast<int>(bindings.size()); ++i) {
    const InputBinding& b = bindings[i];
    if (!b.isComposite) {
      if (!b.isPartOfComposite) value.y = std::max(value.y, held(b));
      // The outer loop still passes over the parts afterwards; the isPartOfComposite test above
      // keeps them from counting as plain bindings.
      continue;
    }
    math::Vector2 v;
    for (int p = i + 1; p < partsEnd(bindings, i); ++p) {
      // A part let go adds nothing (the sums start at +0 and never reach -0).
      const float h = held(bindings[p]);
      if (h == 0) continue;
      const std::string& part = bindings[p].name;
      if (part == "up") v.y += h;
      if (part == "down") v.y -= h;
      if (part == "right") v.x += h;
      if (part == "left") v.x -= h;
    }
    // A later composite replaces an axis only where its own sum is not 0. With up held in the
    // first and down in the second, y ends at -1; up and down held together in the second cancel
    // out and leave the first's 1.
    if (v.x != 0) value.x = v.x;
    if (v.y != 0) value.y = v.y;
  }
  return value;
}

std::string InputAction::GetBindingDisplayString(int index, unsigned options,
                                                 std::string& deviceLayoutName,
                                                 std::string& controlPath) const {
  // Cleared up front so that a bad index or a composite leaves both outputs empty.
  deviceLayoutName.clear();
  controlPath.clear();
  if (index < 0 || index >= static_cast<int>(bindings.size())) return "";
  const InputBinding& b = bindings[index];
  if (b.isComposite) {
    std::string text;
    for (int p = index + 1; p < partsEnd(bindings, index); ++p) {
      if (!text.empty()) text += "/";
      // The shorter overload takes the parts' device and control into scratch strings, so the
      // caller's stay empty. Parts on w and s read "W/S".
      text += GetBindingDisplayString(p, options);
    }
    return text;
  }
  const std::string& path = (options & IgnoreBindingOverrides) ? b.path : b.effectivePath();
  deviceLayoutName = DeviceOf(path);
  if (deviceLayoutName.empty()) return path;
  // The 3 skips the two angle brackets and the slash: for "<Keyboard>/leftShift" the control
  // starts at 8 + 3 = 11.
  controlPath = path.substr(deviceLayoutName.size() + 3);
  std::string text = controlDisplayName(controlPath);
  if (options & DontOmitDevice) text += " [" + deviceLayoutName + "]";
  return text;
}

std::string InputAction::GetBindingDisplayString(int index, unsigned options) const {
  std::string layout, control;
  return GetBindingDisplayString(index, options, layout, control);
}

void InputAction::ApplyBindingOverride(int index, std::string path) {
  if (index < 0 || index >= static_cast<int>(bindings.size())) return;
  bindings[index].overridePath = std::move(path);
  changed(*this, InputActionChange::BoundControlsChanged);
}

void InputAction::RemoveBindingOverride(int index) {
  if (index < 0 || index >= static_cast<int>(bindings.size())) return;
  bindings[index].overridePath.clear();
  changed(*this, InputActionChange::BoundControlsChanged);
}

InputAction& InputActionMap::AddAction(std::string actionName) {
  // Each action is held by its own unique_ptr, so the returned reference stays good when more are
  // added.
  auto& action = *actions_.emplace_back(std::make_unique<InputAction>());
  action.name = std::move(actionName);
  action.map_ = this;
  return action;
}

InputActionMap& InputActionAsset::AddMap(std::string mapName) {
  auto& map = *maps_.emplace_back(std::make_unique<InputActionMap>());
  map.name = std::move(mapName);
  map.asset_ = this;
  return map;
}

// Asked every frame by the driving input, so it compares in place rather than building paths.
InputAction* InputActionAsset::FindAction(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  // Without a slash the map name is empty and every map is searched; the first match in the order
  // of adding wins.
  const std::string_view mapName =
      slash == std::string_view::npos ? "" : nameOrPath.substr(0, slash);
  const std::string_view actionName =
      slash == std::string_view::npos ? nameOrPath : nameOrPath.substr(slash + 1);
  for (const auto& map : maps_) {
    if (!mapName.empty() && map->name != mapName) continue;
    for (const auto& action : map->actions()) {
      if (action->name == actionName) return action.get();
    }
  }
  return nullptr;
}

std::string InputActionAsset::SaveBindingOverridesAsJson() const {
  store::Json list = store::Json::array();
  for (const auto& map : maps_) {
    for (const auto& action : map->actions()) {
      for (const InputBinding& b : action->bindings) {
        // Only overridden bindings are written. With none the list is empty, and loading that
        // clears every override.
        if (b.overridePath.empty()) continue;
        // Loading matches on the id and takes the path; it does not read the other fields.
        list.push_back({{"action", actionPath(*action)},
                        {"id", b.id},
                        {"path", b.overridePath},
                        {"interactions", ""},
                        {"processors", ""}});
      }
    }
  }
  return store::Json{{"bindings", list}}.dump();
}

bool InputActionAsset::LoadBindingOverridesFromJson(const std::string& json) {
  std::optional<store::Json> parsed = store::ParseJson(json, "binding overrides");
  if (!parsed || !parsed->is_object() || !parsed->contains("bindings") ||
      !(*parsed)["bindings"].is_array()) {
    return false;
  }
  const store::Json& entries = (*parsed)["bindings"];
  // Every entry is checked before any binding is touched, so a malformed one returns false with
  // the current overrides intact.
  for (const store::Json& entry : entries) {
    if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_string() ||
        !entry.contains("path") || !entry["path"].is_string()) {
      return false;
    }
  }
  for (const auto& map : maps_) {
    for (const auto& action : map->actions()) {
      for (InputBinding& b : action->bindings) {
        // A load replaces the whole set: a binding without an entry loses its override, and of
        // several entries with the same id the last wins.
        b.overridePath.clear();
        for (const store::Json& entry : entries) {
          if (entry["id"].get<std::string>() == b.id) b.overridePath = entry["path"];
        }
      }
    }
  }
  // One notice covers the whole asset, and it carries the asset rather than an action.
  changed(*this, InputActionChange::BoundControlsChanged);
  return true;
}

RebindingOperation::RebindingOperation(InputAction& action, int bindingIndex)
    : action_(action),
      bindingIndex_(bindingIndex),
      expectedControlType_(action.expectedControlType) {}

RebindingOperation::~RebindingOperation() { Dispose(); }

RebindingOperation& RebindingOperation::OnCancel(std::function<void(RebindingOperation&)> call) {
  onCancel_ = std::move(call);
  return *this;
}

RebindingOperation& RebindingOperation::OnComplete(std::function<void(RebindingOperation&)> call) {
  onComplete_ = std::move(call);
  return *this;
}

void RebindingOperation::Start() {
  if (started_) return;
  started_ = true;
  // One subscription serves all operations, so it is made only for the first. The test must come
  // before the push, and Dispose drops the subscription with the last one.
  if (listening().empty()) Buttons::onPress.add<&RebindingOperation::pressed>();
  listening().push_back(this);
}

void RebindingOperation::Dispose() {
  // Makes repeated calls harmless, which the destructor relies on after a finished or cancelled
  // operation.
  if (!started_) return;
  started_ = false;
  auto& ops = listening();
  ops.erase(std::remove(ops.begin(), ops.end(), this), ops.end());
  if (ops.empty()) Buttons::onPress.remove<&RebindingOperation::pressed>();
}

void RebindingOperation::Cancel() {
  if (!started_) return;
  // Stops listening first, so the callback may call Start again without being undone here.
  Dispose();
  // The callback may destroy this operation; its own copy lives on.
  if (auto call = onCancel_) call(*this);
}

void RebindingOperation::pressed(const std::string& control) {
  // A callback may dispose of this or start another operation.
  const std::vector<RebindingOperation*> ops = listening();
  for (RebindingOperation* op : ops) {
    const auto& now = listening();
    // The pointer is looked up before use because an earlier callback may have destroyed that
    // operation. One started during this press is not in the copy and waits for the next press.
    if (std::find(now.begin(), now.end(), op) != now.end()) op->offer(control);
  }
}

void RebindingOperation::offer(const std::string& control) {
  // Tested first, so the cancel control can never be bound by an operation.
  if (control == kCancelPath) {
    Cancel();
    return;
  }
  // The operation keeps listening after such a press.
  if (DeviceOf(control).empty()) return;  // a virtual button such as "Submit"
  Dispose();
  // The override is in place before onComplete_ runs, so the callback can already display the new
  // binding.
  action_.ApplyBindingOverride(bindingIndex_, control);
  if (auto call = onComplete_) call(*this);
}

}  // namespace input
