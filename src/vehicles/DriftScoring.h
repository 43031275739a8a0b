#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UI.h"
#include "platform/ui/ValueControls.h"
#include "platform/vehicle/CarController.h"

// On every driveable car: scores sideways slides. A drift pays after `driftTime` seconds of
// sliding, grows a multiplier with its points, and is banked once the slide timer falls back
// below `driftTime`; a hard side impact wipes the running points.
class VL_PlayerManager : public engine::Component {
 public:
  static constexpr float kSlidingSlip = 0.35f;   // rear-left tyre's sideways slip
  static constexpr float kTimerHeadroom = 1.5f;  // seconds the timer holds beyond driftTime
  static constexpr float kSteeringHelp = 1.25f;
  static constexpr float kCrashShake = 0.007f;
  static constexpr float kCrashVolume = 0.75f;
  static constexpr float kSilentWipe = 10;  // running points wiped without the crash sound

  bool driftingNow = false;
  bool canScore = true;
  float totalDriftPoints = 0;
  float currentDriftPoints = 0;
  float currentDriftCoins = 0;
  float totalDriftCoins = 0;
  int currentMP = 1;
  float totalDriftTime = 0;
  float totalDriftDistance = 0;  // metres slid while scoring
  float newdistance = 0;         // kilometres driven

  static inline engine::StaticEventOf<VL_PlayerManager&> OnDriftScoreAchieved;

  // What the race has banked in one car, carried into the next car the player gets into.
  struct Banked {
    float points = 0, coins = 0, distance = 0;
  };
  Banked banked() const { return {totalDriftPoints, totalDriftCoins, totalDriftDistance}; }
  void addBanked(const Banked& b) {
    totalDriftPoints += b.points;
    totalDriftCoins += b.coins;
    totalDriftDistance += b.distance;
  }

  float SubTotalPoints() const { return totalDriftPoints + currentDriftPoints; }
  float SubTotalCoins() const { return totalDriftCoins + currentDriftCoins; }
  vehicle::CarController* CarController() const { return _carController.get(); }

  // The multiplier a running drift of `points` reaches; 0 where it keeps the one it has.
  static int MultiplierStep(float points);
  // One frame of scoring, `slidingNow` read from the rear tyre.
  void Score(float dt, bool slidingNow);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(physics::Collision& collision) override;

 private:
  void settleOnGround();
  bool rearSliding() const;
  float impact(const physics::Collision& collision) const;
  void playCrashSound();

  engine::Ref<vehicle::CarController> _carController;
  math::Vector3 previousPosition;
  math::Vector3 lastPosition;
  std::minstd_rand random_;  // picks the crash clip
};

class VL_GameplayManager;

// The drift HUD on the player canvas: the running drift, the banked totals and the race's end.
class VL_UICanvasManager : public engine::Component {
 public:
  static VL_UICanvasManager* Instance() { return engine::Find<VL_UICanvasManager>(); }

  engine::Ref<engine::GameObject> canvas;
  engine::Ref<VL_PlayerManager> player;
  engine::Ref<engine::GameObject> gamePlayPanel;
  engine::Ref<engine::GameObject> gameOverPanel;
  engine::Ref<engine::GameObject> optionsPanel;
  engine::Ref<engine::GameObject> currentPointsPanel;
  engine::Ref<engine::GameObject> totalPointsPanel;
  engine::Ref<engine::GameObject> _DriftPoints;
  engine::Ref<ui::Text> currentPoints;
  engine::Ref<ui::Text> currentCoins;
  engine::Ref<ui::Text> currentMP;
  engine::Ref<ui::Text> countDown;
  engine::Ref<ui::Text> distance;
  std::vector<engine::Ref<ui::Text>> totalPointsText;
  std::vector<engine::Ref<ui::Text>> totalAwardText;
  std::vector<engine::Ref<ui::Text>> totalDriftDistanceText;
  engine::Ref<ui::Slider> comboSlider;

  // "mm:ss:hh" of a race timer; empty for -1 (no timer).
  static std::string TimerText(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void Restart();
  void Quit();

 private:
  void playerSpawned(VL_PlayerManager& p) { player = &p; }
  void driftBanked(VL_PlayerManager& p);
  void raceFinished(VL_PlayerManager& p);
  void racePaused(bool paused);
  void raceStarted();
};
