/*
 * Brings the remote values in at start-up and decides whether to offer an update. Start launches a
 * coroutine that waits for a network and for the defaults, then begins a fetch; a second coroutine
 * waits on that task, activates the values if the last fetch succeeded, and only then reads them
 * into the public fields and compares versions.
 */
#include "ads/RemoteConfig.h"

#include <charconv>
#include <cmath>

#include "ads/AdmobEvents.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/remoteconfig/RemoteConfig.h"
#include "shell/Hooks.h"

using remote_config::RemoteConfig;

namespace {

// The lambda holds its own shared_ptr, so the task stays alive while a coroutine polls it, even if
// the caller drops its handle.
engine::WaitUntil finished(const std::shared_ptr<remote_config::Task>& task) {
  return engine::WaitUntil{[task] { return task->IsCompleted(); }};
}

// The whole text must be one plain decimal. "1.25" passes; "1.2.3" stops at the second dot with
// ptr short of end, "1e5" stops at the e, and an empty text or "inf" is refused too.
bool decimal(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, std::chars_format::fixed);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

void VersionManager::Start() {
  engine::DontDestroyOnLoad(&gameObject());
  StartCoroutine(configure());
}

engine::Sequence VersionManager::configure() {
  RemoteConfig& config = RemoteConfig::get();
  while (!config.internetReachable()) {
    Logging::Log("No internet connection, waiting...");
    co_await engine::WaitForSeconds{5};
  }
  Logging::Log("Internet connection available.");
  co_await finished(config.SetDefaultsAsync({}));
  Logging::Log("RemoteConfig configured and ready!");
  FetchDataAsync();
}

std::shared_ptr<remote_config::Task> VersionManager::FetchDataAsync() {
  Logging::Log("Fetching data...");
  auto fetch = RemoteConfig::get().FetchAsync(0);
  StartCoroutine(fetchFinished(fetch));
  return fetch;
}

engine::Sequence VersionManager::fetchFinished(std::shared_ptr<remote_config::Task> fetch) {
  co_await finished(fetch);
  if (fetch->IsCanceled()) {
    Logging::Log("Fetch canceled.");
  } else if (fetch->IsFaulted()) {
    Logging::Log("Fetch encountered an error.");
  } else {
    Logging::Log("Fetch completed successfully!");
  }
  RemoteConfig& config = RemoteConfig::get();
  const remote_config::ConfigInfo& info = config.Info();
  // The outcome goes by the config's last fetch status; the task flags above only choose a log
  // line.
  switch (info.lastFetchStatus) {
    case remote_config::LastFetchStatus::Success:
      co_await finished(config.ActivateAsync());
      Logging::Log("Remote data loaded and ready (last fetch time " + config.Info().fetchTime +
                   ").");
      showFetchData();
      break;
    case remote_config::LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == remote_config::FetchFailureReason::Throttled) {
        Logging::Log("Fetch throttled until " + info.throttledEndTime);
      } else if (info.lastFetchFailureReason == remote_config::FetchFailureReason::Error) {
        Logging::Log("Fetch failed for unknown reason");
      }
      break;
    case remote_config::LastFetchStatus::Pending:
      Logging::Log("Latest Fetch call still pending.");
      break;
  }
}

void VersionManager::showFetchData() {
  RemoteConfig& config = RemoteConfig::get();
  isVersionCheckEnable = config.GetValue(versionCheckConfigKey).BooleanValue();
  const remote_config::ConfigValue live = config.GetValue(liveVersionKey);
  liveVersionNumber = live.DoubleValue();
  if (!live.text.empty() && !live.IsNumber()) {
    engine::Debug::LogWarning("remote " + liveVersionKey + " \"" + live.text +
                              "\" is not a number; read as 0");
  }
  currentVersionNumber = engine::Application::version();
  double current = 0;
  // A version such as "1.2.3" ends the check here, after the public fields have been filled.
  if (!decimal(currentVersionNumber, current)) {
    engine::Debug::LogWarning("version \"" + currentVersionNumber +
                              "\" is not a decimal number; no update check");
    return;
  }
  // Strictly greater: live 1.3 against 1.2 opens the dialog, equal versions do not. Both sides are
  // decimals, so 1.10 counts as 1.1.
  if (isVersionCheckEnable && liveVersionNumber > current && updateDialogueBox) {
    updateDialogueBox->SetActive(true);
    hooks::Trace("update dialog shown");
  }
}

void VersionManager::applicationLink() { engine::Application::OpenURL(gameLink); }
