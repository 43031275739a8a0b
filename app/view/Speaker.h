#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Transcript.h"

// Plays what the game reports as heard through SDL2's audio: the clips as sounds generated
// here, the engine sounds synthesised from their revolutions and load. Without an audio device
// it stays silent after one line.
namespace view {

class Speaker final : public Transcript::Follower {
 public:
  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  void frame() override;

  // One sound as the mixer plays it, with what it has played so far.
  struct Voice {
    std::shared_ptr<const std::vector<float>> samples;  // none for an engine
    double position = 0;                                // in samples
    bool loop = false;
    float pitch = 1;
    float left = 0, right = 0;  // gains
    float rpm = 0, load = 0;    // an engine's
    double phase = 0;
    float noise = 0;
    float lowPass = 0, highPass = 0;  // cut-offs in Hz, 0 for none
    float lowState = 0, highState = 0, highLast = 0;
  };

 private:
  static void callback(void* self, Uint8* stream, int bytes);
  void mix(float* out, int frames);
  std::shared_ptr<const std::vector<float>> clip(const std::string& name, float seconds);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 48000;
  std::mutex mutex_;
  std::map<std::uintptr_t, Voice> voices_;  // the callback's, under the mutex
  std::map<std::string, std::shared_ptr<const std::vector<float>>> clips_;  // main thread only
};

}  // namespace view
