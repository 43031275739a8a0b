#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/ui/UI.h"

class controllerDetection;

// Cars handed to the player outside the garage: one dropped on the road ahead, or a showcase car
// given for watching a video.

// Drops a car from its templates a few metres in front of the player. One for the whole run: the
// first one made keeps the part and later copies destroy themselves.
class NewCarSpawnerManager : public engine::Component {
 public:
  static constexpr float kProbeLift = 10;       // metres above the point ahead
  static constexpr float kProbeReach = 100;     // metres the ground probe looks down
  static constexpr float kCrowdedRadius = 10;   // metres: other things this close push the car on
  static constexpr float kCrowdedStep = 7;      // metres it is pushed along the player's forward
  static constexpr float kCarClearance = 1.5f;  // metres free around the car's middle

  static NewCarSpawnerManager* Instance() { return engine::Find<NewCarSpawnerManager>(); }

  std::vector<engine::Ref<engine::GameObject>> carPrefabs;  // 9 to 12: the special cars
  engine::Ref<engine::GameObject> myPlayer;  // whose position and facing place the car
  std::uint32_t groundLayer = 0;
  float spawnDistance = 10;
  float heightAboveGround = 2;  // the height the car is made at, whatever the ground's
  engine::Ref<engine::GameObject> deliveredCar;  // the car dropped last

  void Awake() override;

  // Shows a video whose reward pays nothing and drops the car without waiting for it. Whether a
  // car was made.
  bool SpawnCarPrefab(int carIndex);
  // Whether a car dropped now would find a sound spot.
  bool CanDeliver() const { return spawnPoint().has_value(); }
  void OffPanel();
  void Garage();

 private:
  bool deliver(const engine::GameObject* prefab);
  std::optional<math::Vector3> spawnPoint() const;
};

// The special-car offer: a panel that gives one showcase car for a video, by exchanging the car
// the player drives or by having the spawner drop a special car.
class LuxyCars : public engine::Component {
 public:
  static constexpr int kFirstSpecial = 9;
  static constexpr int kLastSpecial = 12;
  static constexpr float kAdTimerAfterOffer = 60;

  struct Car {
    engine::Ref<engine::GameObject> carObject;        // the driveable template
    engine::Ref<engine::GameObject> carObjectforEnv;  // its parked template, with an entry trigger
    std::string carImages;                            // the picture's name
    std::string carName;
  };

  std::vector<Car> cars;
  engine::Ref<engine::GameObject> myCar;  // the special car the player drives, if any
  engine::Ref<ui::Text> carNameText;
  engine::Ref<ui::Image> carImage;
  engine::Ref<controllerDetection> replaceCar;
  engine::Ref<NewCarSpawnerManager> onVantorPlayer;

  void OnEnable() override;

  void SpawnCar();
  void cancel();
  void newCarSpawn();

  int offered() const { return currentCarIndex; }
  int nextSpecial() const { return specialCarIndex; }

 private:
  bool exchange();
  bool drop();
  void advanceSpecial();

  int currentCarIndex = 0;
  int specialCarIndex = kFirstSpecial;
};

// The on-foot delivery button: asks the spawner for one car, then rests for `cooldown` seconds of
// game time so a run of taps does not bury the road in cars.
class carDeliveryButton : public engine::Component {
 public:
  engine::Ref<ui::Button> button;
  int carIndex = 0;
  float cooldown = 30;

  void Deliver();
};
