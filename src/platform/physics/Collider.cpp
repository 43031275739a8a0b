#include "platform/physics/Collider.h"

#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

namespace physics {

Rigidbody* Collider::attachedRigidbody() const {
  for (engine::GameObject* o = &gameObject(); o; o = o->parentObject()) {
    for (const auto& c : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb && rb->enabled() && rb->alive()) return rb;
    }
  }
  return nullptr;
}

void Collider::setTrigger(bool trigger) {
  isTrigger_ = trigger;
  changed();
}

void Collider::setCenter(Vector3 center) {
  center_ = center;
  changed();
}

void Collider::setShape(ShapeSpec shape) {
  shape_ = shape;
  changed();
}

// Only a collider in the world has Bullet objects to rebuild; others are built when enabled.
void Collider::changed() {
  if (isActiveAndEnabled()) World::get().changed(*this);
}

void Collider::OnEnable() { World::get().add(*this); }
void Collider::OnDisable() { World::get().remove(*this); }

}  // namespace physics
