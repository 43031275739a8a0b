/*
 * Defines the script steps that drive and check the engine itself: running time, scenes, clocks,
 * random draws, the log, links and analytics. Each function takes the running play, its parsed
 * arguments and a failure text, and returns whether the step passed; the table at the end ties
 * them to their script names. Apart from the log position, which a reset hook clears, the steps
 * keep no state of their own and ask the engine afresh.
 */
#include "content/engine/EngineSteps.h"

#include <algorithm>

#include "content/steps/Steps.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/engine/Random.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

constexpr double kMaxTimeScale = 100;

// How much of the log expect-log has read.
std::size_t& logRead() {
  static std::size_t read = 0;
  return read;
}
// Puts the position back to the start on an engine reset. A position left above a restarted line
// count would make the unsigned subtraction in expectLog wrap round.
const engine::ResetHook reset([] { logRead() = 0; });

bool wait(Play& play, const Args& a, std::string&) {
  play.runFrames(a.number(0));
  return true;
}

// A long script reseeds before a part that hangs on chance (where a wave stands, where a gem
// lies), so that part plays the same whatever the parts before it drew.
bool seed(Play&, const Args& a, std::string&) {
  // The cast lets a negative seed through by wrapping it: -1 becomes the largest unsigned value,
  // and the same number still gives the same draws.
  engine::Random::InitState(static_cast<unsigned>(a.integer(0)));
  return true;
}

bool say(Play& play, const Args& a, std::string&) {
  play.say(a.text(0));
  return true;
}

std::string openScene() { return engine::SceneManager::GetActiveScene().name(); }

bool waitUntilScene(Play& play, const Args& a, std::string& failure) {
  const double timeout = a.number(1, 30);
  // The condition asks for the open scene's name each time it is tested, so it notices a change
  // made by the frames this call runs.
  if (play.runFrames(timeout, [&] { return openScene() == a.text(0); })) return true;
  failure = "scene " + a.text(0) + " did not open within " + engine::FormatFixed(timeout, 1) +
            " s; " + openScene() + " is open";
  return false;
}

bool expectScene(Play&, const Args& a, std::string& failure) {
  if (openScene() == a.text(0)) return true;
  failure = "expected scene " + a.text(0) + ", but " + openScene() + " is open";
  return false;
}

bool loadScene(Play& play, const Args& a, std::string& failure) {
  // An unknown name fails here with a message and never reaches LoadScene.
  if (!engine::SceneManager::IsRegistered(a.text(0))) {
    failure = "no scene " + a.text(0);
    return false;
  }
  engine::SceneManager::LoadScene(a.text(0));
  // Gives the requested load one frame to run before the next step.
  play.runFrames(engine::Engine::kFrameSeconds);
  return true;
}

bool setClock(Play&, const Args& a, std::string&) {
  // Dereferenced without a test, so the text must already be a valid time; the step table declares
  // the argument as Kind::Time for that. The duration in advanceClock relies on Kind::Duration in
  // the same way.
  engine::Clock::set(*engine::Clock::ParseTime(a.text(0)));
  return true;
}

bool advanceClock(Play&, const Args& a, std::string&) {
  // A move out of range is a mistake in the script and not a failed expectation, so it throws
  // instead of returning false.
  if (!engine::Clock::advance(*engine::Clock::ParseDuration(a.text(0)))) {
    throw steps::BadLine("advance-clock " + a.text(0) +
                         " would move the clock past the years 1 to 9999");
  }
  return true;
}

// Registered as the extra check of set-timescale, since setTimeScale itself tests no range. An
// empty string means the value is fine; both limits are allowed, and NaN is refused because every
// comparison with it is false. The message spells out the limit, so change it together with
// kMaxTimeScale.
std::string checkTimeScale(const Args& a) {
  double scale = a.number(0);
  return scale >= 0 && scale <= kMaxTimeScale ? "" : "the time scale goes from 0 to 100";
}

bool setTimeScale(Play&, const Args& a, std::string&) {
  engine::Time::setTimeScale(static_cast<float>(a.number(0)));
  return true;
}

bool expectTimeScale(Play&, const Args& a, std::string& failure) {
  return steps::ExpectNear("the time scale", engine::Time::timeScale(), a, 0, failure);
}

bool expectVolume(Play&, const Args& a, std::string& failure) {
  return steps::ExpectNear("the master volume", audio::AudioListener::volume(), a, 0, failure);
}

// A line logged since the last expect-log; the lines it read are not read again.
bool expectLog(Play&, const Args& a, std::string& failure) {
  const auto& history = engine::Debug::history();
  // The history may hold fewer lines than were written, so the unread count is capped at its size.
  // With 120 written, 100 read and 50 held, 20 are unread and the loop covers indexes 30 to 49;
  // with 80 new lines it could search only the 50 held.
  const std::size_t unread = std::min(engine::Debug::written() - logRead(), history.size());
  // Moved on before the search, so a failed expectation uses up its lines too, and so are lines
  // that follow a match.
  logRead() = engine::Debug::written();
  for (std::size_t i = history.size() - unread; i < history.size(); ++i) {
    if (history[i].text.find(a.text(0)) != std::string::npos) return true;
  }
  // A nonzero unread count also guarantees that history.back() exists.
  failure = "expected a log line with \"" + a.text(0) + "\" among the " + std::to_string(unread) +
            " new lines" + (unread ? ", the last: \"" + history.back().text + "\"" : "");
  return false;
}

bool expectUrl(Play&, const Args& a, std::string& failure) {
  const auto& opened = engine::Application::openedURLs();
  // Only the latest link counts, compared whole; an earlier match does not pass.
  if (!opened.empty() && opened.back() == a.text(0)) return true;
  failure = "expected the last opened link to be " + a.text(0) + ", but " +
            (opened.empty() ? "none was opened" : "it was " + opened.back());
  return false;
}

bool expectEvent(Play&, const Args& a, std::string& failure) {
  const int count = analytics::Analytics::count(a.text(0));
  // With COUNT the number must be exact, so a COUNT of 0 passes only if the event was not logged;
  // without it one or more will do.
  const bool matches = a.has(1) ? count == a.integer(1) : count > 0;
  if (matches) return true;
  failure = "expected analytics event " + a.text(0) + " " +
            (a.has(1) ? a.text(1) + " times" : "at least once") + ", but it was logged " +
            std::to_string(count) + " times";
  return false;
}

bool expectNoEvent(Play&, const Args& a, std::string& failure) {
  const int count = analytics::Analytics::count(a.text(0));
  if (count == 0) return true;
  failure = "expected no analytics event " + a.text(0) + ", but it was logged " +
            std::to_string(count) + " times";
  return false;
}

}  // namespace

// Arguments reach the functions by their position in these lists, so reordering parameters means
// changing the indexes the functions read. Parameters marked optional are those the functions give
// a default, test with has() or leave to ExpectNear.
void RegisterEngineSteps() {
  constexpr bool optional = true;
  steps::Register({
      {"wait", {{"SECONDS", Kind::Seconds}}, "let the game run that long (at most a day)", wait},
      {"say", {{"TEXT", Kind::Rest}}, "print a line in the transcript", say},
      {"seed",
       {{"N", Kind::Integer}},
       "reseed the game's random draws, so what follows plays the same whatever came before",
       seed},
      {"wait-until-scene",
       {{"NAME", Kind::Text}, {"TIMEOUT", Kind::Seconds, optional}},
       "run until that scene is open (default 30 s)",
       waitUntilScene},
      {"expect-scene", {{"NAME", Kind::Text}}, "the open scene is NAME", expectScene},
      {"load-scene",
       {{"NAME", Kind::Text}},
       "open a scene directly (TestGround, Gameplay_1, ...)",
       loadScene},
      {"set-clock",
       {{"TIME", Kind::Time}},
       "set the wall clock to a local time such as 2026-12-24T08:00:00 (a trailing Z or +02:00 "
       "gives its offset from UTC; none: UTC; years 1 to 9999); it then moves only by "
       "advance-clock",
       setClock},
      {"advance-clock",
       {{"DURATION", Kind::Duration}},
       "move the wall clock on: 90 (seconds), 5m, 3h or 1d; a move past the year 9999 stops the "
       "run as a bad line",
       advanceClock},
      {"set-timescale",
       {{"SCALE", Kind::Number}},
       "set the game's time scale (0 stops game time, 1 is normal, at most 100)",
       setTimeScale,
       checkTimeScale},
      {"expect-timescale",
       {{"SCALE", Kind::Number}, {"TOLERANCE", Kind::Number, optional}},
       "the game's time scale",
       expectTimeScale},
      {"expect-volume",
       {{"VOLUME", Kind::Number}, {"TOLERANCE", Kind::Number, optional}},
       "the master volume (0 to 1)",
       expectVolume},
      {"expect-log",
       {{"TEXT", Kind::Rest}},
       "an engine log line since the last expect-log contains TEXT",
       expectLog},
      {"expect-url", {{"URL", Kind::Text}}, "the last link the game opened is URL", expectUrl},
      {"expect-event",
       {{"NAME", Kind::Text}, {"COUNT", Kind::Integer, optional}},
       "the analytics event was logged (exactly COUNT times, when given)",
       expectEvent},
      {"expect-no-event",
       {{"NAME", Kind::Text}},
       "the analytics event was never logged",
       expectNoEvent},
  });
}

}  // namespace content
