/*
 * Holds the application's quit flag, the accepted addresses and the memory setting in one state,
 * and passes pause changes on to components. Quitting is only a request here: the flag stays set
 * until a reset for others to poll.
 */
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

// Only web addresses are handed on; anything else could name a local file or program.
bool isWebAddress(const std::string& url) {
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  // Spaces and control characters are refused. The unsigned type matters: as signed values, bytes
  // from 0x80 up would be negative and be refused as well.
  bool clean =
      std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
  return web && clean && url.size() > std::string_view("https://").size();
}

}  // namespace

void Application::OpenURL(const std::string& url) {
  if (!isWebAddress(url)) {
    Debug::LogError("refusing to open \"" + url + "\": not a web address");
    return;
  }
  app().urls.push_back(url);
  Debug::Log("Open URL (not opened on this platform): " + url);
}

const std::vector<std::string>& Application::openedURLs() { return app().urls; }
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
// The device's memory is a setting of the run, not of one play.
const ResetHook reset([] {
  int memory = app().memoryMegabytes;
  app() = AppState{};
  app().memoryMegabytes = memory;
});
}  // namespace

}  // namespace engine
