// drivetown: plays the game headless. With no arguments it plays the tour; --script plays a
// scenario file. The save lives in the user's data folder, so a second run continues it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "Scenario.h"
#include "Transcript.h"
#include "content/Content.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;
constexpr int kSaveError = 3;
constexpr int kSaveIncomplete = 4;

struct Options {
  std::optional<fs::path> script;
  std::optional<fs::path> saveDir;
  bool realtime = false;
  bool showLog = false;
  int memory = 0;
  std::optional<engine::Clock::Setting> clock;
};

void printHelp() {
  std::cout << "Usage: drivetown [OPTIONS]\n"
               "Plays Drivetown headless and prints what a player would see.\n\n"
               "With no options it plays the tour: splash, main menu, showroom, character and\n"
               "mode selection, and the first level's countdown.\n\n"
               "Options:\n"
               "  --script FILE     play the scenario FILE instead of the tour\n"
               "  --save-dir DIR    keep the save in DIR (default: $XDG_DATA_HOME/drivetown,\n"
               "                    else ~/.local/share/drivetown)\n"
               "  --realtime        pace frames against the clock instead of running flat out\n"
               "  --log             show the engine log in the transcript, also after the splash\n"
               "                    has switched its output off\n"
               "  --memory MB       the device memory the game sees (default 4096)\n"
               "  --clock TIME      start the wall clock at a local time such as\n"
               "                    2026-12-24T08:00:00 (Z or +02:00 for its offset from UTC;\n"
               "                    none: UTC); it then moves only by advance-clock steps\n"
               "                    (default: the real clock)\n"
               "  --help            show this text\n\n"
               "A scenario has one step per line; '#' starts a comment and \"quotes\" keep\n"
               "spaces in one word. Steps:\n"
            << Scenario::Help()
            << "\nExit codes: 0 played to the end, 1 an expectation failed, 2 a bad command line\n"
               "or scenario line, 3 the save folder cannot be used (missing, not writable, or in\n"
               "use by another game), 4 some changes could not be written to the save (a full\n"
               "disk, say); this wins over 0 and 1.\n";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      printHelp();
      std::exit(0);
    } else if (arg == "--script") {
      const char* v = value();
      if (!v) return false;
      options.script = v;
    } else if (arg == "--save-dir") {
      const char* v = value();
      if (!v) return false;
      options.saveDir = v;
    } else if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--log") {
      options.showLog = true;
    } else if (arg == "--memory") {
      const char* v = value();
      if (!v) return false;
      char* end = nullptr;
      long mb = std::strtol(v, &end, 10);
      if (*end != '\0' || mb <= 0 || mb > 1 << 20) {
        error = "--memory takes a size in megabytes";
        return false;
      }
      options.memory = static_cast<int>(mb);
    } else if (arg == "--clock") {
      const char* v = value();
      if (!v) return false;
      options.clock = engine::Clock::ParseTime(v);
      if (!options.clock) {
        error = "--clock takes a time such as 2026-12-24T08:00:00, not '" + std::string(v) + "'";
        return false;
      }
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

fs::path defaultSaveDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "drivetown";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "drivetown";
  }
  return fs::current_path() / "drivetown-save";
}

bool readScenario(const Options& options, Scenario& scenario, std::string& error) {
  if (!options.script) return scenario.Parse(content::kTourScript, "tour", error);
  std::ifstream in(*options.script);
  if (!in) {
    error = "cannot read scenario " + options.script->string();
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return scenario.Parse(text.str(), options.script->string(), error);
}

}  // namespace

int main(int argc, char** argv) {
  // First, so --help and the scenario parser know the steps that the content registers.
  content::RegisterGameContent();
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::cerr << "drivetown: " << error << " (see --help)\n";
    return kUsageError;
  }
  Scenario scenario;
  if (!readScenario(options, scenario, error)) {
    std::cerr << "drivetown: " << error << '\n';
    return kUsageError;
  }

  if (options.clock) engine::Clock::set(*options.clock);
  fs::path saveDir = options.saveDir.value_or(defaultSaveDir());
  std::optional<store::PreferenceStore> prefs;
  try {
    prefs.emplace(saveDir);
  } catch (const store::StoreError& e) {
    std::cerr << "drivetown: cannot use the save folder " << saveDir << ": " << e.what() << '\n';
    return kSaveError;
  }
  store::Prefs::Install(&*prefs);
  analytics::Analytics::setLogFile(saveDir / "analytics.jsonl");
  if (options.memory > 0) engine::Application::setSystemMemorySize(options.memory);

  Transcript transcript(std::cout, options.showLog);
  transcript.attach();
  transcript.say("save folder " + saveDir.string());
  engine::SceneManager::LoadScene("Splash");
  Scenario::Result result = scenario.Run(transcript, options.realtime);
  transcript.say(result == Scenario::kPassed ? "done" : "stopped");
  transcript.detach();

  engine::Engine::get().Reset();
  prefs->Save();
  store::Prefs::Install(nullptr);
  // The log may be off by now, so the loss is said here, whatever it said during play.
  if (const std::string unsaved = prefs->Unsaved(); !unsaved.empty()) {
    std::cerr << "drivetown: the save is incomplete: " << unsaved << '\n';
    return kSaveIncomplete;
  }
  return result;
}
