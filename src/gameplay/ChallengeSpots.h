#pragma once

#include <string>
#include <vector>

#include "gameplay/Collaborators.h"
#include "gameplay/PhoneCall.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"

class gameManager;
class missionLoadingPanel;

// The challenge spots of the open world. Driving into one rings the offer dialog; taking the
// offer moves the car to the challenge and starts it through the level hub.

// One bar of a stunt course. A start bar rings the offer, a coin bar pays on every pass and a
// finish bar ends the level.
class triggerBar : public engine::Component, public OfferedChallenge {
 public:
  static constexpr int kCoinBarPay = 1000;
  static constexpr int kTallyCoins = 5;
  static constexpr int kTallyPoints = 2;

  engine::Ref<engine::GameObject> particle;      // coin-burst template
  engine::Ref<engine::GameObject> parentObject;  // screen parent of the burst
  bool coinGet = false;
  bool stunt = false;  // the finish bar
  bool starting = false;
  engine::Ref<phoneCallManager> phoneCall;
  std::string challengeName;
  engine::Ref<engine::GameObject> challengeObj;  // the course a start bar opens
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<engine::GameObject> LevelIndicator;

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(physics::Collider& other) override;

  void readyToGo();
  void accept() override;

 private:
  void payCoin();

  // The coin bursts this bar made; they go when the bar is hidden with its course.
  std::vector<engine::Ref<engine::GameObject>> bursts;
};

// A drift zone: rings the offer with the drift icon; taking it opens the zone's level, puts the
// car in drift trim and hides the traffic.
class driftLevels : public engine::Component, public OfferedChallenge {
 public:
  engine::Ref<engine::GameObject> levelObject;
  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<engine::GameObject> LevelIndicator;
  engine::Ref<phoneCallManager> phoneCall;
  std::string challengeName;
  engine::Ref<engine::GameObject> player;
  engine::Ref<missionLoadingPanel> newPlayer;

  void OnTriggerEnter(physics::Collider& other) override;
  void readyToGo();
  void accept() override;
  void decline() override;
};

// One mega-ramp level: its object, where the car starts it and where a time-over puts it back.
struct megaRampLevels {
  engine::Ref<engine::GameObject> level;
  engine::Ref<engine::GameObject> levelSpawnPoint;
  engine::Ref<engine::GameObject> completeSpawnPoint;
  int ID = 0;
};

// The scene's mega-ramp levels. From the ring of a mega-ramp spot on, the car is damped in the
// air so its long jumps stay on the course.
class megaStuntManager : public engine::Component, public MegaRampLevels {
 public:
  static inline engine::Registered<megaStuntManager> instance;
  static constexpr float kGroundDrag = 0.01f;
  static constexpr float kAirDrag = 1.5f;

  std::vector<megaRampLevels> allLevels;
  engine::Ref<phoneCallManager> callPanel;
  std::string challengeName;
  engine::Ref<engine::GameObject> player;
  std::vector<engine::Ref<engine::GameObject>> disableObjects;
  int ID = 0;
  bool megaRampStart = false;

  void Update() override;

  // The ring was declined: no damping, as before it.
  void stopRamp();
  // The level is done: the car goes back to where the level returns it and the open world is
  // as it was before the level opened.
  void leaveLevel();

  physics::Rigidbody* playerCarBody() override;
  void clearRampStarted() override { megaRampStart = false; }
  engine::GameObject* completionSpawnPoint() override;
  engine::GameObject* currentLevel() override;
  std::vector<engine::GameObject*> hiddenObjects() override;

 private:
  const megaRampLevels* current() const;
};

// A mega-ramp spot: rings the offer for the level `ID`; the spot stays in place when taken.
class megaRampDetector : public engine::Component, public OfferedChallenge {
 public:
  static constexpr int kRampCarLayer = 11;

  int ID = 0;

  void OnTriggerEnter(physics::Collider& other) override;
  void readyToGo();
  void accept() override { readyToGo(); }
  void decline() override;
};

// The finish of a mega-ramp level: shows the result, pays nothing, and ends the level.
class megaRampENd : public engine::Component {
 public:
  static constexpr float kPanelDelay = 3;

  int points = 0;
  int coins = 0;
  engine::Ref<ui::Text> totalPoints;
  engine::Ref<ui::Text> totalCoins;
  engine::Ref<engine::GameObject> levelComplete;

  void OnTriggerEnter(physics::Collider& other) override;
};

// A speed camera: every pass is captured; fast enough pays both balances and slows time down,
// too slow shows the speed in the warning colour.
class cameraDetector : public engine::Component {
 public:
  static constexpr int kCapturePay = 1000;
  static constexpr float kSlowMotion = 0.2f;

  int speed = 100;                  // km/h
  std::vector<math::Color> colors;  // [0] colours the too-slow text
  engine::Ref<gameManager> manager;

  void OnTriggerEnter(physics::Collider& other) override;

 private:
  void captured(int kmh);
  void tooSlow(int kmh);
};

// A gold pickup counts once toward the gold tally; a star pickup works on every pass and
// calls the police fine panel when the city has one.
class getGold : public engine::Component {
 public:
  bool isStar = false;
  engine::Ref<audio::AudioSource> coinSound;

  void OnTriggerEnter(physics::Collider& other) override;

 private:
  void collectGold();

  bool taken = false;
};

// Whether any wheel of `car`'s controller touches the ground (false without a controller).
bool OnTheGround(const engine::GameObject& car);

// The speed of `car` in km/h, from its rigid body (0 without one).
float CarKmh(const engine::GameObject& car);

// Moves `car` (its rigid body when it has one, so the physics follows) to `point`, at rest.
void PlaceCar(engine::GameObject& car, const engine::GameObject& point);
