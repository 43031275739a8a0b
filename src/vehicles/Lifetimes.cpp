/*
 * Removes objects by two routes: a countdown in Update that ends in destruction, and a coroutine
 * started on enabling that deactivates.
 */
#include "vehicles/Lifetimes.h"

#include "platform/engine/Time.h"

using engine::Sequence;
using engine::WaitForSeconds;

void checkActive::Update() {
  if (!countStart) return;
  count -= engine::Time::deltaTime();
  if (count <= 0) engine::Destroy(&gameObject());
}

void enableFalse::OnEnable() { StartCoroutine(HideLater()); }

Sequence enableFalse::HideLater() {
  co_await WaitForSeconds{2};
  gameObject().SetActive(false);
}
