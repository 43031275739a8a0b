#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Transcript.h"
#include "World.h"

// The window on the game: after every frame it draws the world and the UI; live, it also
// turns keys and the mouse into the player's controls.
namespace view {

class Window final : public Transcript::Follower {
 public:
  // Throws std::runtime_error when there is no display or no OpenGL 3.3.
  Window(int width, int height, bool live);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // When set, the frame at that simulated time (or the last, if the run ends first) is written
  // as a PNG and the run stops.
  void ShootAt(std::filesystem::path file, std::optional<double> seconds);
  // A short film from the simulated time `from`: every `every`th frame as DIR/frame-NNNN.png,
  // then the run stops after `frames`.
  void Film(std::filesystem::path dir, int frames, int every, double from);
  // Writes the screenshot if it is still due; false with the reason when it cannot be written.
  bool Finish(std::string& error);

  void frame() override;
  double averageDrawMilliseconds() const;

 private:
  void handleEvents();
  void handleKey(SDL_Keycode key, bool down);
  void draw();
  bool shoot(std::string& error);
  bool writePng(const std::filesystem::path& file, std::string& error);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<WorldRenderer> world_;
  bool live_;
  std::filesystem::path shotFile_;
  bool shooting_ = false;
  std::optional<double> shotAt_;  // none: the last frame
  bool shot_ = false;
  std::string shotError_;
  std::filesystem::path filmDir_;
  int filmFrames_ = 0, filmEvery_ = 0, filmed_ = 0;
  double filmFrom_ = 0;
  double drawSeconds_ = 0;
  long long frames_ = 0;
  Uint64 fpsSince_ = 0;
  int fpsFrames_ = 0;
  float fps_ = 0;
};

}  // namespace view
