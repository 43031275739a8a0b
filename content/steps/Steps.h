#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Scenario steps. Each subsystem keeps a table of the steps that drive or observe it beside its
// content; the runner in app/ parses scenario files against every registered table and generates
// `--help` from them, so a new step is one row in its subsystem's table.
namespace steps {

// How one argument is checked when the file is read, before anything runs.
enum class Kind {
  Text,      // any word
  Integer,   // a whole number, exactly, within int range
  Number,    // a finite number
  Seconds,   // a finite, non-negative number of seconds, at most a documented cap
  Time,      // an ISO date and time
  Duration,  // 90, 90s, 5m, 3h, 1d
  Rest,      // every remaining word, joined by single spaces (last argument only)
};

struct Param {
  const char* name;  // as it reads in the help: "SECONDS", "LABEL"
  Kind kind;
  bool optional = false;  // only trailing arguments may be optional
};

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
};

// Returns true when the step passed; otherwise sets `failure` to a sentence naming what was
// expected and what was found (the runner adds the file and line).
using Action = std::function<bool(Play& play, const Args& args, std::string& failure)>;

struct Step {
  std::string name;
  std::vector<Param> params;
  std::string help;  // one line: what the step does
  Action run;
};

// Adds a subsystem's table. A name already taken is replaced, so registering the game's content
// again (every test does) changes nothing.
void Register(std::vector<Step> table);
// Every registered step, in registration order.
const std::vector<Step>& All();
const Step* Find(const std::string& name);

}  // namespace steps
