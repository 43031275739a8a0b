#pragma once

#include <string>
#include <vector>

#include "gameplay/Collaborators.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"

class controllerCollision;
class controllerDetection;

// The story missions of a gameplay scene: offered on an objective panel, accepted or rejected,
// optionally timed, ended by completion or by the countdown running out.

struct MissionData {
  engine::Ref<engine::GameObject> MissionObject;  // route, targets and finish; shown while it runs
  engine::Ref<engine::GameObject> SpawnPoint;
  engine::Ref<engine::GameObject> IconToActivate;  // optional
  std::string Objectives;                          // empty: no objective panel
  bool IsTimeBased = false;
  int Minutes = 0;
  int Seconds = 0;
  bool IsRewardBased = false;
  int CoinReward = 0;
  bool IsDrift = false;

  float duration() const { return static_cast<float>(Seconds + Minutes * 60); }
};

// The mission screen objects.
struct GameDialogues {
  engine::Ref<engine::GameObject> MissionCompleteText;
  engine::Ref<engine::GameObject> MissionComplete;
  engine::Ref<engine::GameObject> MissionFailedText;
  engine::Ref<engine::GameObject> MissionFailed;
  engine::Ref<engine::GameObject> LoadingScreen;
  engine::Ref<engine::GameObject> Timer;
  engine::Ref<engine::GameObject> ObjectivePanel;  // the offer
  engine::Ref<engine::GameObject> MissionCompleteRewardCoinsObj;
  engine::Ref<engine::GameObject> DoubleRewardBtn;
  engine::Ref<engine::GameObject> MissionInitialization;
  engine::Ref<ui::Text> MissionCompleteReward;
  engine::Ref<ui::Text> TimerText;  // the running countdown
  engine::Ref<ui::Text> ObjectiveText;
  engine::Ref<ui::Text> CoinRewardText;
  engine::Ref<ui::Text> timerText;  // the offer's seconds
};

// One per scene: a second one destroys its own object. The mission index lives in memory only,
// so every scene load starts at mission 0.
class MissionManager : public engine::Component, public MissionCountdown {
 public:
  static inline engine::Registered<MissionManager> Instance;
  static constexpr float kRedFrom = 15;    // seconds left from which the countdown is red
  static constexpr float kResultWait = 2;  // scaled seconds before the result panel
  static constexpr int kOfferSeconds = 6;  // what the offer's label reads

  GameDialogues GameElements;
  std::vector<MissionData> Missions;  // in play order
  engine::Ref<ui::Button> AcceptButton;
  engine::Ref<ui::Button> RejectButton;
  engine::Ref<ui::Button> NextMissionButton;
  engine::Ref<controllerDetection> detector;
  engine::Ref<engine::GameObject> trafficCars;  // optional
  engine::Ref<engine::GameObject> civilians;    // optional

  int currentMissionIndex = 0;
  bool isTimerEnabled = false;
  bool timerPaused = false;  // the player has paused the game: the countdown holds
  float missionTime = 0;
  bool missionConcluded = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  // The frame after the application comes back spans the whole absence; it must not count.
  void OnApplicationPause(bool paused) override;
  void holdCountdown(bool held) override { timerPaused = held; }
  bool countdownHeld() const override { return timerPaused; }

  void CallitOnEnable();
  void OnAcceptMission();
  void OnRejectMission();
  void OnNextMission();
  void CompleteMission();
  void ActivateMission(int missionIndex);

  // Offered, running, completed or failed; idle while none of these.
  std::string state() const;
  // The car the player drives now; null on foot.
  engine::GameObject* myCar() const;
  const MissionData* currentMission() const;

 private:
  bool failed = false;         // how the concluded mission ended
  bool skipNextStep_ = false;  // the application has just come back

  void setUpMission(int index);
  void failMission();
  void writeCountdown();
  void showStreets(bool shown);
  void setCarBehavior(int behavior);
  void showExitButton(bool shown);
  void logMission(const char* event) const;
  void writeRewards();
  controllerCollision* currentCarEntry() const;
  bool getIntoCurrentCar();
  engine::Sequence resultDialog(engine::Ref<engine::GameObject> text,
                                engine::Ref<engine::GameObject> panel);
};
