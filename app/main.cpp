// drivetown: plays the game headless. With no arguments it plays the tour; --script plays a
// scenario file. The save lives in the user's data folder, so a second run continues it.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "Session.h"
#include "Transcript.h"
#include "content/Content.h"
#include "content/ads/AdsSteps.h"
#include "content/vehicles/CarSheet.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Clock.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace fs = std::filesystem;

namespace {

// What the command line asked for, filled in by the rows of optionTable. An empty optional means
// the option was not given, which main uses to choose between a car sheet, a replay, a script and
// the tour.
struct Options {
  std::optional<fs::path> script;
  std::optional<std::string> replay;
  std::optional<fs::path> saveDir;
  bool realtime = false;
  bool showLog = false;
  // Zero means not given: Play then leaves the engine's own memory size alone. The parser refuses
  // 0 as a value, so the two cannot be confused.
  int memory = 0;
  std::optional<engine::Clock::Setting> clock;
  bool help = false;
  ads_sdk::Profile ads;
  remote_config::Profile remoteConfig;
  std::string web;
  std::optional<std::string> carSheet;  // empty: every car
  std::optional<fs::path> picture;
  content::SheetUpgrades upgrades;
};

// One row per option: it parses the option and prints its help. `apply` gets the option's value
// (null for a switch) and returns what is wrong with it, or nothing.
struct Option {
  const char* name;
  // A name that starts with '[' marks the value as optional; parseOptions reads that first
  // character, so the bracket is more than help text.
  const char* value;  // as the help names it; null for a switch
  std::string help;   // lines after the first start with spaces to line up
  std::function<std::string(Options&, const char*)> apply;
};

// Built on the first call and kept for the whole run, so references and iterators into it stay
// valid. A new option needs just a row here: parsing and help both walk this table.
const std::vector<Option>& optionTable() {
  static const std::vector<Option> table = {
      {"--script", "FILE", "play the scenario FILE instead of the tour",
       [](Options& o, const char* v) {
         o.script = v;
         return std::string();
       }},
      {"--replay", "CLIP",
       "replay the stored drive CLIP in the city, on a car of its model\n"
       "placed where the drive began",
       [](Options& o, const char* v) {
         o.replay = v;
         return std::string();
       }},
      {"--save-dir", "DIR",
       "keep the save in DIR (default: $XDG_DATA_HOME/drivetown,\n"
       "else ~/.local/share/drivetown)",
       [](Options& o, const char* v) {
         o.saveDir = v;
         return std::string();
       }},
      {"--realtime", nullptr, "pace frames against the clock instead of running flat out",
       [](Options& o, const char*) {
         o.realtime = true;
         return std::string();
       }},
      {"--log", nullptr,
       "show the engine log in the transcript, also after the splash\n"
       "has switched its output off",
       [](Options& o, const char*) {
         o.showLog = true;
         return std::string();
       }},
      {"--memory", "MB", "the device memory the game sees (default 4096)",
       [](Options& o, const char* v) {
         char* end = nullptr;
         // strtol sets errno on overflow but does not clear it on success, so an older error would
         // otherwise refuse a good number.
         errno = 0;
         long mb = std::strtol(v, &end, 10);
         // The end pointer catches trailing text: "512MB" stops at the M and is refused. The empty
         // string needs its own test, since there the end is also the terminator. The upper bound,
         // 1 << 20 or 1048576, is checked while the number is still a long, so the cast below
         // cannot overflow.
         if (*v == '\0' || *end != '\0' || errno || mb <= 0 || mb > 1 << 20) {
           return std::string("--memory takes a size in megabytes, 1 to 1048576");
         }
         o.memory = static_cast<int>(mb);
         return std::string();
       }},
      {"--clock", "TIME",
       "start the wall clock at a local time such as\n"
       "2026-12-24T08:00:00 (Z or +02:00 for its offset from UTC;\n"
       "none: UTC; years 1 to 9999); it then moves only by\n"
       "advance-clock steps (default: the real clock)",
       [](Options& o, const char* v) {
         // A time that does not parse leaves the optional empty, and that is what the next line
         // tests.
         o.clock = engine::Clock::ParseTime(v);
         if (o.clock) return std::string();
         return "--clock takes a time such as 2026-12-24T08:00:00 in the years 1 to 9999, not '" +
                std::string(v) + "'";
       }},
      {"--ads", "PROFILE",
       std::string("how the simulated advert networks behave (default fill):\n") +
           ads_sdk::Profile::Help(),
       [](Options& o, const char* v) { return ads_sdk::Profile::Parse(v, o.ads); }},
      {"--remote-config", "PROFILE",
       std::string("how the simulated remote configuration behaves (default values):\n") +
           remote_config::Profile::Help(),
       [](Options& o, const char* v) { return remote_config::Profile::Parse(v, o.remoteConfig); }},
      {"--web", "URL",
       "fetch promotions and remote values from the server at URL\n"
       "(http or https) instead of the built-in catalogue",
       [](Options& o, const char* v) {
         const std::string url = v;
         if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
           return "--web takes an http or https address, not '" + url + "'";
         }
         o.web = url;
         return std::string();
       }},
      {"--car-sheet", "[CAR]",
       "road-test CAR (default every car) on the test ground and\n"
       "print its sheet instead of playing",
       [](Options& o, const char* v) {
         // The value may be the empty string but not null, so a bare --car-sheet still fills the
         // optional and main sees that a sheet was asked for.
         o.carSheet = v;
         return std::string();
       }},
      {"--picture", "OUT.png",
       "after the run, draw it: a map of the city with the route\n"
       "coloured by speed and where things happened, and a chart\n"
       "of speed, balance and adverts over time",
       [](Options& o, const char* v) {
         o.picture = v;
         return std::string();
       }},
      {"--upgrades", "LEVELS",
       "garage levels for --car-sheet, as engine=N,brake=N,handling=N,speed=N\n"
       "(each 0 to 5; those not named are 0)",
       [](Options& o, const char* v) { return content::ParseUpgrades(v, o.upgrades); }},
      {"--help", nullptr, "show this text",
       [](Options& o, const char*) {
         o.help = true;
         return std::string();
       }},
  };
  return table;
}

void printHelp() {
  std::string options;
  for (const Option& o : optionTable()) {
    std::string head = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
    // Pads the name to 18 characters, or to two spaces past its end when it is longer. "--script
    // FILE" has 13 and grows to 18; "--remote-config PROFILE" has 23 and becomes 25, so its help
    // starts further right.
    head.resize(std::max<std::size_t>(head.size() + 2, 18), ' ');
    std::string help = o.help;
    for (std::size_t at = help.find('\n'); at != std::string::npos; at = help.find('\n', at + 1)) {
      // The indent of 20 is the two leading spaces plus the 18 of the padded name. The search goes
      // on just after the newline already handled, so each one is indented once.
      help.insert(at + 1, 20, ' ');
    }
    options += "  " + head + help + "\n";
  }
  std::cout << "Usage: drivetown [OPTIONS]\n"
               "Plays Drivetown headless and prints what a player would see.\n\n"
               "With no options it plays the tour: splash, main menu, showroom, character and\n"
               "mode selection, and the first level's countdown.\n\n"
               "Options:\n"
            << options
            << "\nA scenario has one step per line; '#' at the start of a line or before a space\n"
               "starts a comment, and \"quotes\" keep spaces in one word. A file is at most 1 MiB "
               "and a line at most 4096 characters.\n"
               "Whole numbers go from -2147483648 to 2147483647, other numbers must be finite\n"
               "floats, and seconds go from 0 to 86400 (a day). An expectation of a number takes\n"
               "an optional TOLERANCE after it (default 0.0001). While the player is in a car,\n"
               "its speed, gear and engine speed are reported each second. Steps:\n"
            << Scenario::Help()
            << "\nExit codes: 0 played to the end, 1 an expectation failed, 2 a bad command line\n"
               "or scenario line, 3 the save folder cannot be used (missing, not writable, or in\n"
               "use by another game), 4 some changes could not be written to the save (a full\n"
               "disk, say); this wins over 0 and 1. 5 the picture could not be written.\n";
}

// Reads the words from left to right and stops at the first mistake, leaving the reason in
// `error`; options already applied stay in `options`. Where a row simply assigns its field, the
// last of several uses wins.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] == std::string("-h") ? "--help" : argv[i];
    const auto& table = optionTable();
    auto option =
        std::find_if(table.begin(), table.end(), [&](const Option& o) { return arg == o.name; });
    if (option == table.end()) {
      error = "unknown option " + arg;
      return false;
    }
    const char* value = nullptr;
    // Without a word to take, the value is empty, not null. In "--car-sheet --upgrades engine=2"
    // the second word starts with '-', so it is left for the next turn of the loop.
    if (option->value && option->value[0] == '[') {
      // An optional value: the next word unless it is another option.
      value = i + 1 < argc && argv[i + 1][0] != '-' ? argv[++i] : "";
    } else if (option->value) {
      // A required value is taken whatever it looks like: "--script --log" names a file called
      // "--log" and does not switch the log on.
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    // An empty string is the row's way of saying that the value was accepted.
    error = option->apply(options, value);
    if (!error.empty()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Scenes and steps first: the help lists the steps and the scenario is read against them.
  content::RegisterGameContent();
  Options options;
  std::string error;
  // The whole line is parsed before help is looked at, so an unknown option after --help still
  // ends with the usage error.
  if (!parseOptions(argc, argv, options, error)) {
    std::cerr << "drivetown: " << error << " (see --help)\n";
    return Session::kUsageError;
  }
  if (options.help) {
    printHelp();
    return 0;
  }
  // The sheet returns before a scenario is read or a save opened, so --script, --replay and
  // --save-dir have no effect beside it.
  if (options.carSheet) return content::RunCarSheet(std::cout, *options.carSheet, options.upgrades);
  if (options.replay && options.script) {
    std::cerr << "drivetown: --replay and --script cannot be used together (see --help)\n";
    return Session::kUsageError;
  }
  Scenario scenario;
  // The scenario is parsed before Play opens the store, so a bad script or clip name ends here
  // without the save folder being opened.
  if (options.replay ? !ReplayScenario(*options.replay, scenario, error)
                     : !ReadScenario(options.script, scenario, error)) {
    std::cerr << "drivetown: " << error << '\n';
    return Session::kUsageError;
  }

  Session session;
  session.saveDir = options.saveDir.value_or(DefaultSaveDir());
  session.realtime = options.realtime;
  session.showLog = options.showLog;
  session.memory = options.memory;
  session.clock = options.clock;
  session.ads = options.ads;
  session.remoteConfig = options.remoteConfig;
  session.web = options.web;
  session.picture = options.picture;
  return session.Play(scenario);
}
