/*
 * Records presses as frame numbers rather than flags: a press stores the coming frame and the
 * query compares it with the current one, so nothing has to be cleared afterwards. A press in
 * frame 41 reads as down in frame 42 only.
 */
#include "platform/input/Buttons.h"

#include <map>

#include "platform/engine/Engine.h"

namespace input {
namespace {

struct State {
  std::map<std::string, long, std::less<>> pressedFor;  // button name -> the frame it goes down
  math::Vector2 pointer;
  long pointerDownFor = -1;
};
State state;
engine::ResetHook resetInput([] { state = {}; });

long nextFrame() { return engine::Time::frameCount() + 1; }

}  // namespace

void Buttons::Press(std::string name) { state.pressedFor[std::move(name)] = nextFrame(); }

bool Buttons::GetButtonDown(std::string_view name) {
  auto it = state.pressedFor.find(name);
  // Reading does not use the press up, so several callers can see it in the same frame.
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
