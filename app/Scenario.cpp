#include "Scenario.h"

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "content/vehicles/VehicleContent.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UI.h"

using engine::Engine;
using engine::GameObject;
using store::Prefs;

namespace {

enum class Arg { Text, Number, Seconds, Integer };

struct Verb {
  const char* name;
  std::vector<Arg> args;
  int optional;  // how many of the trailing args may be left out
  const char* help;
  bool restOfLine = false;  // the last argument takes every remaining word
};

const std::vector<Verb>& verbs() {
  static const std::vector<Verb> v = {
      {"wait", {Arg::Seconds}, 0, "wait SECONDS            let the game run that long"},
      {"wait-until-scene", {Arg::Text, Arg::Seconds}, 1,
       "wait-until-scene NAME [TIMEOUT]  run until that scene is open (default 30 s)"},
      {"press", {Arg::Text}, 0, "press BUTTON            press the shown button of that name"},
      {"expect-scene", {Arg::Text}, 0, "expect-scene NAME       the open scene is NAME"},
      {"expect-int", {Arg::Text, Arg::Integer}, 0, "expect-int KEY VALUE    a stored integer"},
      {"expect-float", {Arg::Text, Arg::Number}, 0, "expect-float KEY VALUE  a stored float"},
      {"expect-string", {Arg::Text, Arg::Text}, 0, "expect-string KEY TEXT  a stored text"},
      {"expect-missing", {Arg::Text}, 0, "expect-missing KEY      nothing stored under KEY"},
      {"expect-text", {Arg::Text, Arg::Text}, 0,
       "expect-text LABEL TEXT  a shown label reads TEXT"},
      {"expect-shown", {Arg::Text}, 0, "expect-shown OBJECT     an object of that name is shown"},
      {"expect-hidden", {Arg::Text}, 0, "expect-hidden OBJECT    no object of that name is shown"},
      {"set-int", {Arg::Text, Arg::Integer}, 0, "set-int KEY VALUE       store an integer"},
      {"set-string", {Arg::Text, Arg::Text}, 0, "set-string KEY TEXT     store a text"},
      {"say", {Arg::Text}, 0, "say TEXT                print a line in the transcript", true},
      {"load-scene", {Arg::Text}, 0, "load-scene NAME         open a scene directly (TestGround, ...)"},
      {"spawn-car", {Arg::Text, Arg::Number, Arg::Number, Arg::Number}, 1,
       "spawn-car CAR X Z [HEADING]  put a car in the scene as the player's, engine running;\n"
       "                          its speed, gear and engine speed are reported each second"},
      {"hold", {Arg::Text}, 0,
       "hold CONTROL VALUE ...  hold the spawned car's controls (throttle, brake, handbrake,\n"
       "                          boost 0 to 1; steer -1 to 1); controls not named are released",
       true},
      {"release", {}, 0, "release                 let go of every control"},
  };
  return v;
}

// Words separated by spaces; "double quotes" keep spaces inside one word.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quoted) {
    error = "unclosed quote";
    return false;
  }
  if (inWord) words.push_back(word);
  return true;
}

bool parseNumber(const std::string& text, double& value, bool integer) {
  std::istringstream in(text);
  in >> value;
  if (!in || !in.eof() || !std::isfinite(value)) return false;
  return !integer || value == std::floor(value);
}

double number(const std::string& text) { return std::stod(text); }

std::string stripComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

bool anyShown(const std::string& name) { return GameObject::Find(name) != nullptr; }

// "throttle 1 steer -0.5": each named control with its value.
bool parseControls(const std::string& text, content::DriveInputs* out, std::string& error) {
  std::istringstream in(text);
  content::DriveInputs inputs;
  std::string control, value;
  while (in >> control) {
    double v;
    if (!(in >> value) || !parseNumber(value, v, false)) {
      error = "hold: " + control + " needs a number";
      return false;
    }
    float* slot = control == "throttle"    ? &inputs.throttle
                  : control == "brake"     ? &inputs.brake
                  : control == "steer"     ? &inputs.steer
                  : control == "handbrake" ? &inputs.handbrake
                  : control == "boost"     ? &inputs.boost
                                           : nullptr;
    double low = control == "steer" ? -1 : 0;
    if (!slot) {
      error = "hold: unknown control '" + control + "'";
      return false;
    }
    if (v < low || v > 1) {
      error = "hold: " + control + " goes from " + engine::FormatFixed(low, 0) + " to 1";
      return false;
    }
    *slot = static_cast<float>(v);
  }
  if (out) *out = inputs;
  return true;
}

}  // namespace

std::string Scenario::Help() {
  std::string text;
  for (const Verb& v : verbs()) text += std::string("  ") + v.help + "\n";
  return text;
}

bool Scenario::Parse(const std::string& text, const std::string& source, std::string& error) {
  source_ = source;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::vector<std::string> words;
    std::string why;
    if (!split(stripComment(line), words, why)) {
      error = source + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (words.empty()) continue;
    auto fail = [&](const std::string& message) {
      error = source + ":" + std::to_string(number) + ": " + message;
      return false;
    };
    const Verb* verb = nullptr;
    for (const Verb& v : verbs()) {
      if (words[0] == v.name) verb = &v;
    }
    if (!verb) return fail("unknown step '" + words[0] + "'");
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (verb->restOfLine && args.size() > verb->args.size()) {
      for (std::size_t i = verb->args.size(); i < args.size(); ++i) {
        args[verb->args.size() - 1] += " " + args[i];
      }
      args.resize(verb->args.size());
    }
    std::size_t most = verb->args.size(), least = most - verb->optional;
    if (args.size() < least || args.size() > most) return fail(std::string("usage: ") + verb->help);
    for (std::size_t i = 0; i < args.size(); ++i) {
      double value;
      Arg kind = verb->args[i];
      if (kind != Arg::Text && !parseNumber(args[i], value, kind == Arg::Integer)) {
        return fail("'" + args[i] + "' is not " +
                    (kind == Arg::Integer ? "a whole number" : "a number"));
      }
      if (kind == Arg::Seconds && value < 0) {
        return fail("'" + args[i] + "' must not be negative");
      }
    }
    if (verb->name == std::string("hold")) {
      std::string why;
      if (!parseControls(args[0], nullptr, why)) return fail(why);
    }
    steps_.push_back({number, words[0], std::move(args)});
  }
  return true;
}

void Scenario::frame(Transcript& transcript, bool realtime) {
  auto started = std::chrono::steady_clock::now();
  Engine::get().Step();
  transcript.observe();
  reportCar(transcript);
  if (realtime) {
    std::this_thread::sleep_until(started + std::chrono::duration<double>(Engine::kFrameSeconds));
  }
}

bool Scenario::runFrames(float seconds, Transcript& transcript, bool realtime,
                         const std::function<bool()>& until) {
  int frames = static_cast<int>(std::lround(seconds / Engine::kFrameSeconds));
  for (int i = 0; i < frames; ++i) {
    if (until && until()) return true;
    if (engine::Application::isQuitting()) return false;
    frame(transcript, realtime);
  }
  return until && until();
}

void Scenario::reportCar(Transcript& transcript) {
  long second = static_cast<long>(engine::Time::realtimeSinceStartup());
  if (!car_ || second == reportedSecond_) return;
  reportedSecond_ = second;
  content::CarReadout r = content::ReadCar(*car_);
  std::string gear = r.direction < 0 ? "R" : std::to_string(r.gear + 1);
  transcript.say("car " + engine::FormatFixed(r.speedKmh, 0) + " km/h, gear " + gear + ", " +
                 engine::FormatFixed(r.engineRPM, 0) + " rpm");
}

Scenario::Result Scenario::Run(Transcript& transcript, bool realtime) {
  transcript.observe();
  for (const Step& step : steps_) {
    std::string failure;
    if (!runStep(step, transcript, realtime, failure)) {
      transcript.say("FAILED " + source_ + ":" + std::to_string(step.line) + ": " + failure);
      return kFailed;
    }
    if (engine::Application::isQuitting()) {
      transcript.say("the game quit");
      return kPassed;
    }
  }
  return kPassed;
}

bool Scenario::runStep(const Step& step, Transcript& transcript, bool realtime,
                       std::string& failure) {
  const std::string& verb = step.verb;
  const auto& a = step.args;
  auto expect = [&](bool ok, const std::string& what) {
    if (!ok) failure = what;
    return ok;
  };
  if (verb == "wait") {
    runFrames(static_cast<float>(number(a[0])), transcript, realtime, nullptr);
    return true;
  }
  if (verb == "wait-until-scene") {
    float timeout = a.size() > 1 ? static_cast<float>(number(a[1])) : 30.0f;
    bool opened = runFrames(timeout, transcript, realtime, [&] {
      return engine::SceneManager::GetActiveScene().name() == a[0];
    });
    return expect(opened, "scene " + a[0] + " did not open within " +
                              engine::FormatFixed(timeout, 1) + " s");
  }
  if (verb == "press") {
    ui::Button* button = ui::FindButton(a[0]);
    if (!button) return expect(false, "there is no button " + a[0]);
    transcript.say("press " + a[0]);
    bool pressed = button->Click();
    transcript.observe();
    return expect(pressed, "button " + a[0] + " is not shown or not interactable");
  }
  if (verb == "expect-scene") {
    const std::string& open = engine::SceneManager::GetActiveScene().name();
    return expect(open == a[0], "expected scene " + a[0] + ", but " + open + " is open");
  }
  if (verb == "expect-int") {
    if (!Prefs::HasKey(a[0])) return expect(false, a[0] + " is missing, expected " + a[1]);
    int got = Prefs::GetInt(a[0]);
    return expect(got == static_cast<int>(number(a[1])),
                  a[0] + " is " + std::to_string(got) + ", expected " + a[1]);
  }
  if (verb == "expect-float") {
    float got = Prefs::GetFloat(a[0], NAN);
    return expect(std::fabs(got - number(a[1])) < 1e-4,
                  a[0] + " is " + engine::FormatFixed(got, 4) + ", expected " + a[1]);
  }
  if (verb == "expect-string") {
    std::string got = Prefs::GetString(a[0], "<missing>");
    return expect(got == a[1], a[0] + " is \"" + got + "\", expected \"" + a[1] + "\"");
  }
  if (verb == "expect-missing") {
    return expect(!Prefs::HasKey(a[0]), a[0] + " is stored");
  }
  if (verb == "expect-text") {
    GameObject* o = GameObject::Find(a[0]);
    ui::Text* label = o ? o->GetComponent<ui::Text>() : nullptr;
    if (!label) return expect(false, "no label " + a[0] + " is shown");
    return expect(label->text == a[1],
                  "label " + a[0] + " reads \"" + label->text + "\", expected \"" + a[1] + "\"");
  }
  if (verb == "expect-shown") return expect(anyShown(a[0]), a[0] + " is not shown");
  if (verb == "expect-hidden") return expect(!anyShown(a[0]), a[0] + " is shown");
  if (verb == "set-int") {
    Prefs::SetInt(a[0], static_cast<int>(number(a[1])));
    return true;
  }
  if (verb == "set-string") {
    Prefs::SetString(a[0], a[1]);
    return true;
  }
  if (verb == "say") {
    transcript.say(a[0]);
    return true;
  }
  if (verb == "load-scene") {
    if (!engine::SceneManager::IsRegistered(a[0])) return expect(false, "no scene " + a[0]);
    engine::SceneManager::LoadScene(a[0]);
    frame(transcript, realtime);
    return true;
  }
  if (verb == "spawn-car") {
    float heading = a.size() > 3 ? static_cast<float>(number(a[3])) : 0.0f;
    car_ = content::SpawnPlayerCar(
        a[0], {static_cast<float>(number(a[1])), 0.5f, static_cast<float>(number(a[2]))}, heading);
    reportedSecond_ = -1;
    return expect(static_cast<bool>(car_), "there is no car " + a[0]);
  }
  if (verb == "hold" || verb == "release") {
    if (!car_) return expect(false, "no car has been spawned");
    content::DriveInputs inputs;
    std::string why;
    if (verb == "hold") parseControls(a[0], &inputs, why);
    content::HoldInputs(*car_, inputs);
    return true;
  }
  return expect(false, "step " + verb + " has no runner");
}
