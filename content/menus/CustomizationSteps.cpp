/*
 * Supplies the scenario steps that work colour pickers and sliders and then check what the
 * renderers and the paint store hold. CustomizationSteps pairs each step's word and typed
 * arguments with one of the functions above it, and the two steps that take only a colour also
 * carry a check on its text. Each function returns true on success, or fills the failure message
 * and returns false. Colours are compared as rounded digits from 0 to 255, so small float
 * differences do not fail a step.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/menus/Customization.h"
#include "content/steps/Steps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/store/PreferenceUtilities.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/ValueControls.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// "#RRGGBB" as a colour; false when the text is not one.
bool parseHex(const std::string& text, math::Color& colour) {
  // The length and '#' are tested first, so the search from position 1 covers exactly six digits
  // and std::stoi below cannot throw. On false, the caller's colour is left as it was.
  if (text.size() != 7 || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    return false;
  // Two hex digits become a channel from 0 to 1: "FF" gives 255 / 255 = 1, "80" gives 128 / 255,
  // about 0.502.
  auto channel = [&](std::size_t at) {
    return static_cast<float>(std::stoi(text.substr(at, 2), nullptr, 16)) / 255;
  };
  colour = {channel(1), channel(3), channel(5), 1};
  return true;
}

// Whether `got` shows as `want` in the two-digit channels of the text form.
bool sameHex(math::Color got, math::Color want) {
  // A stored 0.5 gives 127.5, which rounds to 128, so it matches "80". Alpha is not compared, as
  // the text form has none.
  auto digits = [](float v) { return std::lround(v * 255); };
  return digits(got.r) == digits(want.r) && digits(got.g) == digits(want.g) &&
         digits(got.b) == digits(want.b);
}

std::string hexText(math::Color c) {
  // Room for '#', six digits and the terminator, which fits channels from 0 to 1.
  char text[8];
  std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", std::lround(c.r * 255),
                std::lround(c.g * 255), std::lround(c.b * 255));
  return text;
}

// An empty result means the text is a colour; otherwise it is the message to show.
std::string checkHexAt(const Args& a, std::size_t at) {
  math::Color unused;
  return parseHex(a.text(at), unused) ? "" : "'" + a.text(at) + "' is not a colour like #FF8800";
}

// A missing object and an object without the component give the same message. The failure text is
// written only when null is returned.
template <class T>
T* shownWith(const std::string& name, const char* what, std::string& failure) {
  engine::GameObject* object = engine::GameObject::Find(name);
  T* found = object ? object->GetComponent<T>() : nullptr;
  if (!found) failure = std::string("no ") + what + " " + name + " is shown";
  return found;
}

// A finger put on the picker, moved to the colour for a frame, and lifted.
bool paintDrag(Play& play, const Args& a, std::string& failure) {
  auto* picker = shownWith<ui::ColorPicker>(a.text(0), "colour picker", failure);
  if (!picker) return false;
  math::Color colour;
  // The result is ignored because checkHexAt, listed with this step, applies the same parse.
  parseHex(a.text(1), colour);
  play.say("paint " + a.text(0) + " " + a.text(1));
  // The colour is set between press and lift, and a frame runs while the finger is still down, so
  // per-frame code meets the new colour during the press.
  ui::PointerDown(picker->gameObject());
  picker->setColor(colour);
  play.runFrames(engine::Engine::kFrameSeconds);
  ui::PointerUp(picker->gameObject());
  play.observe();
  return true;
}

bool slide(Play& play, const Args& a, std::string& failure) {
  auto* slider = shownWith<ui::Slider>(a.text(0), "slider", failure);
  if (!slider) return false;
  play.say("slide " + a.text(0) + " to " + a.text(1));
  // The value is set directly, without the press, frame and lift that paintDrag goes through.
  slider->setValue(float(a.number(1)));
  play.observe();
  return true;
}

// A renderer of that object name among the enabled ones: the hidden characters do not count.
render::MeshRenderer* renderer(const std::string& name, std::string& failure) {
  // The first match wins when several renderers share the name.
  for (render::MeshRenderer* mesh : engine::All<render::MeshRenderer>()) {
    if (mesh->gameObject().name == name) return mesh;
  }
  failure = "no renderer " + name + " is shown";
  return nullptr;
}

bool expectMaterial(Play&, const Args& a, std::string& failure) {
  render::MeshRenderer* mesh = renderer(a.text(0), failure);
  if (!mesh) return false;
  render::Material* material = mesh->MaterialAt(std::size_t(a.integer(1)));
  // An empty slot reads as "nothing", so a scenario can expect that word.
  std::string got = material ? material->name : "nothing";
  if (got == a.text(2)) return true;
  failure = a.text(0) + "'s slot " + a.text(1) + " holds " + got + ", expected " + a.text(2);
  return false;
}

// A property of the renderer's first material: "color" is its main colour; a #RRGGBB value
// reads a colour property, a number a float, any other word the name of a texture.
bool expectPaint(Play&, const Args& a, std::string& failure) {
  render::MeshRenderer* mesh = renderer(a.text(0), failure);
  if (!mesh) return false;
  render::Material* material = mesh->MaterialAt(0);
  if (!material) {
    failure = a.text(0) + " has no material";
    return false;
  }
  const std::string& property = a.text(1);
  const std::string& want = a.text(2);
  std::string got;
  math::Color colour;
  // The form of the expected value picks the getter, tried in this order: "#FF8800" reads a
  // colour, "0.5" a float, and what is neither is taken as a texture name.
  if (parseHex(want, colour)) {
    math::Color shown = property == "color" ? material->color : material->GetColor(property);
    if (sameHex(shown, colour)) return true;
    got = hexText(shown);
  } else if (steps::Check(Kind::Number, want).empty()) {
    float shown = material->GetFloat(property);
    if (std::fabs(shown - std::stod(want)) <= steps::kTolerance) return true;
    got = steps::Show(shown);
  } else {
    render::Texture* texture = material->GetTexture(property);
    // Expecting "no texture" passes when the property has none.
    got = texture ? texture->name : "no texture";
    if (got == want) return true;
  }
  failure = material->name + "'s " + property + " is " + got + ", expected " + want;
  return false;
}

// Checks the saved colour rather than a material, so it needs no renderer in the scene.
bool expectStoredColour(Play&, const Args& a, std::string& failure) {
  math::Color want;
  parseHex(a.text(1), want);
  math::Color stored = store::PaintPrefs::GetColor(a.text(0));
  if (sameHex(stored, want)) return true;
  failure = a.text(0) + " holds " + hexText(stored) + ", expected " + a.text(1);
  return false;
}

}  // namespace

std::vector<steps::Step> CustomizationSteps() {
  // expect-paint has no colour check, since its value may also be a number or a texture name.
  return {
      {"paint-drag",
       {{"PICKER", Kind::Text}, {"#RRGGBB", Kind::Text}},
       "drag a finger across a shown colour picker to that colour for a frame",
       paintDrag,
       [](const Args& a) { return checkHexAt(a, 1); }},
      {"slide",
       {{"SLIDER", Kind::Text}, {"VALUE", Kind::Number}},
       "drag a shown slider to that value",
       slide},
      {"expect-material",
       {{"RENDERER", Kind::Text}, {"SLOT", Kind::Integer}, {"NAME", Kind::Text}},
       "the material in that slot of a shown renderer",
       expectMaterial},
      {"expect-paint",
       {{"RENDERER", Kind::Text}, {"PROPERTY", Kind::Text}, {"VALUE", Kind::Text}},
       "a property of a shown renderer's first material: color or a named one, as #RRGGBB, a "
       "number or a texture name",
       expectPaint},
      {"expect-stored-colour",
       {{"KEY", Kind::Text}, {"#RRGGBB", Kind::Text}},
       "the paint tool's colour stored under KEY",
       expectStoredColour,
       [](const Args& a) { return checkHexAt(a, 1); }},
  };
}

}  // namespace content
