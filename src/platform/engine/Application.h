#pragma once

#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  static void Quit();
  static bool isQuitting();

  // Opens https, http and market (the store's pages) links; refuses any other with a line and
  // skips an empty one. Headless: the address is recorded and logged, never opened.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();

  // The version text the store knows the game by; a setting on this platform.
  static const std::string& version();
  static void setVersion(std::string version);

  // Device memory in megabytes; a setting on this platform.
  static int systemMemorySize();
  static void setSystemMemorySize(int megabytes);

  // Tells every component of the loaded scenes that the application paused or resumed.
  static void Pause(bool paused);
};

}  // namespace engine
