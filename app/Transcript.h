#pragma once

#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

// The readable report of a run: what the player would notice, stamped with simulated time.
class Transcript {
 public:
  explicit Transcript(std::ostream& out, bool showLog) : out_(out), showLog_(showLog) {}

  // Hears every line the transcript says and every frame it looks at, to draw or record the run.
  class Follower {
   public:
    virtual void line(const std::string& /*text*/) {}
    virtual void frame() {}

   protected:
    ~Follower() = default;
  };
  void follow(Follower& follower) { followers_.push_back(&follower); }

  // Hooks itself to analytics and the advert trace.
  void attach();
  void detach();

  // Looks at the screen after a frame and reports what changed.
  void observe();
  void say(const std::string& line);
  void onSceneLoaded() { observeScene(); }

 private:
  void observeScene();
  void observeLabels();
  void observeButtons();
  void observeBars();
  void observeVolume();
  void observeOpened();
  void observeMusic();
  void observeLog();

  std::ostream& out_;
  std::string scene_;
  // Every frame marks what it sees, so nothing is rebuilt while the screen stays the same.
  unsigned frame_ = 0;
  struct Shown {
    std::string reported;
    float reportedAt = -1;
    unsigned seen = 0;  // the last frame it was on the screen
  };
  std::unordered_map<std::string, Shown> labels_;  // shown labels by object name
  std::unordered_map<std::string, bool> barsFull_;
  std::unordered_map<std::string, unsigned> buttons_;  // shown buttons by name: the frame last seen
  float volume_ = -1;
  std::size_t openedSeen_ = 0;
  std::string music_;  // as last reported
  bool musicPlaying_ = false;
  float musicVolume_ = 0;
  std::string musicClip_;
  bool showLog_;
  std::size_t logSeen_ = 0;
  std::vector<Follower*> followers_;
};
