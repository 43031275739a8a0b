#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"

// The police helicopter: it flies beside its target, or ahead of it, at a smoothed height with
// a hover bob, turned to the target's heading.
class HeliChase : public engine::Component {
 public:
  engine::Ref<engine::GameObject> ChaseTarget;
  bool front = false;  // ahead of the target rather than beside it
  float followSpeed = 5;
  float forwardDistance = 2;
  float distanceFromPlayer = 2;
  float upwardDistance = 1;
  float rotationSpeed = 5;
  float hoverAmplitude = 0.5f;
  float hoverFrequency = 1;  // radians per second
  float yPositionSmoothTime = 0.3f;

  void FixedUpdate() override;

 private:
  float currentYPosition = 0;
  float yPositionVelocity = 0;
};

// Lays a copy of its spike strip at the roadside on a cycle: while the camera is beyond
// `distanceForLOD` a copy stays for 5 seconds, then the spawner waits `timer` seconds and looks
// again. Near the camera (or with `optimization` off) a cycle only waits.
class PoliceSpikeSpawner : public engine::Component {
 public:
  static constexpr float kShownSeconds = 5;

  engine::Ref<engine::GameObject> spike;
  engine::Ref<engine::GameObject> spikeSpawnPoint;
  float timer = 5;
  bool optimization = true;
  float distanceForLOD = 100;

  void Start() override;
  void OnDisable() override;
  // The copy lying on the road now, if any.
  engine::GameObject* shownSpike() const { return copy_.get(); }

 private:
  engine::Sequence cycle();

  engine::Ref<engine::GameObject> copy_;
  engine::Ref<engine::GameObject> spikeParent_;
};

// On a spike strip: a car that crosses it gets burst tyres and one hit on its wear bar.
class SpikeStrip : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override;
};

// A car's burst tyres: its wheels keep `gripShare` of their grip and the body drags, so the car
// slides in corners and cannot reach its old speed until it is repaired.
class BurstTyres : public engine::Component {
 public:
  static constexpr float kGripShare = 0.4f;
  static constexpr float kDrag = 0.08f;  // per second, on the body

  void Burst();
  void Repair();
  bool burst() const { return burst_; }

 private:
  struct Kept {
    engine::Ref<physics::WheelCollider> wheel;
    float forward, sideways;
  };
  std::vector<Kept> kept_;
  float drag_ = 0;
  bool burst_ = false;
};

class PoliceStarsManage;

// Catches the player: while wanted, a car boxed in by `boxedBy` shown pursuit cars within
// `boxRadius` and held below `stillKmh` for `holdSeconds` starts the busted sequence.
class PoliceArrest : public engine::Component {
 public:
  engine::Ref<PoliceStarsManage> police;
  int boxedBy = 2;
  float boxRadius = 9;  // metres
  float stillKmh = 8;
  float holdSeconds = 6;

  void FixedUpdate() override;
  bool arrested() const { return arrested_; }

 private:
  int pursuersWithin(math::Vector3 at) const;

  float held_ = 0;
  bool arrested_ = false;
};

// On a pursuit car: each time it runs into the player's car the wear bar takes a hit.
class PursuitContact : public engine::Component {
 public:
  void OnCollisionEnter(physics::Collision& collision) override;
};
