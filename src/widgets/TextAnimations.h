#pragma once

#include <random>
#include <string>
#include <string_view>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Messages.h"
#include "platform/math/Color.h"
#include "platform/ui/UI.h"

// A label that flashes, recolours and shakes when its text changes (a balance going down turns
// red). Changes in the first second of the game are the screen filling in and never animate.
class VL_AnimateTextOnChange : public engine::Component {
 public:
  static constexpr float kSettleTime = 1;

  bool changeColorOnChange = false;
  bool changeColorToRedOnLowerValue = false;
  bool permanent = false;  // keep the changed colour
  bool shake = false;
  bool shakeOnEnable = false;
  bool shakeOnColorChange = false;
  float damageTime = 0.1f;  // seconds a shake lasts
  float shakeRange = 20;
  math::Color color = math::Color::white();

  void Awake() override;
  void Start() override;
  void Update() override;

  void Shake();

 private:
  engine::Sequence shaking();
  void remember();

  engine::Ref<ui::Text> label_;
  engine::Ref<ui::Animation> animation_;
  math::Color defaultColor_;
  math::Color previousColor_;
  std::string previousText_;
  math::Vector3 homePosition_;
  math::Quaternion homeRotation_;
  std::minstd_rand random_;
};

class VL_CountAnimation;

// A button or row that slides in from off screen with a sound, after the slide it waits for.
// Its anchored position is its transform's local x and y.
class VL_ButtonSlideAnimation : public engine::Component, public engine::MessageReceiver {
 public:
  enum class SlideFrom { Left = 0, Right = 1, Top = 2, Buttom = 3 };
  static constexpr float kArrived = 0.05f;

  SlideFrom slideFrom = SlideFrom::Left;
  float speed = 5000;  // units per second of real time
  bool actWhenEnabled = false;
  bool playSound = true;
  bool actNow = false;
  bool endedAnimation = false;
  engine::Ref<VL_ButtonSlideAnimation> playWhenThisEnds;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnMessage(std::string_view name) override;

  void Animate() { actNow = true; }

 private:
  void moveOffScreen();
  void arrive();

  math::Vector2 home_;
  engine::Ref<audio::AudioSource> slideSound_;
};

// A number that counts up from 0 to what its label read, in real time, once its slide arrives.
class VL_CountAnimation : public engine::Component, public engine::MessageReceiver {
 public:
  static constexpr float kPerSecond = 15000;

  std::string originalText;
  float originalValue = 0;
  float targetValue = 0;
  bool actNow = false;
  bool endedAnimation = false;

  void Awake() override;
  void Update() override;
  void OnMessage(std::string_view name) override;

  // Reads the label as the number to count up to and starts over from 0.
  void GetNumber();
  void Count() { actNow = true; }

 private:
  engine::Ref<ui::Text> label_;
};
