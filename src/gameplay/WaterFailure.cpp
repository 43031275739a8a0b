/*
 * Turns a fall into water into a failed level and gets the driver out of a sinking car. The
 * failure trigger sets the failed flag, plays the sound and switches on the water filters at once,
 * then leaves the panel and the log event to a coroutine one second later. collisionObj carries
 * the fallen object to that coroutine, which silences its car audio.
 */
#include "gameplay/WaterFailure.h"

#include "gameplay/GameControllers.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Hooks.h"

using engine::GameObject;

namespace {

void sink(physics::Rigidbody* body) {
  if (body) body->drag = 0.8f;  // slowly, so the player sees it go under
}

}  // namespace

void failedLevel::OnTriggerEnter(physics::Collider& other) {
  GameObject& object = other.gameObject();
  // Both branches set oneTime, so this one runs only while nothing has failed yet.
  if (waterEffect::IsPlayerCar(object) && !oneTime) {
    startFailure();
    collisionObj = &object;
    StartCoroutine(DelayedFailure());
    oneTime = true;
    sink(object.GetComponentInParent<physics::Rigidbody>());
  } else if (object.CompareTag("Player")) {
    // The walking character may fall in again after climbing out; each fall fails anew.
    startFailure();
    if (object.GetComponent<waterEffect>()) collisionObj = &object;
    StartCoroutine(DelayedFailure());
    oneTime = true;
    sink(object.GetComponent<physics::Rigidbody>());
  }
}

void failedLevel::startFailure() {
  gameManager* hub = gameManager::instance.get();
  if (hub) hub->levelFailed = true;
  if (waterSound) waterSound->Play();
  // Without a manager the sound has still played; only the filters need the manager.
  if (!hub) return;
  if (auto& filter = hub->_inWaterEffect._waterEffect) filter->setEnabled(true);
  if (auto& filter = hub->_inWaterEffect._waterColor) filter->setEnabled(true);
}

engine::Sequence failedLevel::DelayedFailure() {
  co_await engine::WaitForSeconds{1};
  if (collisionObj) {
    auto* marker = collisionObj->GetComponent<waterEffect>();
    if (marker && marker->_CarAudio) marker->_CarAudio->gameObject().SetActive(false);
  }
  if (failedPanel) failedPanel->SetActive(true);
  hooks::LogEvent("EnterWater_Failed");
}

void controllerCollision::OnTriggerEnter(physics::Collider& other) {
  if (!other.CompareTag("Water")) return;
  GameManager* manager = GameManager::instance.get();
  if (manager && manager->_controllerDetection) manager->_controllerDetection->getOutBtn();
  // Switched off after the driver is out, so a second touch of water cannot repeat the exit while
  // the car waits to be destroyed.
  gameObject().SetActive(false);
  engine::Transform* car = transform().parent();
  if (!car) {
    engine::Debug::LogError("controllerCollision on " + gameObject().name +
                            " has no car above it to remove.");
    return;
  }
  engine::Destroy(&car->gameObject(), 10);
}
