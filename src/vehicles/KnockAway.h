#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

// Knocks tagged bodies away on contact and removes them a little later.
class AddRig : public engine::Component {
 public:
  std::vector<std::string> targetTags;
  float hitForce = 0;
  float DestryTimer = 0;

  bool IsTargetTag(const std::string& tag) const;
  void OnCollisionEnter(physics::Collision& collision) override;
  void OnTriggerEnter(physics::Collider& other) override;

 private:
  void hit(engine::GameObject& other);
};
