/*
 * Keeps the table of scenario steps and the tools they share: checking words against a kind,
 * reading arguments, comparing numbers and running per-frame hooks. Modules hand their steps to
 * Register, and Find and All read them back. Words pass Check first, so Args can treat a word that
 * does not parse as a programming error and throw. The table and the hooks are shared by the whole
 * program and are not guarded by a lock.
 */
#include "content/steps/Steps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "platform/engine/Clock.h"
#include "platform/engine/Format.h"

namespace steps {
namespace {

// A local static is built on first use, so steps can be registered at any time, even while other
// globals are still being set up.
std::vector<Step>& table() {
  static std::vector<Step> all;
  return all;
}

std::map<std::string, std::function<void(Play&)>>& frameHooks() {
  static std::map<std::string, std::function<void(Play&)>> hooks;
  return hooks;
}

enum class Read { Ok, NotOne, OutOfRange };

// The whole word as one value of T; a leading '+' is allowed as people write it.
template <class T>
Read readExactly(const std::string& word, T& value) {
  const char* begin = word.data();
  const char* end = begin + word.size();
  // from_chars does not accept a plus sign, so it is skipped: "+5" reads as 5. A lone "+" and
  // "+-5" keep theirs and are refused.
  if (end - begin > 1 && *begin == '+' && begin[1] != '-') ++begin;
  auto [stop, ec] = std::from_chars(begin, end, value);
  // Checks the end first: "12abc" stops early and is NotOne. A word of digits too long for T is
  // consumed whole and becomes OutOfRange. An empty word is NotOne through its error code.
  if (stop != end || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
    return Read::NotOne;
  }
  return ec == std::errc() ? Read::Ok : Read::OutOfRange;
}

// A finite double; infinities and NaN are not numbers a step can use.
Read readNumber(const std::string& word, double& value) {
  Read read = readExactly(word, value);
  // from_chars reads "inf" and "nan" as doubles, so they have to be turned away here.
  return read == Read::Ok && !std::isfinite(value) ? Read::NotOne : read;
}

}  // namespace

// Returns an empty string for a word that fits its kind, else a sentence to show the writer of the
// scenario.
std::string Check(Kind kind, const std::string& word) {
  const std::string quoted = "'" + word + "'";
  switch (kind) {
    case Kind::Text:
    case Kind::Rest:
      return "";
    case Kind::Time:
      return engine::Clock::ParseTime(word)
                 ? ""
                 : quoted + " is not a time like 2026-12-24T08:00:00 (years 1 to 9999)";
    case Kind::Duration:
      return engine::Clock::ParseDuration(word)
                 ? ""
                 : quoted + " is not a duration like 90 (seconds), 5m, 3h or 1d";
    case Kind::Integer: {
      std::int64_t value = 0;
      switch (readExactly(word, value)) {
        case Read::NotOne:
          return quoted + " is not a whole number";
        case Read::OutOfRange:
          return quoted + " is out of range";
        case Read::Ok:
          break;
      }
      // The word is read as 64 bits and then held to the int range, so steps may cast to int.
      // 3000000000 parses and is refused here.
      if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return quoted + " is out of range: whole numbers go from -2147483648 to 2147483647";
      }
      return "";
    }
    case Kind::Number:
    case Kind::Seconds: {
      double value = 0;
      switch (readNumber(word, value)) {
        case Read::NotOne:
          return quoted + " is not a number";
        case Read::OutOfRange:
          return quoted + " is out of range";
        case Read::Ok:
          break;
      }
      // Steps cast these values to float, so a double beyond its range, such as 1e39, is refused.
      if (std::fabs(value) > std::numeric_limits<float>::max()) return quoted + " is out of range";
      if (kind == Kind::Seconds && value < 0) return quoted + " must not be negative";
      if (kind == Kind::Seconds && value > kMaxSeconds) {
        return quoted + " is too long: at most " + engine::FormatFixed(kMaxSeconds, 0) +
               " seconds (a day)";
      }
      return "";
    }
  }
  return "";
}

// The runner checked every argument against its kind when the file was read, so a word that
// does not parse here is a step asking for the wrong kind: a programming error.
std::int64_t Args::integer(std::size_t i) const {
  std::int64_t value = 0;
  if (readExactly(text(i), value) != Read::Ok) {
    throw std::logic_error("argument '" + text(i) + "' is not a whole number");
  }
  return value;
}

double Args::number(std::size_t i) const {
  double value = 0;
  if (readNumber(text(i), value) != Read::Ok) {
    throw std::logic_error("argument '" + text(i) + "' is not a number");
  }
  return value;
}

void Register(std::vector<Step> steps) {
  // The whole batch is checked, against its own earlier entries and against the table, before
  // anything is added. A throw therefore leaves the table as it was.
  for (auto s = steps.begin(); s != steps.end(); ++s) {
    const bool again =
        std::any_of(steps.begin(), s, [&](const Step& t) { return t.name == s->name; });
    if (again || Find(s->name)) {
      throw std::logic_error("step '" + s->name + "' is registered twice");
    }
  }
  auto& all = table();
  for (Step& s : steps) all.push_back(std::move(s));
}

const std::vector<Step>& All() { return table(); }

// The pointer leads into the table's vector, so it holds only until the next Register, which may
// move the steps.
const Step* Find(const std::string& name) {
  auto& all = table();
  auto it = std::find_if(all.begin(), all.end(), [&](const Step& s) { return s.name == name; });
  return it == all.end() ? nullptr : &*it;
}

// Optional parameters stand in brackets, as in "expect-far-plane METRES [TOLERANCE]".
std::string Usage(const Step& step) {
  std::string text = step.name;
  for (const Param& p : step.params) {
    text += p.optional ? std::string(" [") + p.name + "]" : std::string(" ") + p.name;
  }
  return text;
}

void BeforeEachFrame(const std::string& owner, std::function<void(Play&)> hook) {
  // One hook per owner: setting it again replaces the earlier one. Hooks run in the order of their
  // owners' names, not in the order they were added.
  frameHooks()[owner] = std::move(hook);
}

void RunFrameHooks(Play& play) {
  for (auto& [owner, hook] : frameHooks()) hook(play);
}

std::string Show(double value) {
  std::string text = engine::FormatFixed(value, 4);
  // Without a point there are no decimals to trim, and cutting zeros would turn 100 into 1.
  // Otherwise 2.5000 becomes 2.5, and 3.0000 becomes 3 once its point goes too.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

bool ExpectNear(const std::string& what, double got, const Args& args, std::size_t at,
                std::string& failure) {
  // The wanted value is at `at` and its optional tolerance right after it, so a step must declare
  // them side by side. The limit itself passes: 10.5 meets 10 within 0.5. A NaN fails, as its
  // comparison is false.
  double want = args.number(at);
  double tolerance = args.number(at + 1, kTolerance);
  if (std::fabs(got - want) <= tolerance) return true;
  failure = what + " is " + Show(got) + ", expected " + Show(want);
  if (args.has(at + 1)) failure += " within " + Show(tolerance);
  return false;
}

}  // namespace steps
