/*
 * Strikes a living target at a fixed pace while it is in reach, and leaves the walking to the
 * object's NavAgent, which it can only switch on and off.
 */
#include "platform/character/AICharacter.h"

#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"

namespace character {

Health* AIMotor::health() const { return GetComponent<Health>(); }

void AIMotor::SetControllerEnabled(bool enabled) {
  if (auto* agent = GetComponent<NavAgent>()) agent->setEnabled(enabled);
}

bool AIMotor::controllerEnabled() const {
  auto* agent = GetComponent<NavAgent>();
  return agent && agent->enabled();
}

void AIMotor::ResetRagdoll() { transform().setRotation(math::Quaternion::identity()); }

void AIMotor::Update() {
  Health* own = health();
  if (!target || !own || own->dead() || target->dead()) return;
  if (!target->gameObject().activeInHierarchy()) return;
  const float distance =
      math::Vector3::Distance(transform().position(), target->transform().position());
  const float now = engine::Time::time();
  if (distance > attackRange || now < nextAttack_) return;
  // Counted from this hit rather than from when it fell due, so time spent out of range never
  // saves up several hits.
  nextAttack_ = now + attackInterval;
  target->TakeDamage(attackDamage);
}

}  // namespace character
