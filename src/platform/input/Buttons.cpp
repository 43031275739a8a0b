/*
 * Stamps each press with the number of the next frame and answers queries by comparing that stamp
 * with the current frame, so nothing has to be cleared when a frame ends. Held buttons live in a
 * separate set that feeds the press path once per hold. The reset hook empties all of this shared
 * state together.
 */
#include "platform/input/Buttons.h"

#include <map>
#include <set>

#include "platform/engine/Engine.h"

namespace input {
namespace {

struct State {
  std::map<std::string, long, std::less<>> pressedFor;  // button name -> the frame it goes down
  std::set<std::string, std::less<>> held;
  math::Vector2 pointer;
  long pointerDownFor = -1;
};
State state;
engine::ResetHook resetInput([] { state = {}; });

long nextFrame() { return engine::Time::frameCount() + 1; }

}  // namespace

void Buttons::Press(std::string name) {
  state.pressedFor[name] = nextFrame();
  onPress(name);
}

void Buttons::Hold(const std::string& name, bool down) {
  if (!down) {
    // The press stamp stays, so a button tapped and let go between two frames still reads as down
    // in the next one.
    state.held.erase(name);
    return;
  }
  if (!state.held.insert(name).second) return;  // a key repeat
  Press(name);
}

bool Buttons::IsHeld(std::string_view name) { return state.held.find(name) != state.held.end(); }

bool Buttons::AnyHeld() { return !state.held.empty(); }

bool Buttons::GetButtonDown(std::string_view name) {
  auto it = state.pressedFor.find(name);
  return it != state.pressedFor.end() && it->second == engine::Time::frameCount();
}

math::Vector2 PrimaryPointer::position() { return state.pointer; }

void PrimaryPointer::MoveTo(math::Vector2 at) { state.pointer = at; }

void PrimaryPointer::Press(math::Vector2 at) {
  state.pointer = at;
  state.pointerDownFor = nextFrame();
}

bool PrimaryPointer::GetDown() { return state.pointerDownFor == engine::Time::frameCount(); }

}  // namespace input
