#include "platform/engine/Application.h"

#include <algorithm>
#include <string_view>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

struct AppState {
  bool quitting = false;
  std::vector<std::string> urls;
  int memoryMegabytes = 4096;
  std::string version = "1.5";
};

AppState& app() {
  static AppState s;
  return s;
}

}  // namespace

void Application::Quit() {
  if (!app().quitting) Debug::Log("Application quit requested");
  app().quitting = true;
}

bool Application::isQuitting() { return app().quitting; }

namespace {

// Only web pages and the store's own pages are handed on; anything else (file:, javascript:,
// intent:, a command) could name a local file or program.
bool isOpenable(const std::string& url) {
  const bool clean =
      std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  for (std::string_view scheme : {"https://", "http://", "market://"}) {
    if (url.rfind(scheme, 0) == 0) return clean && url.size() > scheme.size();
  }
  return false;
}

}  // namespace

void Application::OpenURL(const std::string& url) {
  if (url.empty()) return;  // nothing to open, and nothing refused
  if (!isOpenable(url)) {
    Debug::LogError("refusing to open \"" + url + "\": only https, http and market links open");
    return;
  }
  app().urls.push_back(url);
  Debug::Log("Open URL (not opened on this platform): " + url);
}

const std::vector<std::string>& Application::openedURLs() { return app().urls; }
const std::string& Application::version() { return app().version; }
void Application::setVersion(std::string version) { app().version = std::move(version); }
int Application::systemMemorySize() { return app().memoryMegabytes; }
void Application::setSystemMemorySize(int megabytes) { app().memoryMegabytes = megabytes; }

void Application::Pause(bool paused) {
  // The components are gathered before the first is told, because a handler may create or destroy
  // objects during the walk. The references are tested again below to skip those destroyed by an
  // earlier handler.
  std::vector<Ref<Component>> targets;
  ForEachLoadedObject(
      [&](GameObject& o) {
        for (const auto& c : o.components()) targets.emplace_back(c.get());
      },
      false);
  for (auto& c : targets) {
    if (c) c->OnApplicationPause(paused);
  }
}

namespace {
// The device's memory and the game's version are settings of the run, not of one play.
const ResetHook reset([] {
  AppState fresh;
  fresh.memoryMegabytes = app().memoryMegabytes;
  fresh.version = std::move(app().version);
  app() = std::move(fresh);
});
}  // namespace

}  // namespace engine
