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
#include "content/vehicles/CarSheet.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int kUsageError = 2;
constexpr int kSaveError = 3;

struct Options {
  std::optional<fs::path> script;
  std::optional<fs::path> saveDir;
  bool realtime = false;
  bool showLog = false;
  int memory = 0;
  std::optional<std::string> carSheet;  // empty: every car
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
               "  --car-sheet [CAR] road-test CAR (default every car) on the test ground and\n"
               "                    print its sheet instead of playing\n"
               "  --help            show this text\n\n"
               "A scenario has one step per line; '#' starts a comment and \"quotes\" keep\n"
               "spaces in one word. Steps:\n"
            << Scenario::Help()
            << "\nExit codes: 0 played to the end, 1 an expectation failed, 2 a bad command line\n"
               "or scenario line, 3 the save folder cannot be used.\n";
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
    } else if (arg == "--car-sheet") {
      bool named = i + 1 < argc && argv[i + 1][0] != '-';
      options.carSheet = named ? argv[++i] : "";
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
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::cerr << "drivetown: " << error << " (see --help)\n";
    return kUsageError;
  }
  if (options.carSheet) return content::RunCarSheet(std::cout, *options.carSheet);
  Scenario scenario;
  if (!readScenario(options, scenario, error)) {
    std::cerr << "drivetown: " << error << '\n';
    return kUsageError;
  }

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
  content::RegisterGameContent();
  engine::SceneManager::LoadScene("Splash");
  Scenario::Result result = scenario.Run(transcript, options.realtime);
  transcript.say(result == Scenario::kPassed ? "done" : "stopped");
  transcript.detach();

  engine::Engine::get().Reset();
  prefs->Save();
  store::Prefs::Install(nullptr);
  return result;
}
