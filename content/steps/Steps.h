#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Scenario steps. Each subsystem keeps a table of the steps that drive or observe it beside its
// content; the runner in app/ parses scenario files against every registered table and generates
// `--help` from them, so a new step is one row in its subsystem's table.
namespace steps {

// How one argument is checked when the file is read, before anything runs.
enum class Kind {
  Text,      // any word
  Integer,   // a whole number, exactly, within the range of the int the store holds
  Number,    // a finite number within float range
  Seconds,   // a non-negative number of seconds, at most kMaxSeconds
  Time,      // an ISO date and time
  Duration,  // 90, 90s, 5m, 3h, 1d
  Rest,      // every remaining word, joined by single spaces (last argument only)
};

// The longest wait or timeout a step takes: a day of game time.
constexpr double kMaxSeconds = 24 * 60 * 60;
// What a float comparison allows when the line gives no tolerance.
constexpr double kTolerance = 1e-4;

struct Param {
  const char* name;  // as it reads in the help: "SECONDS", "LABEL"
  Kind kind;
  bool optional = false;  // only trailing arguments may be optional
};

// Empty when `word` is a valid `kind`, else what is wrong with it.
std::string Check(Kind kind, const std::string& word);

// A line's arguments, already checked against the step's parameters.
class Args {
 public:
  explicit Args(std::vector<std::string> words) : words_(std::move(words)) {}
  std::size_t size() const { return words_.size(); }
  bool has(std::size_t i) const { return i < words_.size(); }
  const std::string& text(std::size_t i) const { return words_.at(i); }
  std::int64_t integer(std::size_t i) const;
  double number(std::size_t i) const;
  double number(std::size_t i, double fallback) const { return has(i) ? number(i) : fallback; }

 private:
  std::vector<std::string> words_;
};

// What a step may ask of the runner that plays it.
class Play {
 public:
  virtual ~Play() = default;
  // Runs frames for up to `seconds`, stopping early once `until` holds; says whether it held.
  virtual bool runFrames(double seconds, const std::function<bool()>& until = nullptr) = 0;
  // A line of the transcript.
  virtual void say(const std::string& line) = 0;
  // Lets the transcript report what a step changed without a frame (a press, say).
  virtual void observe() = 0;
};

// Returns true when the step passed; otherwise sets `failure` to a sentence naming what was
// expected and what was found (the runner adds the file and line).
using Action = std::function<bool(Play& play, const Args& args, std::string& failure)>;
// Checks a line's arguments together when the file is read: empty when they make sense, else
// what is wrong.
using LineCheck = std::function<std::string(const Args& args)>;

struct Step {
  std::string name;
  std::vector<Param> params;
  std::string help;  // one line: what the step does
  Action run;
  LineCheck check = nullptr;
};

// Thrown by a step whose line turns out impossible only when it is reached (a clock moved past
// its years): the run stops with the line's number as for a line refused when the file was read.
class BadLine : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Adds a subsystem's table. A name already taken, or taken twice in the table, throws
// std::logic_error and adds nothing: two subsystems must not both think they own a step.
void Register(std::vector<Step> table);
// Every registered step, in registration order.
const std::vector<Step>& All();
const Step* Find(const std::string& name);
// "expect-float KEY VALUE [TOLERANCE]"
std::string Usage(const Step& step);

// Work a table needs before every frame a scenario runs (holding a car's controls, say), under
// an owner's name: registering the same owner again replaces its hook.
void BeforeEachFrame(const std::string& owner, std::function<void(Play&)> hook);
void RunFrameHooks(Play& play);

// Compares `got` with the number at `at`, within the optional tolerance that follows it
// (kTolerance when the line gives none); on a miss says "<what> is <got>, expected <want>".
bool ExpectNear(const std::string& what, double got, const Args& args, std::size_t at,
                std::string& failure);
// A number for a failure sentence: as few digits as say it exactly enough.
std::string Show(double value);

}  // namespace steps
