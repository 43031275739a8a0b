// drivetown-view: the game in a window, on the same engine, content and game code as
// drivetown. Live it runs on the real clock and takes the keyboard and mouse; with
// --screenshot it plays the scenario in fixed frames and writes one frame as a PNG.

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "Scenario.h"
#include "Session.h"
#include "Speaker.h"
#include "Window.h"
#include "content/Content.h"

namespace fs = std::filesystem;

namespace {

// The options here are written by hand, so a change in parse() needs one here too.
constexpr const char* kHelp =
    "Usage: drivetown-view [OPTIONS]\n"
    "Plays Drivetown in a window. Keys: WASD or the arrows drive and walk, space is the\n"
    "handbrake, shift boosts (runs on foot), E gets in and out of a car, Esc pauses; the mouse\n"
    "presses buttons and holds the touch controls.\n\n"
    "Options:\n"
    "  --script FILE       play the scenario FILE (default: free play from the splash)\n"
    "  --replay CLIP       replay the stored drive CLIP in the city, on a car of its model\n"
    "  --screenshot OUT    play the scenario or replay in fixed frames and write the frame at "
    "--at\n"
    "                      (default: the last) to OUT as a PNG; then stop\n"
    "  --at SECONDS        the simulated time of the screenshot (or of a film's start)\n"
    "  --frames N          with --screenshot-every: play the scenario for N fixed frames\n"
    "  --screenshot-every K DIR  write every Kth frame as DIR/frame-0001.png, ... (a film)\n"
    "  --picture OUT.png   after the run, draw its map and chart as drivetown does\n"
    "  --save-dir DIR      keep the save in DIR (default as drivetown)\n"
    "  --help              show this text\n";

// An empty optional means the option was not given. For the two counts 0 means the same, since
// count() never returns 0 for a valid number.
struct Options {
  std::optional<fs::path> script, screenshot, picture, saveDir;
  std::optional<std::string> replay;
  std::optional<double> at;
  std::optional<fs::path> filmDir;
  int frames = 0, every = 0;
};

// A whole number from 1 to a million, or 0 when `text` is not one.
int count(const char* text) {
  char* end = nullptr;
  // strtol stops at the first character it cannot use, so "12x" leaves `end` on the x and gives 0.
  // A number too long for a long comes back as its limit and fails the range test, so the cast to
  // int cannot overflow.
  const long n = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && n >= 1 && n <= 1000000 ? static_cast<int>(n) : 0;
}

// Returns what is wrong with the command line, or nothing.
std::string parse(int argc, char** argv, Options& o, bool& help) {
  // Options are read from left to right, and a repeated one replaces its earlier value. Checks
  // between options wait until the loop is done, so their order on the command line does not
  // matter.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a mistake elsewhere on the line is reported instead of
      // the help text.
      help = true;
      continue;
    }
    // Past this test argv[i + 1] exists, so the code below can take one value without checking
    // again.
    if (i + 1 >= argc)
      return arg == "--script" || arg == "--replay" || arg == "--screenshot" || arg == "--at" ||
                     arg == "--picture" || arg == "--save-dir" || arg == "--frames"
                 ? arg + " needs a value"
                 : "unknown option " + arg;
    if (arg == "--screenshot-every") {
      // This option takes two values, so it needs a bounds test of its own.
      if (i + 2 >= argc) return "--screenshot-every needs K and DIR";
      o.every = count(argv[++i]);
      if (!o.every)
        return "--screenshot-every takes a whole number of frames, not '" + std::string(argv[i]) +
               "'";
      o.filmDir = argv[++i];
      continue;
    }
    const char* value = argv[++i];
    if (arg == "--frames") {
      o.frames = count(value);
      if (!o.frames)
        return "--frames takes a whole number from 1, not '" + std::string(value) + "'";
    } else if (arg == "--script") {
      o.script = value;
    } else if (arg == "--replay") {
      o.replay = value;
    } else if (arg == "--screenshot") {
      o.screenshot = value;
    } else if (arg == "--picture") {
      o.picture = value;
    } else if (arg == "--save-dir") {
      o.saveDir = value;
    } else if (arg == "--at") {
      char* end = nullptr;
      const double at = std::strtod(value, &end);
      o.at = at;
      // strtod also reads "nan", which passes both range comparisons because each is false for it;
      // isfinite is what turns it down.
      if (*value == '\0' || *end != '\0' || !std::isfinite(at) || at < 0 || at > 86400) {
        return "--at takes seconds from 0 to 86400, not '" + std::string(value) + "'";
      }
    } else {
      return "unknown option " + arg;
    }
  }
  if (o.at && !o.screenshot && !o.filmDir) return "--at goes with --screenshot";
  if (o.script && o.replay) return "--replay and --script cannot be used together";
  // A film has no such rule: without a script or replay it records free play.
  if (o.screenshot && !o.script && !o.replay)
    return "--screenshot needs a --script or --replay to play";
  // filmDir is only set together with a valid `every`, so once this passes both counts given to
  // Film are at least 1.
  if (o.filmDir && (!o.frames || o.screenshot)) {
    return "--screenshot-every goes with --frames, not with --screenshot";
  }
  if (o.frames && !o.filmDir) return "--frames goes with --screenshot-every";
  return "";
}

}  // namespace

// Bad options and an unreadable scenario end the program before a window opens. From there the
// window follows the session as it plays, and the exit code is the session's unless only the
// screenshot failed.
int main(int argc, char** argv) {
  content::RegisterGameContent();
  Options options;
  bool help = false;
  if (std::string error = parse(argc, argv, options, help); !error.empty()) {
    std::cerr << "drivetown-view: " << error << " (see --help)\n";
    return Session::kUsageError;
  }
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  Scenario scenario;
  std::string error;
  // Free play is a day of waiting; closing the window ends it.
  const bool parsed = options.replay   ? ReplayScenario(*options.replay, scenario, error)
                      : options.script ? ReadScenario(options.script, scenario, error)
                                       : scenario.Parse("wait 86400", "free play", error);
  if (!parsed) {
    std::cerr << "drivetown-view: " << error << '\n';
    return Session::kUsageError;
  }

  // A screenshot or a film turns off the real clock, the player's input and the sound together.
  const bool live = !options.screenshot && !options.filmDir;
  // The optional lets the window be built inside the try and still live to the end of main; Window
  // cannot be copied, so emplace builds it in place.
  std::optional<view::Window> window;
  try {
    window.emplace(1280, 720, live);
  } catch (const std::runtime_error& e) {
    std::cerr << "drivetown-view: " << e.what() << '\n';
    return 1;
  }
  if (options.screenshot) window->ShootAt(*options.screenshot, options.at);
  if (options.filmDir) {
    std::error_code made;
    fs::create_directories(*options.filmDir, made);
    // Without --at a film starts at time 0, while ShootAt above gets the empty optional, which
    // stands for the last frame.
    window->Film(*options.filmDir, options.frames, options.every, options.at.value_or(0));
  }

  Session session;
  session.program = "drivetown-view";
  session.saveDir = options.saveDir.value_or(DefaultSaveDir());
  session.realtime = live;
  session.picture = options.picture;
  // Fixed frames for a screenshot run faster than real time: nothing to listen to.
  std::optional<view::Speaker> speaker;
  if (live) speaker.emplace();
  // The session holds plain pointers, so the window and the speaker must both outlive Play().
  session.followers = {&*window};
  if (speaker) session.followers.push_back(&*speaker);
  bool shotFailed = false;
  // The callback writes to locals of main by reference. `error` holds a reason for the screenshot
  // only when shotFailed is true.
  session.afterRun = [&] { shotFailed = !window->Finish(error); };
  int result = session.Play(scenario);
  if (shotFailed) {
    std::cerr << "drivetown-view: " << error << '\n';
    // A failure of the run itself keeps its own code; the picture error only replaces a success.
    if (result == 0) result = Session::kPictureError;
  }
  std::cout << "drawing took " << window->averageDrawMilliseconds() << " ms a frame on average\n";
  return result;
}
