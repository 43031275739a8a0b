#include "platform/character/AICharacter.h"

#include <algorithm>

#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace character {

void AIMotor::TakeDamage(float amount) {
  if (isDead) return;
  currentHealth = std::max(0.0f, currentHealth - amount);
  if (currentHealth <= 0) Die();
}

void AIMotor::AddHealth(float amount) {
  currentHealth = std::min(maxHealth, currentHealth + amount);
  if (currentHealth > 0) isDead = false;
}

void AIMotor::Die() {
  if (isDead) return;
  isDead = true;
  currentHealth = 0;
  SetControllerEnabled(false);
  transform().setRotation(math::Quaternion::Euler({-90, 0, 0}));
  if (onDead) onDead(gameObject());
}

void AIMotor::SetControllerEnabled(bool enabled) {
  if (auto* agent = GetComponent<NavAgent>()) agent->setEnabled(enabled);
}

bool AIMotor::controllerEnabled() const {
  auto* agent = GetComponent<NavAgent>();
  return agent && agent->enabled();
}

void AIMotor::ResetRagdoll() { transform().setRotation(math::Quaternion::identity()); }

void AIMotor::OnTriggerEnter(physics::Collider& other) {
  if (RunsOver(other, killSpeed)) TakeDamage(currentHealth);
}

}  // namespace character
