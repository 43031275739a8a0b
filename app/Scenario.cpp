#include "Scenario.h"

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/character/Character.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/input/MobileInputs.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"

using engine::Engine;
using engine::GameObject;
using engine::Time;
using math::Vector3;
using store::Prefs;

namespace {

enum class Arg { Text, Number, Seconds, Integer, Time, Duration };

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

std::string stripComment(const std::string& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

bool parseNumber(const std::string& text, double& value, bool integer) {
  std::istringstream in(text);
  in >> value;
  if (!in || !in.eof() || !std::isfinite(value)) return false;
  return !integer || value == std::floor(value);
}

// Empty when the word fits its kind, else what is wrong with it.
std::string checkArg(Arg kind, const std::string& word) {
  double value = 0;
  switch (kind) {
    case Arg::Text:
      return "";
    case Arg::Time:
      return engine::Clock::ParseTime(word)
                 ? ""
                 : "'" + word + "' is not a time like 2026-12-24T08:00:00";
    case Arg::Duration:
      return engine::Clock::ParseDuration(word)
                 ? ""
                 : "'" + word + "' is not a duration like 90 (seconds), 5m, 3h or 1d";
    case Arg::Number:
    case Arg::Seconds:
    case Arg::Integer:
      if (!parseNumber(word, value, kind == Arg::Integer)) {
        return "'" + word + "' is not " + (kind == Arg::Integer ? "a whole number" : "a number");
      }
      if (kind == Arg::Seconds && value < 0) return "'" + word + "' must not be negative";
      return "";
  }
  return "";
}

float number(const std::string& text) { return std::stof(text); }
float optionalNumber(const std::vector<std::string>& a, std::size_t i, float fallback) {
  return a.size() > i ? number(a[i]) : fallback;
}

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
    if (!slot) {
      error = "hold: unknown control '" + control + "'";
      return false;
    }
    double low = control == "steer" ? -1 : 0;
    if (v < low || v > 1) {
      error = "hold: " + control + " goes from " + engine::FormatFixed(low, 0) + " to 1";
      return false;
    }
    *slot = static_cast<float>(v);
  }
  if (out) *out = inputs;
  return true;
}

GameObject* shownObject(const std::string& name) { return GameObject::Find(name); }

// The horizontal angle in degrees from `forward` to the direction of `delta`, positive right.
float bearing(Vector3 forward, Vector3 delta) {
  float heading = std::atan2(forward.x, forward.z);
  float wanted = std::atan2(delta.x, delta.z);
  float angle = (wanted - heading) * math::kRad2Deg;
  while (angle > 180) angle -= 360;
  while (angle < -180) angle += 360;
  return angle;
}

Arg kindOf(steps::Kind kind) {
  switch (kind) {
    case steps::Kind::Integer:
      return Arg::Integer;
    case steps::Kind::Number:
      return Arg::Number;
    case steps::Kind::Seconds:
      return Arg::Seconds;
    case steps::Kind::Time:
      return Arg::Time;
    case steps::Kind::Duration:
      return Arg::Duration;
    case steps::Kind::Text:
    case steps::Kind::Rest:
      return Arg::Text;
  }
  return Arg::Text;
}

std::string usage(const steps::Step& step) {
  std::string text = step.name;
  for (const steps::Param& p : step.params) {
    text += p.optional ? std::string(" [") + p.name + "]" : std::string(" ") + p.name;
  }
  return text;
}

// Joins a trailing rest-of-line argument, then checks the count and each word's kind.
std::string checkTableArgs(const steps::Step& step, std::vector<std::string>& args) {
  const auto& params = step.params;
  if (!params.empty() && params.back().kind == steps::Kind::Rest && args.size() > params.size()) {
    for (std::size_t i = params.size(); i < args.size(); ++i)
      args[params.size() - 1] += " " + args[i];
    args.resize(params.size());
  }
  std::size_t least = 0;
  while (least < params.size() && !params[least].optional) ++least;
  if (args.size() < least || args.size() > params.size()) return "usage: " + usage(step);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (std::string wrong = checkArg(kindOf(params[i].kind), args[i]); !wrong.empty()) return wrong;
  }
  return "";
}

}  // namespace

// What a subsystem's step may ask of the runner.
class Scenario::TablePlay : public steps::Play {
 public:
  explicit TablePlay(Scenario& scenario) : scenario_(scenario) {}
  bool runFrames(double seconds, const std::function<bool()>& until) override {
    return scenario_.runFrames(static_cast<float>(seconds), until);
  }
  void say(const std::string& line) override { scenario_.transcript_->say(line); }

 private:
  Scenario& scenario_;
};

struct Scenario::Verb {
  const char* name;
  std::vector<Arg> args;
  int optional;  // how many of the trailing args may be left out
  const char* help;
  Runner run;
  bool restOfLine = false;  // the last argument takes every remaining word
};

const std::vector<Scenario::Verb>& Scenario::verbs() {
  using A = Arg;
  static const std::vector<Verb> v = {
      {"wait",
       {A::Seconds},
       0,
       "wait SECONDS            let the game run that long",
       &Scenario::wait},
      {"wait-until-scene",
       {A::Text, A::Seconds},
       1,
       "wait-until-scene NAME [TIMEOUT]  run until that scene is open (default 30 s)",
       &Scenario::waitUntilScene},
      {"wait-until-shown",
       {A::Text, A::Seconds},
       1,
       "wait-until-shown OBJECT [TIMEOUT]  run until an object of that name is shown",
       &Scenario::waitUntilShown},
      {"wait-until-speed",
       {A::Number, A::Seconds},
       1,
       "wait-until-speed KMH [TIMEOUT]  run until the player's car goes at least that fast",
       &Scenario::waitUntilSpeed},
      {"press",
       {A::Text},
       0,
       "press BUTTON            press the shown button of that name",
       &Scenario::press},
      {"touch",
       {A::Text},
       0,
       "touch CONTROL           put a finger on a touch control and keep it",
       &Scenario::touch},
      {"untouch",
       {A::Text},
       0,
       "untouch CONTROL         lift the finger off it",
       &Scenario::untouch},
      {"expect-scene",
       {A::Text},
       0,
       "expect-scene NAME       the open scene is NAME",
       &Scenario::expectScene},
      {"expect-int",
       {A::Text, A::Integer},
       0,
       "expect-int KEY VALUE    a stored integer",
       &Scenario::expectInt},
      {"expect-float",
       {A::Text, A::Number},
       0,
       "expect-float KEY VALUE  a stored float",
       &Scenario::expectFloat},
      {"expect-string",
       {A::Text, A::Text},
       0,
       "expect-string KEY TEXT  a stored text",
       &Scenario::expectString},
      {"expect-missing",
       {A::Text},
       0,
       "expect-missing KEY      nothing stored under KEY",
       &Scenario::expectMissing},
      {"expect-text",
       {A::Text, A::Text},
       0,
       "expect-text LABEL TEXT  a shown label reads TEXT",
       &Scenario::expectText},
      {"expect-shown",
       {A::Text},
       0,
       "expect-shown OBJECT     an object of that name is shown",
       &Scenario::expectShown},
      {"expect-hidden",
       {A::Text},
       0,
       "expect-hidden OBJECT    no object of that name is shown",
       &Scenario::expectHidden},
      {"set-int",
       {A::Text, A::Integer},
       0,
       "set-int KEY VALUE       store an integer",
       &Scenario::setInt},
      {"set-string",
       {A::Text, A::Text},
       0,
       "set-string KEY TEXT     store a text",
       &Scenario::setString},
      {"say",
       {A::Text},
       0,
       "say TEXT                print a line in the transcript",
       &Scenario::say,
       true},
      {"load-scene",
       {A::Text},
       0,
       "load-scene NAME         open a scene directly (TestGround, ...)",
       &Scenario::loadScene},
      {"spawn-car",
       {A::Text, A::Number, A::Number, A::Number},
       1,
       "spawn-car CAR X Z [HEADING]  put a car (Hatchback, SportsCar, Van) in the scene as the\n"
       "                          player's, engine running",
       &Scenario::spawnCar},
      {"hold",
       {A::Text},
       0,
       "hold CONTROL VALUE ...  hold the player's car controls (throttle, brake, handbrake,\n"
       "                          boost 0 to 1; steer -1 to 1); controls not named are released",
       &Scenario::hold,
       true},
      {"release",
       {},
       0,
       "release                 let go of every control and of steer-to",
       &Scenario::release},
      {"steer-to",
       {A::Text},
       0,
       "steer-to OBJECT         keep steering the player's car toward it",
       &Scenario::steerTo},
      {"walk",
       {A::Seconds},
       0,
       "walk SECONDS            walk the character straight ahead that long",
       &Scenario::walk},
      {"walk-to",
       {A::Text, A::Number},
       1,
       "walk-to OBJECT [WITHIN] walk the character until it is that close (default 3 m)",
       &Scenario::walkTo},
      {"set-clock",
       {A::Time},
       0,
       "set-clock TIME          set the wall clock to a local time such as 2026-12-24T08:00:00\n"
       "                          (a trailing Z or +02:00 gives its offset from UTC; none: UTC);\n"
       "                          it then moves only by advance-clock",
       &Scenario::setClock},
      {"advance-clock",
       {A::Duration},
       0,
       "advance-clock DURATION  move the wall clock on: 90 (seconds), 5m, 3h or 1d",
       &Scenario::advanceClock},
  };
  return v;
}

bool Scenario::runStep(const Step& step) {
  if (step.verb) return (this->*step.verb->run)(step.args);
  TablePlay play(*this);
  return step.table->run(play, steps::Args(step.args), failure_);
}

std::string Scenario::Help() {
  std::string text;
  for (const Verb& v : verbs()) text += std::string("  ") + v.help + "\n";
  for (const steps::Step& step : steps::All()) text += "  " + usage(step) + "  " + step.help + "\n";
  text +=
      "While the player is in a car, its speed, gear and engine speed are reported each second.\n";
  return text;
}

bool Scenario::Parse(const std::string& text, const std::string& source, std::string& error) {
  source_ = source;
  std::istringstream in(text);
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    auto failAt = [&](const std::string& message) {
      error = source + ":" + std::to_string(lineNumber) + ": " + message;
      return false;
    };
    std::vector<std::string> words;
    std::string why;
    if (!split(stripComment(line), words, why)) return failAt(why);
    if (words.empty()) continue;
    const Verb* verb = nullptr;
    for (const Verb& v : verbs()) {
      if (words[0] == v.name) verb = &v;
    }
    Args args(words.begin() + 1, words.end());
    if (!verb) {
      const steps::Step* step = steps::Find(words[0]);
      if (!step) return failAt("unknown step '" + words[0] + "'");
      if (std::string wrong = checkTableArgs(*step, args); !wrong.empty()) return failAt(wrong);
      steps_.push_back({lineNumber, nullptr, step, std::move(args)});
      continue;
    }
    if (verb->restOfLine && args.size() > verb->args.size()) {
      for (std::size_t i = verb->args.size(); i < args.size(); ++i) {
        args[verb->args.size() - 1] += " " + args[i];
      }
      args.resize(verb->args.size());
    }
    std::size_t most = verb->args.size(), least = most - verb->optional;
    if (args.size() < least || args.size() > most)
      return failAt(std::string("usage: ") + verb->help);
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (std::string wrong = checkArg(verb->args[i], args[i]); !wrong.empty())
        return failAt(wrong);
    }
    if (verb->run == &Scenario::hold && !parseControls(args[0], nullptr, why)) return failAt(why);
    steps_.push_back({lineNumber, verb, nullptr, std::move(args)});
  }
  return true;
}

Scenario::Result Scenario::Run(Transcript& transcript, bool realtime) {
  transcript_ = &transcript;
  realtime_ = realtime;
  transcript.observe();
  for (const Step& step : steps_) {
    failure_.clear();
    if (!runStep(step)) {
      transcript.say("FAILED " + source_ + ":" + std::to_string(step.line) + ": " + failure_);
      return kFailed;
    }
    if (engine::Application::isQuitting()) {
      transcript.say("the game quit");
      return kPassed;
    }
  }
  return kPassed;
}

// ---- the frame loop ----

void Scenario::frame() {
  auto started = std::chrono::steady_clock::now();
  drive();
  Engine::get().Step();
  transcript_->observe();
  reportCar();
  if (realtime_) {
    std::this_thread::sleep_until(started + std::chrono::duration<double>(Engine::kFrameSeconds));
  }
}

bool Scenario::runFrames(float seconds, const std::function<bool()>& until) {
  int frames = static_cast<int>(std::lround(seconds / Engine::kFrameSeconds));
  for (int i = 0; i < frames; ++i) {
    if (until && until()) return true;
    if (engine::Application::isQuitting()) return false;
    frame();
  }
  return until && until();
}

bool Scenario::fail(const std::string& why) {
  failure_ = why;
  return false;
}

// The car the player drives: one the scenario spawned, else the one the player got into.
vehicle::CarController* Scenario::car() const {
  if (spawned_) return spawned_.get();
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  return registry ? registry->activePlayerVehicle.get() : nullptr;
}

void Scenario::drive() {
  vehicle::CarController* c = car();
  if (!c || !holding_) return;
  content::DriveInputs inputs = held_;
  if (steerTarget_) {
    Vector3 delta = steerTarget_->transform().position() - c->transform().position();
    inputs.steer = std::clamp(bearing(c->transform().forward(), delta) / 30.0f, -1.0f, 1.0f);
  }
  content::HoldInputs(*c, inputs);
}

void Scenario::reportCar() {
  long second = static_cast<long>(Time::realtimeSinceStartup());
  vehicle::CarController* c = car();
  if (!c || second == reportedSecond_) return;
  reportedSecond_ = second;
  content::CarReadout r = content::ReadCar(*c);
  std::string gear = r.direction < 0 ? "R" : std::to_string(r.gear + 1);
  transcript_->say("car " + engine::FormatFixed(r.speedKmh, 0) + " km/h, gear " + gear + ", " +
                   engine::FormatFixed(r.engineRPM, 0) + " rpm");
}

// ---- steps ----

bool Scenario::wait(const Args& a) {
  runFrames(number(a[0]));
  return true;
}

bool Scenario::waitUntilScene(const Args& a) {
  float timeout = optionalNumber(a, 1, 30);
  bool opened =
      runFrames(timeout, [&] { return engine::SceneManager::GetActiveScene().name() == a[0]; });
  return opened ||
         fail("scene " + a[0] + " did not open within " + engine::FormatFixed(timeout, 1) + " s");
}

bool Scenario::waitUntilShown(const Args& a) {
  float timeout = optionalNumber(a, 1, 30);
  return runFrames(timeout, [&] { return shownObject(a[0]) != nullptr; }) ||
         fail(a[0] + " was not shown within " + engine::FormatFixed(timeout, 1) + " s");
}

bool Scenario::waitUntilSpeed(const Args& a) {
  float timeout = optionalNumber(a, 1, 30);
  float wanted = number(a[0]);
  return runFrames(timeout, [&] { return car() && std::fabs(car()->speed) >= wanted; }) ||
         fail("the car did not reach " + a[0] + " km/h within " + engine::FormatFixed(timeout, 1) +
              " s");
}

bool Scenario::press(const Args& a) {
  ui::Button* button = ui::FindButton(a[0]);
  if (!button) return fail("there is no button " + a[0]);
  transcript_->say("press " + a[0]);
  bool pressed = button->Click();
  transcript_->observe();
  return pressed || fail("button " + a[0] + " is not shown or not interactable");
}

bool Scenario::touch(const Args& a) {
  GameObject* control = shownObject(a[0]);
  if (!control) return fail("there is no shown control " + a[0]);
  transcript_->say("touch " + a[0]);
  return ui::PointerDown(*control) || fail(a[0] + " takes no touches");
}

bool Scenario::untouch(const Args& a) {
  GameObject* control = shownObject(a[0]);
  if (!control) return fail("there is no shown control " + a[0]);
  transcript_->say("untouch " + a[0]);
  return ui::PointerUp(*control) || fail(a[0] + " takes no touches");
}

bool Scenario::expectScene(const Args& a) {
  const std::string& open = engine::SceneManager::GetActiveScene().name();
  return open == a[0] || fail("expected scene " + a[0] + ", but " + open + " is open");
}

bool Scenario::expectInt(const Args& a) {
  if (!Prefs::HasKey(a[0])) return fail(a[0] + " is missing, expected " + a[1]);
  int got = Prefs::GetInt(a[0]);
  return got == static_cast<int>(number(a[1])) ||
         fail(a[0] + " is " + std::to_string(got) + ", expected " + a[1]);
}

bool Scenario::expectFloat(const Args& a) {
  float got = Prefs::GetFloat(a[0], NAN);
  return std::fabs(got - number(a[1])) < 1e-4f ||
         fail(a[0] + " is " + engine::FormatFixed(got, 4) + ", expected " + a[1]);
}

bool Scenario::expectString(const Args& a) {
  std::string got = Prefs::GetString(a[0], "<missing>");
  return got == a[1] || fail(a[0] + " is \"" + got + "\", expected \"" + a[1] + "\"");
}

bool Scenario::expectMissing(const Args& a) {
  return !Prefs::HasKey(a[0]) || fail(a[0] + " is stored");
}

bool Scenario::expectText(const Args& a) {
  GameObject* o = shownObject(a[0]);
  ui::Text* label = o ? o->GetComponent<ui::Text>() : nullptr;
  if (!label) return fail("no label " + a[0] + " is shown");
  return label->text == a[1] ||
         fail("label " + a[0] + " reads \"" + label->text + "\", expected \"" + a[1] + "\"");
}

bool Scenario::expectShown(const Args& a) {
  return shownObject(a[0]) || fail(a[0] + " is not shown");
}
bool Scenario::expectHidden(const Args& a) {
  return !shownObject(a[0]) || fail(a[0] + " is shown");
}

bool Scenario::setInt(const Args& a) {
  Prefs::SetInt(a[0], static_cast<int>(number(a[1])));
  return true;
}

bool Scenario::setString(const Args& a) {
  Prefs::SetString(a[0], a[1]);
  return true;
}

bool Scenario::setClock(const Args& a) {
  engine::Clock::set(*engine::Clock::ParseTime(a[0]));
  return true;
}

bool Scenario::advanceClock(const Args& a) {
  engine::Clock::advance(*engine::Clock::ParseDuration(a[0]));
  return true;
}

bool Scenario::say(const Args& a) {
  transcript_->say(a[0]);
  return true;
}

bool Scenario::loadScene(const Args& a) {
  if (!engine::SceneManager::IsRegistered(a[0])) return fail("no scene " + a[0]);
  engine::SceneManager::LoadScene(a[0]);
  frame();
  return true;
}

bool Scenario::spawnCar(const Args& a) {
  spawned_ =
      content::SpawnPlayerCar(a[0], {number(a[1]), 0.5f, number(a[2])}, optionalNumber(a, 3, 0));
  reportedSecond_ = -1;
  return spawned_ || fail("there is no car " + a[0]);
}

bool Scenario::takeTheWheel() {
  if (!car()) return fail("no car has been spawned or entered");
  if (input::MobileInputs::Instance() && vehicle::Settings::Instance()->mobileController) {
    return fail("this car is driven by its touch controls: use touch and untouch");
  }
  holding_ = true;
  return true;
}

bool Scenario::hold(const Args& a) {
  if (!takeTheWheel()) return false;
  std::string why;
  parseControls(a[0], &held_, why);
  return true;
}

bool Scenario::release(const Args&) {
  held_ = {};
  steerTarget_ = nullptr;
  if (holding_ && car()) content::HoldInputs(*car(), held_);
  holding_ = false;
  return true;
}

bool Scenario::steerTo(const Args& a) {
  if (!takeTheWheel()) return false;
  steerTarget_ = shownObject(a[0]);
  return steerTarget_ || fail("there is no shown object " + a[0]);
}

character::WalkingCharacter* Scenario::walker() {
  auto* found = engine::Find<character::WalkingCharacter>();
  if (!found || !found->input) fail("there is no walking character");
  return found && found->input ? found : nullptr;
}

bool Scenario::walk(const Args& a) {
  engine::Ref<character::WalkingCharacter> who = walker();
  if (!who) return false;
  transcript_->say("walk for " + a[0] + " s");
  who->input->move = {0, 1};
  runFrames(number(a[0]));
  if (who && who->input) who->input->move = {};
  return true;
}

bool Scenario::walkTo(const Args& a) {
  character::WalkingCharacter* walker = this->walker();
  if (!walker) return false;
  GameObject* target = shownObject(a[0]);
  if (!target) return fail("there is no shown object " + a[0]);
  engine::Ref<GameObject> goal = target;
  engine::Ref<character::WalkingCharacter> who = walker;
  float within = optionalNumber(a, 1, 3);
  transcript_->say("walk to " + a[0]);
  auto arrived = [&] {
    if (!who || !goal) return true;
    Vector3 delta = goal->transform().position() - who->transform().position();
    delta.y = 0;
    if (delta.magnitude() <= within) return true;
    // The input is relative to the follow camera's heading.
    float yaw = who->view ? who->view->transform().eulerAngles().y * math::kDeg2Rad : 0;
    Vector3 local = math::Quaternion::Euler(0, -yaw * math::kRad2Deg, 0) * delta.normalized();
    who->input->move = {local.x, local.z};
    return false;
  };
  bool reached = runFrames(60, arrived);
  if (who && who->input) who->input->move = {};
  return reached || fail("the character did not reach " + a[0] + " within 60 s");
}
