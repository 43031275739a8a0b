#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Transcript.h"
#include "content/steps/Steps.h"

// A scenario: one step per line, each a row of some subsystem's step table. Lines are checked
// before anything runs, so a bad file stops with its line number before the game starts.
class Scenario {
 public:
  enum Result { kPassed = 0, kFailed = 1, kBadScript = 2 };
  // Bigger files and longer lines are refused: no scenario needs them, and a device or a runaway
  // file must not be read for ever.
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kMaxLineBytes = 4 << 10;

  // Reads the text; on a bad line returns false with the error in `error`. Steps are looked up
  // among the registered tables, so the game's content is registered first.
  bool Parse(const std::string& text, const std::string& source, std::string& error);
  // Plays the steps, stepping the engine; a failed step reports and stops. With a frame budget
  // (the fuzzer's), the run also stops once that many frames have run.
  Result Run(Transcript& transcript, bool realtime, long long frameBudget = -1);

  // Every registered step with its arguments and help, one a line.
  static std::string Help();

 private:
  struct Line {
    int number;
    steps::Step step;  // a copy: a table registered later cannot move it
    steps::Args args;
  };
  class Runner;

  std::string source_;
  std::vector<Line> lines_;
};
