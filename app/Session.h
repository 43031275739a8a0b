#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Scenario.h"
#include "Transcript.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Clock.h"
#include "platform/remoteconfig/RemoteConfig.h"

// One play of the game, the same for every front end: the save opened, the transcript watching,
// the scenario played from the splash, the save written back.
struct Session {
  enum ExitCode { kUsageError = 2, kSaveError = 3, kSaveIncomplete = 4, kPictureError = 5 };

  const char* program = "drivetown";  // how errors name the program
  std::filesystem::path saveDir;
  bool realtime = false;
  bool showLog = false;
  int memory = 0;
  std::optional<engine::Clock::Setting> clock;
  ads_sdk::Profile ads;
  remote_config::Profile remoteConfig;
  std::string web;  // the game's web server; empty for the built-in catalogue
  std::optional<std::filesystem::path> picture;  // where to draw the run when it ends
  std::vector<Transcript::Follower*> followers;
  std::function<void()> afterRun;  // while the last frame's objects still exist

  // Plays the scenario and returns the exit code.
  int Play(Scenario& scenario) const;
};

// $XDG_DATA_HOME/drivetown, else ~/.local/share/drivetown.
std::filesystem::path DefaultSaveDir();

// The city, then the stored clip on a car of its model until it has played out; false with the
// reason when `clip` is not a clip's name.
bool ReplayScenario(const std::string& clip, Scenario& scenario, std::string& error);

// The tour without a file; else the file, which must be a regular file of at most
// Scenario::kMaxBytes.
bool ReadScenario(const std::optional<std::filesystem::path>& file, Scenario& scenario,
                  std::string& error);
