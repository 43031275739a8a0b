#pragma once

#include <array>
#include <functional>
#include <random>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Color.h"
#include "platform/ui/UI.h"

class TimerForSpin;

// The wheel's content: prizes in segment order, the spin's turns, time and easing, the rim
// light colours and the sounds. One per scene.
class FortuneWheelConfig : public engine::Component {
 public:
  std::vector<int> prizes;
  engine::Ref<audio::AudioClip> tingSound;
  int speedMultiplier = 5;
  int duration = 6;
  bool timedTurn = false;
  std::array<math::Color, 2> illuminatiDots = {math::Color{0.3f, 0.3f, 0.3f, 1},
                                               math::Color{1, 0.85f, 0.2f, 1}};
  std::function<float(float)> animationCurve = [](float t) { return 1 - (1 - t) * (1 - t); };
  engine::Ref<engine::GameObject> Audio;

  static FortuneWheelConfig* Instance() { return engine::Find<FortuneWheelConfig>(); }

  void Start() override;
  std::string GetValueFormated(int value) const;
};

// One segment of the wheel; its prize is the configuration's entry at its sibling position.
class WheelPart : public engine::Component {
 public:
  engine::Ref<ui::Image> spRend;
  engine::Ref<ui::Text> valueText;
  int myIndex = 0;

  void Start() override;
  // The pointer came over this segment.
  void OnPointerEnter();
};

// A light on the rim, showing one of the configuration's two colours.
class DotLight : public engine::Component {
 public:
  engine::Ref<ui::Image> image;
  int sprite = 0;  // 0 off, 1 on

  void show(int which, const std::array<math::Color, 2>& dots);
};

// A peg on the rim at `rimAngle` degrees of the wheel; the pointer ticks against it.
class DotForSound : public engine::Component {
 public:
  engine::Ref<ui::Image> spRend;
  float rimAngle = 0;

  void Awake() override;
  void OnPointerHit();
};

// The prize wheel: twelve stop positions, the prize of the segment the pointer entered last,
// a counter of everything won on it, and a rewarded double of each prize. A turn stores its prize
// when it starts, so a turn cut short (the panel closed, another spin, the game killed) is still
// paid: on close, when the next spin starts, or when the wheel is next made.
class FortuneWheel : public engine::Component {
 public:
  static constexpr const char* COINS_COUNT = "COINS_COUNT";
  // The prize of the turn in progress; absent once it is paid.
  static constexpr const char* UNPAID_PRIZE = "UnpaidSpinPrize";
  static constexpr int kStops = 12;
  static constexpr int kSoundSources = 5;

  engine::Ref<ui::Button> spinButton;
  engine::Ref<ui::Text> coinsText;
  engine::Ref<ui::Text> selectedText;
  engine::Ref<TimerForSpin> timer4Spin;
  engine::Ref<engine::GameObject> wheelToRotate;
  engine::Ref<engine::GameObject> wheelPartsParent;
  engine::Ref<engine::GameObject> lightsParent;
  engine::Ref<engine::GameObject> winParticles;
  engine::Ref<engine::GameObject> Audio;
  engine::Ref<engine::GameObject> obj;  // the double-prize offer

  bool spinning = false;
  int anglePerReward = 0;
  int anglePerLight = 0;
  int count = 0;
  std::array<math::Color, 2> dots;
  // Where the next spin stops, in [0, 12); random unless a test pins it.
  std::function<int()> targetToStopOn;

  // The wheel created last, open or not.
  static FortuneWheel* Instance() { return engine::FindIncludingDisabled<FortuneWheel>(); }
  // Pays a prize the last game left unpaid (it ended mid-turn) into the balance and the stored
  // counter. The wheel does it as it is made; the menu as it opens, before the wheel is shown.
  static void PayCutShortSpin();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  void StartSpin();
  // The free and rewarded spins: they start again from the current angle even mid-turn.
  void RestartSpin();
  void watch2X();
  void doubleCoin();
  void AnimateWheel(bool playAnim);
  void PlayHitClip();
  void spinbtnsound();
  void Exitbtnsound();

  int Coins() const { return coins_; }
  void setCoins(int value);
  int SelectedReward() const { return selectReward_; }
  void setSelectedReward(int value);
  int rewardCount() const;
  int lightCount() const { return static_cast<int>(lights_.size()); }

  // The wheel's z angle in degrees, unwrapped.
  float angle() const { return angle_; }
  // The segment under the pointer at `wheelAngle`, or -1 in a gap between segments.
  int segmentAt(float wheelAngle) const;
  // The SelectedReward a forward turn coming to rest at `wheelAngle` leaves, as the pointer sets
  // it: the sibling position of the segment it entered last; -1 without segments.
  int rewardStoppedAt(float wheelAngle) const;
  const std::vector<engine::Ref<WheelPart>>& parts() const { return parts_; }
  const std::vector<engine::Ref<DotForSound>>& pegs() const { return pegs_; }
  // The prize of the last spin that came to rest; 0 before any.
  int lastPrize() const { return lastPrize_; }
  // Turns that came to rest since the wheel was made.
  int turnsFinished() const { return turnsFinished_; }

 private:
  FortuneWheelConfig* config() const { return FortuneWheelConfig::Instance(); }
  int prize() const;
  // Pays the stored prize and forgets it, in one frame's writes; returns it (0 when none).
  int payStoredPrize();
  // The closed panel: a turn in progress ends where it was going, paid.
  void finishTurnNow();
  void setAngle(float degrees);
  void lightAll(int sprite);
  engine::Sequence Rotate(float seconds, float target);
  engine::Sequence CountTo(int from, int to);
  engine::Sequence WinSequence();
  engine::Sequence OfferSoon();
  engine::Sequence Standing(int a, int b);
  engine::Sequence Chaser(int from);

  int coins_ = 0;
  // The counter with every prize paid so far, some still to be counted in by a win sequence.
  int counterTarget_ = 0;
  int selectReward_ = 0;
  int lastPrize_ = 0;
  int turnsFinished_ = 0;
  float angle_ = 0;
  float turnTarget_ = 0;
  long spinFrame_ = -1;
  std::minstd_rand random_;
  std::vector<engine::Ref<WheelPart>> parts_;
  std::vector<engine::Ref<DotLight>> lights_;
  std::vector<engine::Ref<DotForSound>> pegs_;
  std::vector<engine::Ref<audio::AudioSource>> sources_;
};

// Stands where the pointer touches the rim. The menu has no 2D physics, so it reads the wheel's
// angle after each frame's turn: entering a segment and passing a peg are its trigger contacts.
class WheelPointer : public engine::Component {
 public:
  engine::Ref<FortuneWheel> wheel;

  void LateUpdate() override;

 private:
  float lastAngle_ = 0;
  int lastSegment_ = -1;
  bool seen_ = false;
};
