#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UI.h"

// The pop-up for missing coins, rewards and notices: one panel per kind, closed by itself after
// kCloseAfter seconds of game time.
class VL_InfoDisplayer : public engine::Component {
 public:
  enum class InfoType { NotEnoughMoney = 0, Rewarded = 1, Info = 2 };
  static constexpr float kCloseAfter = 3;

  static VL_InfoDisplayer* Instance() { return engine::Find<VL_InfoDisplayer>(); }

  engine::Ref<engine::GameObject> notEnoughMoney;
  engine::Ref<engine::GameObject> reward;
  engine::Ref<engine::GameObject> info;
  engine::Ref<ui::Text> notEnoughMoneyDescText;
  engine::Ref<ui::Text> rewardDescText;
  engine::Ref<ui::Text> infoDescText;

  // The title is not shown; the screens pass one for the record.
  void ShowInfo(const std::string& title, const std::string& description, InfoType type);
  void CloseInfo();
  // Closes every panel after kCloseAfter seconds; a later call restarts the wait.
  void CloseInfoDelayed();
};

// Hides its object `time` seconds of game time after each enable.
class DisableAfterTime : public engine::Component {
 public:
  float time = 1;

  void OnEnable() override;
  void OnDisable() override;
};

// Fills its image from empty each time it is shown, in real time.
class ImageFillBar : public engine::Component {
 public:
  float fillSpeed = 0.2f;  // per second
  engine::Ref<ui::Image> image;

  void OnEnable() override;
  void Update() override;
};

// Fades its group in over about a second each time it is shown.
class VL_UIFade : public engine::Component {
 public:
  engine::Ref<ui::CanvasGroup> canvasGroup;

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Sequence fading();
};

// The toast line: one for the whole run, kept across scene loads (a later copy destroys itself
// before its first frame); a message shows for kShowFor seconds of game time.
class VL_UIInformer : public engine::Component {
 public:
  static constexpr float kShowFor = 2;

  static VL_UIInformer* Instance() { return engine::Find<VL_UIInformer>(); }

  engine::Ref<ui::Text> infoText;
  engine::Ref<ui::Animator> animator;

  void Start() override;

  void Info(const std::string& info);
};
