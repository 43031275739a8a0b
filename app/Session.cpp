/*
 * Plays a scenario against one save folder and turns the outcome into an exit code; the free
 * functions beside it pick the default folder and the scenario's text. Play works through
 * process-wide hooks: it opens the store, installs it, attaches a transcript and configures the
 * simulated services before the first scene loads. The store and the transcript are locals that
 * those hooks point into, so both are unhooked before a run returns.
 */
#include "Session.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "NavMeshes.h"
#include "Picture.h"
#include "content/Content.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/Records.h"
#include "platform/web/Web.h"

namespace fs = std::filesystem;

int Session::Play(Scenario& scenario) const {
  KeepBakedNavMeshes();
  if (clock) engine::Clock::set(*clock);
  std::optional<store::PreferenceStore> prefs;
  try {
    prefs.emplace(saveDir);
  } catch (const store::StoreError& e) {
    std::cerr << program << ": cannot use the save folder " << saveDir << ": " << e.what() << '\n';
    return kSaveError;
  }
  store::Prefs::Install(&*prefs);
  analytics::Analytics::setLogFile(saveDir / "analytics.jsonl");
  if (memory > 0) engine::Application::setSystemMemorySize(memory);

  Transcript transcript(std::cout, showLog);
  picture::Recorder recorder;
  if (picture) transcript.follow(recorder);
  for (Transcript::Follower* f : followers) transcript.follow(*f);
  transcript.attach();
  transcript.say("save folder " + saveDir.string());
  ads_sdk::Sdks::configure(ads);
  remote_config::RemoteConfig::configure(remoteConfig);
  web::setServer(web);
  engine::SceneManager::LoadScene("Splash");
  int result = scenario.Run(transcript, realtime);
  transcript.say(result == Scenario::kPassed ? "done" : "stopped");
  if (afterRun) afterRun();
  if (picture) {
    std::string error;
    if (recorder.Write(*picture, error)) {
      transcript.say("picture of the run in " + picture->string());
    } else {
      std::cerr << program << ": " << error << '\n';
      // A failed drawing replaces the result but does not return, because the save still has to be
      // written; an incomplete save then wins over it.
      result = kPictureError;
    }
  }
  // The observers set by attach hold a pointer to this local transcript, so they must be gone
  // before it is destroyed.
  transcript.detach();

  engine::Engine::get().Reset();
  // The store stays installed through the engine reset, so a preference written during the
  // teardown is still there to be saved here.
  prefs->Save();
  store::Prefs::Install(nullptr);
  // The log may be off by now, so the loss is said here, whatever it said during play.
  if (const std::string unsaved = prefs->Unsaved(); !unsaved.empty()) {
    std::cerr << program << ": the save is incomplete: " << unsaved << '\n';
    return kSaveIncomplete;
  }
  return result;
}

fs::path DefaultSaveDir() {
  // A variable that is set but empty counts as unset, so an empty XDG_DATA_HOME falls through to
  // HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return fs::path(xdg) / "drivetown";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / ".local" / "share" / "drivetown";
  }
  return fs::current_path() / "drivetown-save";
}

// At most the clip's ten minutes.
bool ReplayScenario(const std::string& clip, Scenario& scenario, std::string& error) {
  if (!vehicle::RecordLibrary::ValidName(clip)) {
    error =
        "--replay takes a clip's name (letters, digits and _-.() and space), not '" + clip + "'";
    return false;
  }
  return scenario.Parse(
      "load-scene Gameplay_1\nwait-until-shown CountGO! 15\nwait 1\nreplay-clip \"" + clip +
          "\"\nwait-until-replayed 660\n",
      "replay", error);
}

// A directory, a device or a pipe is refused before it is read, and a file that grows while
// read is cut short and refused by the parser.
bool ReadScenario(const std::optional<fs::path>& script, Scenario& scenario, std::string& error) {
  if (!script) return scenario.Parse(content::kTourScript, "tour", error);
  const fs::path& file = *script;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    error = "cannot read scenario " + file.string() + ": no such file";
    return false;
  }
  if (!fs::is_regular_file(status)) {
    error = "cannot read scenario " + file.string() + ": " +
            (fs::is_directory(status) ? "it is a folder" : "it is not a regular file");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read scenario " + file.string();
    return false;
  }
  // One byte over the limit: a file of exactly kMaxBytes is read whole, while a larger one arrives
  // as kMaxBytes + 1 bytes and shows itself as too long.
  std::string text(Scenario::kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount gives the bytes that really arrived; a shorter file ends the read early, and the unused
  // zero bytes must not reach the parser.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return scenario.Parse(text, file.string(), error);
}
