#pragma once

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"

// Scenes named through an enumeration; the value's text is the scene loaded.
enum class Scenes {
  Splash = 0,
  MainMenu = 1,
  PlayerSelection = 2,
  ModeSelection = 3,
  Gameplay_1 = 4,
  Gameplay_2 = 5,
  Gameplay_3 = 6
};
std::string ToString(Scenes scene);

// Writes the target under "fakeScene" and passes through the loading scene.
void LoadThroughLoadingScene(const std::string& target);

// A timed progress bar: filling, then late (at 85 %, a one-shot step), then done (full, one
// scene load). Frame time drives it, so a paused time scale stops it.
class FillingBar : public engine::Component {
 public:
  engine::Ref<ui::Image> fillBar;

  void Update() override;

 protected:
  explicit FillingBar(float fillPerSecond) : fillPerSecond_(fillPerSecond) {}
  virtual void OnLate() = 0;
  virtual void OnFull() = 0;

 private:
  float fillPerSecond_;
  bool oneTime = false;
  bool single = false;
};

// The splash bar: 10 seconds, adverts asked for at 85 %, then the next scene directly.
class SplashPanel : public FillingBar {
 public:
  SplashPanel() : FillingBar(0.1f) {}
  Scenes NextScene = Scenes::MainMenu;

  void Awake() override;
  void Start() override;

 private:
  void OnLate() override;
  void OnFull() override;
};

// The loading scene's bar: about 6.7 seconds, then the scene named by "fakeScene".
class fakeLoadingScreen : public FillingBar {
 public:
  fakeLoadingScreen() : FillingBar(0.15f) {}
  engine::Ref<engine::GameObject> adIsLoading;

  void Start() override;

 private:
  void OnLate() override;
  void OnFull() override;
};

// A loading panel inside a menu scene: loads asynchronously and waits for the continue button.
class LoadScene : public engine::Component {
 public:
  static inline std::string SceneName;
  engine::Ref<ui::Image> loadingslider;
  engine::Ref<engine::GameObject> ContinueButton;
  engine::Ref<engine::GameObject> Loadingtext;

  void Start() override;
  void ContinueLoadScene();

 private:
  engine::Sequence LoadAsync();
  std::shared_ptr<engine::AsyncOperation> asyncLoad;
};
