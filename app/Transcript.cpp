#include "Transcript.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "audio/Music.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"
#include "platform/ui/UI.h"
#include "shell/Hooks.h"

void Transcript::attach() {
  analytics::Analytics::setObserver([this](const analytics::AnalyticsEvent& e) {
    std::string line = "analytics " + e.name;
    if (e.parameter) line += " (" + *e.parameter + " = " + std::to_string(e.value) + ")";
    say(line);
  });
  hooks::setTrace([this](const std::string& call) { say(call); });
  engine::SceneManager::sceneLoaded.add<&Transcript::onSceneLoaded>(this);
}

void Transcript::detach() {
  analytics::Analytics::setObserver(nullptr);
  hooks::setTrace(nullptr);
  engine::SceneManager::sceneLoaded.remove<&Transcript::onSceneLoaded>(this);
}

void Transcript::say(const std::string& line) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%8.2fs] ", engine::Time::realtimeSinceStartup());
  out_ << stamp << line << '\n';
  for (Follower* f : followers_) f->line(line);
}

void Transcript::observe() {
  ++frame_;
  observeScene();
  observeLabels();
  observeButtons();
  observeBars();
  observeVolume();
  observeOpened();
  observeMusic();
  observeLog();
  for (Follower* f : followers_) f->frame();
}

// The engine log as the game wrote it, whether or not its output was switched off.
void Transcript::observeLog() {
  std::size_t written = engine::Debug::written();
  if (!showLog_) {
    logSeen_ = written;
    return;
  }
  const auto& history = engine::Debug::history();
  std::size_t fresh = std::min(written - logSeen_, history.size());
  for (std::size_t i = history.size() - fresh; i < history.size(); ++i) {
    say("log " + history[i].text);
  }
  logSeen_ = written;
}

void Transcript::observeScene() {
  const std::string& name = engine::SceneManager::GetActiveScene().name();
  if (name == scene_) return;
  scene_ = name;
  labels_.clear();
  barsFull_.clear();
  buttons_.clear();
  say("scene " + name + " opens");
}

namespace {

// The names in `map` not seen in `frame`, taken out of it, in name order.
template <class Map, class SeenAt>
std::vector<std::string> takeUnseen(Map& map, unsigned frame, SeenAt seenAt) {
  std::vector<std::string> gone;
  for (auto it = map.begin(); it != map.end();) {
    if (seenAt(it->second) == frame) {
      ++it;
    } else {
      gone.push_back(it->first);
      it = map.erase(it);
    }
  }
  std::sort(gone.begin(), gone.end());
  return gone;
}

}  // namespace

// A label that keeps changing (a speed read-out) is reported at most once a second.
void Transcript::observeLabels() {
  float now = engine::Time::realtimeSinceStartup();
  for (ui::Text* label : engine::All<ui::Text>()) {
    const std::string& name = label->gameObject().name;
    auto [it, fresh] = labels_.try_emplace(name);
    Shown& shown = it->second;
    shown.seen = frame_;
    bool changed = fresh || label->text != shown.reported;
    if (!changed || (!fresh && now - shown.reportedAt < 1.0f)) continue;
    shown.reported = label->text;
    shown.reportedAt = now;
    say("shows " + name + ": \"" + shown.reported + "\"");
  }
  for (const std::string& name :
       takeUnseen(labels_, frame_, [](const Shown& shown) { return shown.seen; })) {
    say("hides " + name);
  }
}

void Transcript::observeButtons() {
  std::vector<std::string> appeared;
  for (ui::Button* button : engine::All<ui::Button>()) {
    if (!button->isActiveAndEnabled()) continue;
    auto [it, fresh] = buttons_.try_emplace(button->gameObject().name, frame_);
    it->second = frame_;
    if (fresh) appeared.push_back(it->first);
  }
  std::sort(appeared.begin(), appeared.end());
  for (const std::string& name : appeared) say("button " + name + " shown");
  for (const std::string& name : takeUnseen(buttons_, frame_, [](unsigned seen) { return seen; })) {
    say("button " + name + " hidden");
  }
}

// A bar is reported when it fills up, and counts as full until it has visibly drained: a fuel
// gauge that the gas station tops up every physics step, while every frame burns a trace, dips
// by a few millionths on frames without a step, which no player sees.
void Transcript::observeBars() {
  constexpr float kVisiblyDrained = 0.99f;
  for (ui::Image* bar : engine::All<ui::Image>()) {
    bool& full = barsFull_[bar->gameObject().name];
    if (!full && bar->fillAmount >= 1.0f) say("bar " + bar->gameObject().name + " is full");
    if (bar->fillAmount >= 1.0f) full = true;
    if (bar->fillAmount < kVisiblyDrained) full = false;
  }
}

void Transcript::observeOpened() {
  const auto& opened = engine::Application::openedURLs();
  for (std::size_t i = std::min(openedSeen_, opened.size()); i < opened.size(); ++i) {
    say("open " + opened[i]);
  }
  openedSeen_ = opened.size();
}

// The soundtrack's piece and its own volume, as a player hears them change. The line is made
// only when the piece or its volume moved: making it every frame cost a fifth of the look.
void Transcript::observeMusic() {
  VL_SoundtrackManager* soundtrack = VL_SoundtrackManager::Instance.get();
  audio::AudioSource* source = soundtrack ? soundtrack->SoundtrackSource() : nullptr;
  const bool playing = source && source->clip && source->isPlaying();
  if (playing == musicPlaying_ &&
      (!playing || (source->volume == musicVolume_ && source->clip->name == musicClip_))) {
    return;
  }
  musicPlaying_ = playing;
  if (playing) {
    musicVolume_ = source->volume;
    musicClip_ = source->clip->name;
  }
  const std::string music =
      playing ? musicClip_ + " at " + engine::FormatFixed(musicVolume_, 2) : "";
  if (music == music_) return;
  music_ = music;
  say(music.empty() ? "music stops" : "music " + music);
}

void Transcript::observeVolume() {
  float volume = audio::AudioListener::volume();
  if (volume == volume_) return;
  volume_ = volume;
  say("master volume " + engine::FormatFixed(volume, 2));
}
