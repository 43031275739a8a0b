/*
 * Passes velocity, force and sleep calls on to the Bullet body that the World keeps for this
 * component. The body is looked up on every call, and it may be null: reads then return zero or
 * false and writes do nothing. Enabling and disabling add the component to the World and remove
 * it. The relative variants turn their vector into world axes and go through the world-axis
 * methods, which sort the four force modes into Bullet forces or impulses.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/World.h"

namespace physics {
namespace {

btRigidBody* bodyOf(const Rigidbody& rb) { return World::get().body(rb); }

// Torque that gives `alpha` (rad/s², world axes) to a body, through its principal inertia.
btVector3 torqueFor(const btRigidBody& body, btVector3 alpha) {
  btMatrix3x3 basis = body.getWorldTransform().getBasis();
  // Vector times matrix multiplies by the transpose, which for a rotation is its inverse.
  btVector3 local = alpha * basis;  // into body axes
  btVector3 inv = body.getInvInertiaDiagLocal();
  // Torque is acceleration over inverse inertia: 3 rad/s² at an inverse inertia of 0.5 takes 6
  // N·m. An inverse of 0 marks an axis that can't turn, so it gets no torque instead of a division
  // by zero.
  btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                   inv.z() > 0 ? local.z() / inv.z() : 0);
  return basis * scaled;
}

}  // namespace

void Rigidbody::OnEnable() { World::get().add(*this); }
void Rigidbody::OnDisable() { World::get().remove(*this); }

Vector3 Rigidbody::worldCenterOfMass() const { return transform().TransformPoint(centerOfMass); }

Vector3 Rigidbody::velocity() const {
  btRigidBody* b = bodyOf(*this);
  return b ? fromBt(b->getLinearVelocity()) : Vector3{};
}

void Rigidbody::setVelocity(Vector3 v) {
  if (btRigidBody* b = bodyOf(*this)) {
    b->setLinearVelocity(toBt(v));
    // Setting a velocity does not wake a sleeping body in Bullet, so it would stay put. A zero
    // velocity leaves it asleep.
    if (v.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::angularVelocity() const {
  btRigidBody* b = bodyOf(*this);
  return b ? fromBt(b->getAngularVelocity()) : Vector3{};
}

void Rigidbody::setAngularVelocity(Vector3 w) {
  if (btRigidBody* b = bodyOf(*this)) {
    b->setAngularVelocity(toBt(w));
    if (w.sqrMagnitude() > 0) b->activate(true);
  }
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
  btRigidBody* b = bodyOf(*this);
  if (!b) return {};
  // Bullet wants the offset from the centre of mass, in world axes, and adds the spin's share,
  // angular velocity x offset, to the linear velocity.
  return fromBt(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition()));
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Aimed at the centre of mass so that the push has no lever arm and adds no spin.
  AddForceAtPosition(force, worldCenterOfMass(), mode);
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
  AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
  btRigidBody* b = bodyOf(*this);
  // Returning before activate keeps a zero force from waking the body.
  if (!b || isKinematic || force.sqrMagnitude() == 0) return;
  btVector3 f = toBt(force);
  btVector3 r = toBt(worldPoint) - b->getCenterOfMassPosition();
  // Bullet stores the inverse mass, 0 for a body that can't be moved; m is then 0 and the
  // mass-independent modes add nothing.
  float m = b->getInvMass() > 0 ? 1 / b->getInvMass() : 0;
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->applyForce(f, r);
      break;
    case ForceMode::Acceleration:
      // Times mass, so Bullet's division by mass cancels: 2 m/s² on 1200 kg becomes 2400 N.
      b->applyForce(f * m, r);
      break;
    case ForceMode::Impulse:
      // An impulse changes the velocity at once, while applyForce adds up until the step.
      b->applyImpulse(f, r);
      break;
    case ForceMode::VelocityChange:
      b->applyImpulse(f * m, r);
      break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  btRigidBody* b = bodyOf(*this);
  if (!b || isKinematic || torque.sqrMagnitude() == 0) return;
  btVector3 t = toBt(torque);
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->applyTorque(t);
      break;
    case ForceMode::Acceleration:
      b->applyTorque(torqueFor(*b, t));
      break;
    case ForceMode::Impulse:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VelocityChange:
      // The same scaling serves here, with a change in rad/s in place of rad/s², giving an angular
      // impulse.
      b->applyTorqueImpulse(torqueFor(*b, t));
      break;
  }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
  AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::Sleep() {
  if (btRigidBody* b = bodyOf(*this)) {
    // Velocities are cleared first, or the body would carry on with its old motion when woken.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = bodyOf(*this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = bodyOf(*this);
  return b && !b->isActive();
}

}  // namespace physics
