#pragma once

#include <string>
#include <vector>

namespace engine {

class Application {
 public:
  static void Quit();
  static bool isQuitting();

  // Headless: the address is recorded and logged, never opened.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();

  // Device memory in megabytes; a setting on this platform.
  static int systemMemorySize();
  static void setSystemMemorySize(int megabytes);

  // Tells every component of the loaded scenes that the application paused or resumed.
  static void Pause(bool paused);
};

}  // namespace engine
