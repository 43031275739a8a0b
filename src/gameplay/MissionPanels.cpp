/*
 * Fills the panel's bar frame by frame and calls the subclass steps in order: OnLate once,
 * WhileLate on each late frame, then OnFull just before the panel hides itself. The loading panel
 * uses them to free the car it froze, the ending panel to swap its banner for an interstitial
 * request.
 */
#include "gameplay/MissionPanels.h"

#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "shell/GameplayStart.h"
#include "shell/Hooks.h"

namespace {

void setKinematic(physics::Rigidbody* body, bool kinematic) {
  if (body) body->isKinematic = kinematic;
}

}  // namespace

// ---- MissionBarPanel ----

void MissionBarPanel::OnEnable() {
  if (map) map->SetActive(false);
}

void MissionBarPanel::Start() {
  if (fillBar) fillBar->fillAmount = 0;
  oneTime = false;
}

void MissionBarPanel::Update() {
  if (!fillBar) return;
  if (fillBar->fillAmount >= 1) {
    OnFull();
    if (map) map->SetActive(true);
    gameObject().SetActive(false);
    return;
  }
  // At 0.25 per second the bar reaches 0.85 after 3.4 s. Fullness is tested on the next frame, so
  // even a long frame that jumps past 1 runs the late steps before OnFull.
  fillBar->fillAmount += engine::Time::deltaTime() * 0.25f;
  if (fillBar->fillAmount < 0.85f) return;
  if (!oneTime) {
    oneTime = true;
    OnLate();
  }
  WhileLate();
}

// ---- missionLoadingPanel ----

void missionLoadingPanel::Start() {
  MissionBarPanel::Start();
  // `player` must be set before the first Start, or no car is frozen.
  if (player) setKinematic(player->GetComponent<physics::Rigidbody>(), true);
}

void missionLoadingPanel::OnLate() { hooks::StandardInterstitialRequest(); }

// The car the panel froze is the one let go: the city has more cars than the player's (the one
// parked at the start), and the first one found may be another.
void missionLoadingPanel::WhileLate() {
  if (player) {
    setKinematic(player->GetComponent<physics::Rigidbody>(), false);
  } else if (auto* car = engine::Find<vehicle::CarController>()) {
    setKinematic(car->Rigid(), false);
  }
}

void missionLoadingPanel::OnFull() {
  if (StartView::instance) StartView::instance->call();
}

// ---- MissionEnding ----

void MissionEnding::Start() {
  hooks::WithHandler("ShowMediumBanner(TopRight)",
                     [](Handler& h) { h.ShowMediumBanner(AdPosition::TopRight); });
  // The override replaces the base Start, so it must be called to empty the bar.
  MissionBarPanel::Start();
}

void MissionEnding::OnLate() {
  hooks::WithHandler("HideMediumBannerEvent", [](Handler& h) { h.HideMediumBannerEvent(); });
  hooks::StandardInterstitialRequest();
}
