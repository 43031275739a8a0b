#pragma once

#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UI.h"

class StartView;

// Two pastimes outside the missions: a street race against a traffic car, and a dog that
// follows the walking player and fetches a ball.

class OnlineModeLevelComplete;

// On a traffic car: the template of the opponent made in its place when it races.
class SpawnAiCar : public engine::Component {
 public:
  engine::Ref<engine::GameObject> aiCar;
};

// One race: where both cars start, the route's arrows, the finish and the opponent's waypoints.
struct raceCar {
  engine::Ref<engine::GameObject> myCarSpawnPoint;
  engine::Ref<engine::GameObject> trigerCarSpawnpoint;
  engine::Ref<engine::GameObject> directionalArrows;
  engine::Ref<OnlineModeLevelComplete> levelCom;
  engine::Ref<engine::GameObject> wayPoints;
};

// The race manager: offers a race against the traffic car that challenged the player, counts it
// down and runs the races in turn.
class OnlineMode : public engine::Component {
 public:
  static constexpr float kCountdown = 6;  // scaled seconds the cars stand still

  static inline engine::Registered<OnlineMode> InstanceManager;

  std::vector<raceCar> cars;
  engine::Ref<engine::GameObject> myCar;
  engine::Ref<engine::GameObject> trafficCar;
  engine::Ref<engine::GameObject> racePanel;
  engine::Ref<ui::Button> yesButton;
  engine::Ref<ui::Button> noButton;
  bool raceRequested = false;
  engine::Ref<engine::GameObject> trafficContainer;
  engine::Ref<StartView> callMyNumber;
  engine::Ref<engine::GameObject> instantiatedAiCar;
  raceCar currentRaceCar;
  int currentRaceIndex = 0;

  void Start() override;
  void Update() override;

  void startRace();
  void declineRace();
  void letsStart();
  void levelend();
  // Between the start and the end of a race.
  bool racing() const { return running_; }

 private:
  void placeMyCar(const raceCar& race);
  void spawnOpponent(const raceCar& race);

  bool running_ = false;
};

// A race's finish: who crossed first decides the panel.
class OnlineModeLevelComplete : public engine::Component {
 public:
  static constexpr float kBrakingDrag = 8;

  engine::Ref<engine::GameObject> missionComplete;
  engine::Ref<engine::GameObject> missionFail;
  float initialDrag = 0;

  void OnTriggerEnter(physics::Collider& other) override;
  void HandleMissionEnd();
  // A new race at this finish: the opponent has not arrived yet.
  void resetArrival() { aiCarTriggered = false; }
  bool opponentArrived() const { return aiCarTriggered; }

 private:
  bool aiCarTriggered = false;
};

// The pet dog: follows the walking player, runs after a thrown ball and brings itself back.
class dogController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  engine::Ref<ui::Animator> playerAnim;
  float distanceFromPlayer = 2;
  float forwardDistance = 2;
  float upwardDistance = 1;
  float walkSpeedThreshold = 1;
  float followSpeed = 5;
  float fetchSpeed = 10;
  float returnSpeed = 5;
  engine::Ref<ui::Animator> dogAnimator;
  engine::Ref<engine::GameObject> ballPrefab;
  engine::Ref<audio::AudioSource> dogSound;
  bool adShow = false;

  enum class Mode { Follow, Fetch, Return };
  Mode mode() const;
  engine::GameObject* thrownBall() const { return ball.get(); }

  void OnEnable() override;
  void FixedUpdate() override;
  void ballThrowing();

 private:
  void follow(float dt);
  void fetch(float dt);
  void comeBack(float dt);
  void animate(bool running, bool walking);
  engine::Sequence Throw();

  engine::Ref<engine::GameObject> ball;
  bool isFollowingPlayer = true;
  bool isFetchingBall = false;
  bool nextBall = false;
  bool collected_ = false;  // the dog has the ball in its mouth on the way back
};
