#include "platform/physics/Collider.h"

#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

namespace physics {

Rigidbody* Collider::attachedRigidbody() const {
  for (engine::GameObject* o = &gameObject(); o; o = o->parentObject()) {
    for (Rigidbody* rb : o->GetComponents<Rigidbody>()) {
      if (rb->enabled()) return rb;
    }
  }
  return nullptr;
}

void Collider::OnEnable() { World::get().add(*this); }
void Collider::OnDisable() { World::get().remove(*this); }

}  // namespace physics
