/*
 * Registers the general scenario steps: pressing and touching controls, waiting for and checking
 * what the screen shows, reading and writing stored preferences, and setting the advert timer.
 * Each step takes its arguments by position and returns false with a reason in `failure` when it
 * does not hold. Only the two waiting steps run frames; the others act on or judge the present
 * moment, so a scenario must let time pass itself where an effect needs it. RegisterShellSteps
 * ties names, parameters and functions together and has to run before a scenario can use them.
 */
#include "content/shell/ShellSteps.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

#include "content/steps/Steps.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "shell/Hooks.h"

using engine::GameObject;
using steps::Args;
using steps::Kind;
using steps::Play;
using store::Prefs;

namespace content {
namespace {

GameObject* shown(const std::string& name) { return GameObject::Find(name); }

// A component of a shown object, or null with the failure said.
template <class T>
T* shownWith(const std::string& name, const char* what, std::string& failure) {
  // A hidden object and one without the component give the same message. Callers can return on
  // null without writing a reason.
  GameObject* o = shown(name);
  T* found = o ? o->GetComponent<T>() : nullptr;
  if (!found) failure = std::string("no ") + what + " " + name + " is shown";
  return found;
}

// ---- the screen ----

bool press(Play& play, const Args& a, std::string& failure) {
  // Searched as a button and not through `shown`, so that a name with no button and a button that
  // cannot be pressed now get different messages.
  ui::Button* button = ui::FindButton(a.text(0));
  if (!button) {
    failure = "there is no button " + a.text(0);
    return false;
  }
  play.say("press " + a.text(0));
  const bool pressed = button->Click();
  // Observed whether or not the press was taken, and before the step returns, so changes made by
  // the button's listeners are picked up with this press.
  play.observe();
  if (!pressed) failure = "button " + a.text(0) + " is not shown or not interactable";
  return pressed;
}

// A press the game must not take; a button that does not exist at all is more likely a typo.
bool expectRefused(Play& play, const Args& a, std::string& failure) {
  ui::Button* button = ui::FindButton(a.text(0));
  if (!button) {
    failure = "there is no button " + a.text(0);
    return false;
  }
  // This is a real click: if the button does take it, its listeners have run by the time the step
  // fails.
  const bool pressed = button->Click();
  play.observe();
  if (pressed) failure = "button " + a.text(0) + " took the press; expected it refused";
  return !pressed;
}

// No frames run here. A scenario that touches, waits and then untouches therefore holds the
// control for exactly the time it waits.
bool touchControl(Play& play, const Args& a, std::string& failure, bool down) {
  GameObject* control = shown(a.text(0));
  if (!control) {
    failure = "there is no shown control " + a.text(0);
    return false;
  }
  play.say((down ? "touch " : "untouch ") + a.text(0));
  const bool taken = down ? ui::PointerDown(*control) : ui::PointerUp(*control);
  if (!taken) failure = a.text(0) + " takes no touches";
  return taken;
}

bool touch(Play& play, const Args& a, std::string& failure) {
  return touchControl(play, a, failure, true);
}
bool untouch(Play& play, const Args& a, std::string& failure) {
  return touchControl(play, a, failure, false);
}

bool waitUntilShown(Play& play, const Args& a, std::string& failure) {
  // The second argument is optional and falls back to 30 seconds.
  const double timeout = a.number(1, 30);
  // The object is looked up by name again at each test, so one that is created during the wait is
  // found as well.
  if (play.runFrames(timeout, [&] { return shown(a.text(0)) != nullptr; })) return true;
  failure = a.text(0) + " was not shown within " + engine::FormatFixed(timeout, 1) + " s";
  return false;
}

bool expectShown(Play&, const Args& a, std::string& failure) {
  if (shown(a.text(0))) return true;
  failure = a.text(0) + " is not shown";
  return false;
}

bool expectHidden(Play&, const Args& a, std::string& failure) {
  // A name that does not exist passes too, so a misspelt one goes unnoticed here.
  if (!shown(a.text(0))) return true;
  failure = a.text(0) + " is shown";
  return false;
}

bool expectText(Play&, const Args& a, std::string& failure) {
  ui::Text* label = shownWith<ui::Text>(a.text(0), "label", failure);
  if (!label) return false;
  // The whole text must match, including case and spaces.
  if (label->text == a.text(1)) return true;
  failure = "label " + a.text(0) + " reads \"" + label->text + "\", expected \"" + a.text(1) + "\"";
  return false;
}

bool waitUntilText(Play& play, const Args& a, std::string& failure) {
  const double timeout = a.number(2);
  // Finds the label afresh at each test and keeps no pointer across frames, since the label may be
  // hidden, destroyed or replaced while the wait runs. A label that is not shown counts as not
  // matching yet.
  auto reads = [&] {
    GameObject* o = shown(a.text(0));
    ui::Text* label = o ? o->GetComponent<ui::Text>() : nullptr;
    return label && label->text == a.text(1);
  };
  if (play.runFrames(timeout, reads)) return true;
  // Looked up once more after the timeout, so the message gives the text at the end of the wait,
  // or says that the label is not shown.
  GameObject* o = shown(a.text(0));
  ui::Text* label = o ? o->GetComponent<ui::Text>() : nullptr;
  failure = "label " + a.text(0) + " did not read \"" + a.text(1) + "\" within " +
            engine::FormatFixed(timeout, 1) + " s; " +
            (label ? "it reads \"" + label->text + "\"" : "it is not shown");
  return false;
}

bool expectFill(Play&, const Args& a, std::string& failure) {
  ui::Image* bar = shownWith<ui::Image>(a.text(0), "bar", failure);
  // The 1 is the position of the wanted fill among the arguments, with the optional tolerance
  // after it. A missing bar has already set `failure`, and the && then skips the comparison.
  return bar && steps::ExpectNear(a.text(0) + "'s fill", bar->fillAmount, a, 1, failure);
}

bool expectScale(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0));
  if (!o) {
    failure = a.text(0) + " is not shown";
    return false;
  }
  const math::Vector3 scale = o->transform().localScale();
  // One wanted number is held against all three axes, so an object scaled 1, 1, 0.5 fails an
  // expected 1. The message names the first axis value that is off, and the full triple is added
  // so that an uneven scale can be told from a uniform one.
  for (float axis : {scale.x, scale.y, scale.z}) {
    if (!steps::ExpectNear(a.text(0) + "'s scale", axis, a, 1, failure)) {
      failure += " (" + steps::Show(scale.x) + ", " + steps::Show(scale.y) + ", " +
                 steps::Show(scale.z) + ")";
      return false;
    }
  }
  return true;
}

// "#RRGGBB" as 0-255 channels, or nothing.
std::optional<std::array<int, 3>> parseHex(const std::string& text) {
  // The exact length is checked first, which keeps the substr calls below in range and refuses
  // short forms such as #F80.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  std::array<int, 3> rgb{};
  for (int i = 0; i < 3; ++i) {
    int value = 0;
    // Channel i takes the two characters from 1 + 2 * i, so offsets 1, 3 and 5. In #FF8800, FF
    // gives 15 * 16 + 15 = 255, 88 gives 8 * 16 + 8 = 136, and 00 gives 0.
    for (char c : text.substr(1 + 2 * i, 2)) {
      // Either letter case is accepted: both B and b become 11. Other characters give -1 and
      // reject the whole text. The casts are needed because the ctype tests are undefined for
      // negative char values.
      const int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                       : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    rgb[i] = value;
  }
  return rgb;
}

// Used as the argument check of expect-color. It tells a badly written colour from a wrong one,
// which expectColor cannot do, as it only compares texts.
std::string checkColor(const Args& a) {
  return parseHex(a.text(1)) ? "" : "'" + a.text(1) + "' is not a colour like #FF8800";
}

std::string hex(const math::Color& c) {
  static const char* digits = "0123456789ABCDEF";
  std::string text = "#";
  for (float channel : {c.r, c.g, c.b}) {
    // Clamping keeps the value within 0 to 255, so both digit indexes stay below 16. Halves round
    // up: 0.5 * 255 = 127.5 becomes 128, which splits into 8 and 0 and is written 80.
    const int v = static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
    text += digits[v / 16];
    text += digits[v % 16];
  }
  return text;
}

// A label's colour, else an image's, to the nearest of 256 steps a channel.
bool expectColor(Play&, const Args& a, std::string& failure) {
  GameObject* o = shown(a.text(0));
  ui::Text* label = o ? o->GetComponent<ui::Text>() : nullptr;
  ui::Image* image = o ? o->GetComponent<ui::Image>() : nullptr;
  if (!label && !image) {
    failure = "no label or image " + a.text(0) + " is shown";
    return false;
  }
  // The label wins when an object has both a label and an image. Alpha takes no part, as hex
  // writes only red, green and blue.
  const std::string got = hex(label ? label->color : image->color);
  std::string want = a.text(1);
  // hex writes capitals, so the wanted text is raised to match; #ff8800 and #FF8800 are the same
  // expectation.
  std::transform(want.begin(), want.end(), want.begin(), ::toupper);
  if (got == want) return true;
  failure = a.text(0) + "'s colour is " + got + ", expected " + want;
  return false;
}

// ---- the save ----

bool setInt(Play&, const Args& a, std::string&) {
  Prefs::SetInt(a.text(0), static_cast<int>(a.integer(1)));
  return true;
}

bool setFloat(Play&, const Args& a, std::string&) {
  Prefs::SetFloat(a.text(0), static_cast<float>(a.number(1)));
  return true;
}

bool setString(Play&, const Args& a, std::string&) {
  Prefs::SetString(a.text(0), a.text(1));
  return true;
}

// Called before a stored value is read, so that a missing key is reported as missing and is not
// judged by whatever the getter gives for it. `expected` is used for the message alone.
bool present(const std::string& key, const std::string& expected, std::string& failure) {
  if (Prefs::HasKey(key)) return true;
  failure = key + " is missing, expected " + expected;
  return false;
}

bool expectInt(Play&, const Args& a, std::string& failure) {
  if (!present(a.text(0), a.text(1), failure)) return false;
  const int got = Prefs::GetInt(a.text(0));
  if (got == a.integer(1)) return true;
  failure = a.text(0) + " is " + std::to_string(got) + ", expected " + a.text(1);
  return false;
}

bool expectFloat(Play&, const Args& a, std::string& failure) {
  // Floats are compared with a tolerance, unlike integers and texts, which must be equal. The key
  // test comes first, and its failure skips the read.
  return present(a.text(0), a.text(1), failure) &&
         steps::ExpectNear(a.text(0), Prefs::GetFloat(a.text(0)), a, 1, failure);
}

bool expectString(Play&, const Args& a, std::string& failure) {
  if (!present(a.text(0), "\"" + a.text(1) + "\"", failure)) return false;
  const std::string got = Prefs::GetString(a.text(0));
  if (got == a.text(1)) return true;
  failure = a.text(0) + " is \"" + got + "\", expected \"" + a.text(1) + "\"";
  return false;
}

bool expectMissing(Play&, const Args& a, std::string& failure) {
  // Asks for the key and not the value, so a stored 0 or an empty text still counts as present.
  if (!Prefs::HasKey(a.text(0))) return true;
  failure = a.text(0) + " is stored, expected it missing";
  return false;
}

// ---- the advert timer ----

TimerScriptAD* timer(std::string& failure) {
  auto* found = engine::Find<TimerScriptAD>();
  if (!found) failure = "there is no advert timer in the open scenes";
  return found;
}

bool setTimer(Play&, const Args& a, std::string& failure) {
  // `timer` has set the reason when it finds none, so the null pointer returned as false needs no
  // further message.
  TimerScriptAD* t = timer(failure);
  if (t) t->myFloat = static_cast<float>(a.number(0));
  return t;
}

bool expectTimer(Play&, const Args& a, std::string& failure) {
  TimerScriptAD* t = timer(failure);
  // SECONDS is the first argument here, hence index 0, where the other tolerance checks use 1
  // because a name comes first.
  return t && steps::ExpectNear("the advert timer", t->myFloat, a, 0, failure);
}

}  // namespace

void RegisterShellSteps() {
  constexpr bool optional = true;
  // Shared by the entries that end in a tolerance. It must come last and directly after the wanted
  // number, since the functions pass only that number's position to ExpectNear.
  const steps::Param tolerance{"TOLERANCE", Kind::Number, optional};
  // The order of parameters in each entry is the index its function reads, so adding one in front
  // shifts the rest. The expect-color entry has one field more than the others, its argument
  // check.
  steps::Register({
      {"press", {{"BUTTON", Kind::Text}}, "press the shown button of that name", press},
      {"expect-refused",
       {{"BUTTON", Kind::Text}},
       "a press on that button is not taken: it is hidden, inactive or not interactable",
       expectRefused},
      {"touch", {{"CONTROL", Kind::Text}}, "put a finger on a touch control and keep it", touch},
      {"untouch", {{"CONTROL", Kind::Text}}, "lift the finger off it", untouch},
      {"wait-until-shown",
       {{"OBJECT", Kind::Text}, {"TIMEOUT", Kind::Seconds, optional}},
       "run until an object of that name is shown (default 30 s)",
       waitUntilShown},
      {"expect-shown", {{"OBJECT", Kind::Text}}, "an object of that name is shown", expectShown},
      {"expect-hidden", {{"OBJECT", Kind::Text}}, "no object of that name is shown", expectHidden},
      {"expect-text",
       {{"LABEL", Kind::Text}, {"TEXT", Kind::Text}},
       "a shown label reads TEXT",
       expectText},
      {"wait-until-text",
       {{"LABEL", Kind::Text}, {"TEXT", Kind::Text}, {"SECONDS", Kind::Seconds}},
       "run until a shown label reads TEXT, at most SECONDS",
       waitUntilText},
      {"expect-fill",
       {{"BAR", Kind::Text}, {"FILL", Kind::Number}, tolerance},
       "a shown bar's fill amount (0 to 1)",
       expectFill},
      {"expect-scale",
       {{"OBJECT", Kind::Text}, {"SCALE", Kind::Number}, tolerance},
       "a shown object's local scale on every axis",
       expectScale},
      {"expect-color",
       {{"LABEL", Kind::Text}, {"#RRGGBB", Kind::Text}},
       "a shown label's (or image's) colour",
       expectColor,
       checkColor},
      {"set-int", {{"KEY", Kind::Text}, {"VALUE", Kind::Integer}}, "store an integer", setInt},
      {"set-float", {{"KEY", Kind::Text}, {"VALUE", Kind::Number}}, "store a float", setFloat},
      {"set-string", {{"KEY", Kind::Text}, {"TEXT", Kind::Text}}, "store a text", setString},
      {"expect-int",
       {{"KEY", Kind::Text}, {"VALUE", Kind::Integer}},
       "a stored integer",
       expectInt},
      {"expect-float",
       {{"KEY", Kind::Text}, {"VALUE", Kind::Number}, tolerance},
       "a stored float",
       expectFloat},
      {"expect-string", {{"KEY", Kind::Text}, {"TEXT", Kind::Text}}, "a stored text", expectString},
      {"expect-missing", {{"KEY", Kind::Text}}, "nothing stored under KEY", expectMissing},
      {"set-timer",
       {{"SECONDS", Kind::Number}},
       "set the advert timer: game seconds until the timed interstitial",
       setTimer},
      {"expect-timer",
       {{"SECONDS", Kind::Number}, tolerance},
       "the advert timer's seconds left",
       expectTimer},
  });
}

}  // namespace content
