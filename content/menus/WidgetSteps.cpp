/*
 * Scenario steps that drive the pointer and keys and check what the widgets show. The driving
 * steps announce themselves through Play and then observe or run frames; the checks only read the
 * scene and explain a mismatch in `failure`. Most look their element up through shown, which
 * writes the failure for a missing one. WidgetSteps maps the names to the functions, and argument
 * 0 is the element's name wherever a step takes one.
 */
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/menus/Widgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/input/Buttons.h"
#include "platform/render/Camera.h"
#include "platform/ui/Pointer.h"
#include "widgets/Effects.h"
#include "widgets/TextAnimations.h"

using engine::GameObject;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// Writes `failure` only when nothing is found. Callers therefore add their own message only if the
// object exists, or they would overwrite this one.
GameObject* shown(const std::string& name, std::string& failure) {
  GameObject* o = GameObject::Find(name);
  if (!o) failure = name + " is not shown";
  return o;
}

bool hover(Play& play, const Args& a, std::string& failure, bool enter) {
  GameObject* element = shown(a.text(0), failure);
  if (!element) return false;
  math::Vector3 at = element->transform().position();
  input::PrimaryPointer::MoveTo({at.x, at.y});
  play.say((enter ? "hover " : "unhover ") + a.text(0));
  // The event is sent straight to the element, and the answer tells whether something on it took
  // the event. An element with nothing to react fails the step.
  bool taken = enter ? ui::PointerEnter(*element) : ui::PointerExit(*element);
  if (!taken) failure = a.text(0) + " does not react to the pointer";
  // Runs on failure too, so whatever the event changed is observed before the step ends.
  play.observe();
  return taken;
}

// A key or pad control ("<Keyboard>/w") is held for the seconds given, else for one frame; a
// named button (Submit) is pressed.
bool key(Play& play, const Args& a, std::string&) {
  const std::string& name = a.text(0);
  // A missing time reads as 0, which stands for one frame below. "key <Keyboard>/w 2" runs two
  // seconds of frames with the key down.
  const double seconds = a.number(1, 0);
  play.say("key " + name + (seconds > 0 ? " for " + steps::Show(seconds) + " s" : ""));
  input::Buttons::Hold(name, true);
  play.runFrames(seconds > 0 ? seconds : engine::Engine::kFrameSeconds);
  // The release must follow the frames: without it the key would stay down for the steps after
  // this one.
  input::Buttons::Hold(name, false);
  return true;
}

bool tap(Play& play, const Args& a, std::string&) {
  play.say("tap " + a.text(0) + " " + a.text(1));
  // The press is placed before the frame runs, so that frame is the one that sees it.
  input::PrimaryPointer::Press({float(a.number(0)), float(a.number(1))});
  play.runFrames(engine::Engine::kFrameSeconds);
  return true;
}

bool expectLabelColour(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0), failure);
  ui::Text* label = o ? o->GetComponent<ui::Text>() : nullptr;
  if (!label) {
    if (o) failure = a.text(0) + " is no label";
    return false;
  }
  math::Color c = label->color;
  float want[] = {float(a.number(1)), float(a.number(2)), float(a.number(3))};
  // Each channel may be off by less than 0.02: a wanted 0.5 accepts 0.51 and refuses 0.53. Alpha
  // is not compared, so a half-faded label still passes.
  if (std::fabs(c.r - want[0]) < 0.02f && std::fabs(c.g - want[1]) < 0.02f &&
      std::fabs(c.b - want[2]) < 0.02f) {
    return true;
  }
  failure = a.text(0) + " is coloured " + c.ToString();
  return false;
}

bool expectAlpha(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0), failure);
  auto* group = o ? o->GetComponent<ui::CanvasGroup>() : nullptr;
  if (!group) {
    if (o) failure = a.text(0) + " has no fade";
    return false;
  }
  // Position 0 holds the object's name, so the wanted alpha is at 1 and the optional tolerance at
  // 2.
  return steps::ExpectNear(a.text(0) + "'s alpha", group->alpha, a, 1, failure);
}

bool expectSlidIn(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0), failure);
  auto* slide = o ? o->GetComponent<VL_ButtonSlideAnimation>() : nullptr;
  if (!slide) {
    if (o) failure = a.text(0) + " does not slide";
    return false;
  }
  // Goes by the animation's own end flag and not by where the row is.
  if (slide->endedAnimation) return true;
  failure = a.text(0) + " has not slid in yet";
  return false;
}

bool expectSparkles(Play&, const Args& a, std::string& failure) {
  // Adds up the children of every manager found. With no manager the count is 0, so expecting 0
  // passes in a scene that has no sparkles at all.
  int count = 0;
  for (TouchParticleManager* sparkles : engine::All<TouchParticleManager>()) {
    count += sparkles->transform().childCount();
  }
  if (count == a.integer(0)) return true;
  failure = std::to_string(count) + " sparkles are shown, expected " + a.text(0);
  return false;
}

bool expectFacesCamera(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0), failure);
  if (!o) return false;
  render::Camera* camera = render::Camera::main();
  if (!camera) {
    failure = "there is no main camera";
    return false;
  }
  math::Vector3 facing = o->transform().forward();
  math::Vector3 looking = camera->transform().forward();
  // Compares directions, not positions: the sign must look the same way as the camera, wherever it
  // stands. Both vectors have length 1, so a difference of 0.001 is an angle of about 0.06
  // degrees.
  math::Vector3 off = facing - looking;
  if (off.magnitude() < 1e-3f) return true;
  failure = a.text(0) + " does not face the camera";
  return false;
}

// Where the layout puts a shown element on the reference canvas, top left and y down.
bool expectRect(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0), failure);
  if (!o) return false;
  // An element can be shown and still have no area, so this case gets a message of its own.
  const std::optional<ui::Area> area = ui::CanvasArea(*o);
  if (!area) {
    failure = a.text(0) + " is not placed by the layout";
    return false;
  }
  // Argument 5 is the optional tolerance, else one canvas unit. Arguments 1 to 4 line up with
  // got[0] to got[3], hence the i + 1 below. An X of 100 accepts 101 and refuses 101.5.
  const float tolerance = a.has(5) ? float(a.number(5)) : 1;
  const float got[] = {area->x, area->y, area->width, area->height};
  for (int i = 0; i < 4; ++i) {
    if (std::fabs(got[i] - float(a.number(i + 1))) > tolerance) {
      // The message gives the whole rectangle, whichever of the four values was off.
      failure = a.text(0) + " is at " + engine::FormatFixed(area->x, 0) + " " +
                engine::FormatFixed(area->y, 0) + " " + engine::FormatFixed(area->width, 0) + " " +
                engine::FormatFixed(area->height, 0);
      return false;
    }
  }
  return true;
}

}  // namespace

// hover takes one more argument than a step function has, so two small lambdas supply it and let
// both steps share the code. Optional parameters stand last, which keeps the positions of the
// others fixed.
std::vector<steps::Step> WidgetSteps() {
  return {
      {"hover",
       {{"OBJECT", Kind::Text}},
       "move the pointer onto a shown element",
       [](Play& p, const Args& a, std::string& f) { return hover(p, a, f, true); }},
      {"unhover",
       {{"OBJECT", Kind::Text}},
       "move the pointer off it",
       [](Play& p, const Args& a, std::string& f) { return hover(p, a, f, false); }},
      {"key",
       {{"BUTTON", Kind::Text}, {"SECONDS", Kind::Seconds, true}},
       "press a named button (Submit) or a key or pad control (<Keyboard>/w, "
       "<Gamepad>/buttonSouth) "
       "and hold it that long (default a frame)",
       key},
      {"tap",
       {{"X", Kind::Number}, {"Y", Kind::Number}},
       "touch the screen at X, Y pixels from the bottom left for a frame",
       tap},
      {"expect-label-colour",
       {{"LABEL", Kind::Text}, {"R", Kind::Number}, {"G", Kind::Number}, {"B", Kind::Number}},
       "a shown label is coloured R G B (0 to 1)",
       expectLabelColour},
      {"expect-alpha",
       {{"OBJECT", Kind::Text}, {"ALPHA", Kind::Number}, {"TOLERANCE", Kind::Number, true}},
       "a shown panel's fade is at ALPHA",
       expectAlpha},
      {"expect-slid-in", {{"OBJECT", Kind::Text}}, "a shown row has slid in", expectSlidIn},
      {"expect-sparkles", {{"N", Kind::Integer}}, "N touch sparkles are shown", expectSparkles},
      {"expect-rect",
       {{"OBJECT", Kind::Text},
        {"X", Kind::Number},
        {"Y", Kind::Number},
        {"W", Kind::Number},
        {"H", Kind::Number},
        {"TOLERANCE", Kind::Number, true}},
       "a shown element is laid out at X Y (its top left, y down) W by H on the 1920x1080 canvas",
       expectRect},
      {"expect-faces-camera",
       {{"OBJECT", Kind::Text}},
       "a shown sign faces the way the main camera looks",
       expectFacesCamera},
  };
}

}  // namespace content
