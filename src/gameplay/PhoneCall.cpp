/*
 * Carries an offer from ring to answer. ring shows the dialog and stores the spot, Update counts
 * down, and missionDone or missionCancel passes the answer to that spot. Both set flag, which
 * stops the countdown.
 */
#include "gameplay/PhoneCall.h"

#include "gameplay/GameControllers.h"
#include "platform/engine/Time.h"
#include "shell/Hooks.h"

void phoneCallManager::OnEnable() {
  count = kOfferSeconds;
  writeSeconds(static_cast<int>(kOfferSeconds));
  flag = false;
}

void phoneCallManager::writeSeconds(int seconds) {
  if (timerText) timerText->text = std::to_string(seconds) + " seconds";
}

void phoneCallManager::Update() {
  if (flag) return;
  if (count <= 0) {
    missionDone();
    return;
  }
  // The cast drops the fraction: 5.98 reads 5, and a last step to -0.01 reads 0. The offer is
  // accepted on the following Update.
  value = static_cast<int>(count - engine::Time::deltaTime());
  count -= engine::Time::deltaTime();
  writeSeconds(value);
}

void phoneCallManager::ring(engine::GameObject& spot, const std::string& name, bool drift) {
  // Activating the hidden dialog runs OnEnable, which restarts the count and clears the last
  // answer.
  gameObject().SetActive(true);
  if (challengeName) challengeName->text = name;
  triggerObject = &spot;
  if (driftMode) driftMode->SetActive(drift);
  if (stuntMode) stuntMode->SetActive(!drift);
}

OfferedChallenge* phoneCallManager::spot() const {
  return triggerObject ? triggerObject->GetComponent<OfferedChallenge>() : nullptr;
}

void phoneCallManager::missionDone() {
  // Set before accept runs, so answered() is already true for the spot's code.
  flag = true;
  if (gameManager* hub = gameManager::instance.get()) hub->MissionCom();
  if (OfferedChallenge* offered = spot()) offered->accept();
  gameObject().SetActive(false);
  hooks::Click();
}

void phoneCallManager::missionCancel() {
  hooks::Click();
  flag = true;
  if (OfferedChallenge* offered = spot()) offered->decline();
  gameObject().SetActive(false);
  hooks::StandardInterstitialRequest();
}
