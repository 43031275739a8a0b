#pragma once

#include <string>
#include <vector>

#include "gameplay/PhoneCall.h"
#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"

class gameManager;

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

// The speed of `car` in km/h, from its rigid body (0 without one).
float CarKmh(const engine::GameObject& car);

// Moves `car` (its rigid body when it has one, so the physics follows) to `point`, at rest.
void PlaceCar(engine::GameObject& car, const engine::GameObject& point);
