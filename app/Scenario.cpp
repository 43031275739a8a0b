#include "Scenario.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

using engine::Engine;

namespace {

// Words separated by spaces; "double quotes" keep spaces inside one word.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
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

// '#' starts a comment at the start of a line or before a space, so a colour such as #FF8800
// stays a word.
std::string stripComment(const std::string& line) {
  bool quoted = false, blank = true;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    const bool beforeSpace = i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t';
    if (c == '#' && !quoted && (blank || beforeSpace)) return line.substr(0, i);
    if (c != ' ' && c != '\t') blank = false;
  }
  return line;
}

// Joins a trailing rest-of-line argument, then checks the count, each word's kind and the line
// as a whole.
std::string checkArgs(const steps::Step& step, std::vector<std::string>& args) {
  const auto& params = step.params;
  if (!params.empty() && params.back().kind == steps::Kind::Rest && args.size() > params.size()) {
    for (std::size_t i = params.size(); i < args.size(); ++i)
      args[params.size() - 1] += " " + args[i];
    args.resize(params.size());
  }
  std::size_t least = 0;
  while (least < params.size() && !params[least].optional) ++least;
  if (args.size() < least || args.size() > params.size()) return "usage: " + steps::Usage(step);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (std::string wrong = steps::Check(params[i].kind, args[i]); !wrong.empty()) return wrong;
  }
  return step.check ? step.check(steps::Args(args)) : "";
}

}  // namespace

// Plays one run: steps the engine frame by frame for the steps, with the transcript watching.
class Scenario::Runner : public steps::Play {
 public:
  Runner(Transcript& transcript, bool realtime, long long frameBudget)
      : transcript_(transcript), realtime_(realtime), framesLeft_(frameBudget) {}
  bool spent() const { return framesLeft_ == 0; }

  bool runFrames(double seconds, const std::function<bool()>& until) override {
    // The kinds cap what a line gives; this also holds for a step's own figures.
    seconds = std::isfinite(seconds) ? std::clamp(seconds, 0.0, steps::kMaxSeconds) : 0.0;
    const long long frames = std::llround(seconds / Engine::kFrameSeconds);
    for (long long i = 0; i < frames; ++i) {
      if (until && until()) return true;
      if (engine::Application::isQuitting() || spent()) return false;
      if (framesLeft_ > 0) --framesLeft_;
      frame();
    }
    return until && until();
  }
  void say(const std::string& line) override { transcript_.say(line); }
  void observe() override { transcript_.observe(); }

 private:
  void frame() {
    steps::RunFrameHooks(*this);
    if (!realtime_) {
      Engine::get().Step();
      transcript_.observe();
      return;
    }
    // The frame lasts as long as it really took, at least a 60th of a second; the engine caps how
    // many physics steps a long frame may take, so a slow machine slows the game down instead.
    auto now = std::chrono::steady_clock::now();
    auto wanted = std::chrono::duration<double>(Engine::kFrameSeconds);
    if (lastFrame_) std::this_thread::sleep_until(*lastFrame_ + wanted);
    now = std::chrono::steady_clock::now();
    double took = lastFrame_ ? std::chrono::duration<double>(now - *lastFrame_).count()
                             : Engine::kFrameSeconds;
    lastFrame_ = now;
    Engine::get().Step(static_cast<float>(took));
    transcript_.observe();
  }

  Transcript& transcript_;
  bool realtime_;
  long long framesLeft_;  // negative: no budget
  std::optional<std::chrono::steady_clock::time_point> lastFrame_;
};

// Each step's usage, then its help wrapped to the terminal's usual width under a column.
std::string Scenario::Help() {
  constexpr std::size_t kColumn = 38, kWidth = 100;
  std::string text;
  for (const steps::Step& step : steps::All()) {
    std::string line = "  " + steps::Usage(step);
    line.resize(std::max(line.size() + 2, kColumn), ' ');
    std::istringstream words(step.help);
    std::string word;
    bool first = true;
    while (words >> word) {
      if (!first && line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line = std::string(kColumn, ' ');
        first = true;
      }
      line += (first ? "" : " ") + word;
      first = false;
    }
    text += line + "\n";
  }
  return text;
}

bool Scenario::Parse(const std::string& text, const std::string& source, std::string& error) {
  source_ = source;
  lines_.clear();
  if (text.size() > kMaxBytes) {
    error = source + ": the file is over " + std::to_string(kMaxBytes >> 20) +
            " MiB; a scenario is a short text file";
    return false;
  }
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    auto failAt = [&](const std::string& message) {
      error = source + ":" + std::to_string(number) + ": " + message;
      return false;
    };
    if (line.size() > kMaxLineBytes) {
      return failAt("the line is over " + std::to_string(kMaxLineBytes) + " characters");
    }
    std::vector<std::string> words;
    std::string why;
    if (!split(stripComment(line), words, why)) return failAt(why);
    if (words.empty()) continue;
    const steps::Step* step = steps::Find(words[0]);
    if (!step) return failAt("unknown step '" + words[0] + "'");
    std::vector<std::string> args(words.begin() + 1, words.end());
    if (std::string wrong = checkArgs(*step, args); !wrong.empty()) return failAt(wrong);
    lines_.push_back({number, *step, steps::Args(std::move(args))});
  }
  return true;
}

Scenario::Result Scenario::Run(Transcript& transcript, bool realtime, long long frameBudget) {
  Runner runner(transcript, realtime, frameBudget);
  transcript.observe();
  for (const Line& line : lines_) {
    std::string failure;
    const std::string where = source_ + ":" + std::to_string(line.number) + ": ";
    // What a step does between frames (a press, a claim) is one frame's writes, as in play.
    store::Prefs::BeginFrame();
    try {
      const bool ran = line.step.run(runner, line.args, failure);
      store::Prefs::EndFrame();
      if (!ran) {
        transcript.say("FAILED " + where + failure);
        return kFailed;
      }
    } catch (const steps::BadLine& bad) {
      store::Prefs::EndFrame();
      transcript.say(where + bad.what());
      return kBadScript;
    }
    if (engine::Application::isQuitting()) {
      transcript.say("the game quit");
      return kPassed;
    }
    if (runner.spent()) return kPassed;
  }
  return kPassed;
}
