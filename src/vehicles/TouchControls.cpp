/*
 * Turns touch presses into an input value between 0 and 1, and fades button labels on hover.
 * Pointer events only set flags; each frame Update runs the boost step first, since it decides
 * isPressing, and then ramps the value. On the boost button, NosCheck marks a boost in progress
 * and countDecreased, while true, lets the next boost take a charge.
 */
#include "vehicles/TouchControls.h"

#include <algorithm>
#include <string>

#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Hooks.h"
#include "vehicles/Dashboard.h"

namespace {

vehicle::VehicleCamera* chaseCamera() {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  return registry ? registry->activePlayerCamera.get() : nullptr;
}

void setCounter(const engine::Ref<ui::Text>& counter, std::string text) {
  if (counter) counter->text = std::move(text);
}

math::Color lerp(math::Color a, math::Color b, float t) {
  return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t),
          math::Lerp(a.a, b.a, t)};
}

}  // namespace

void MOTX_UIController::Awake() { button = GetComponent<ui::Button>(); }

void MOTX_UIController::OnEnable() {
  isPressing = false;
  input = 0;
}

void MOTX_UIController::OnDisable() {
  isPressing = false;
  input = 0;
}

void MOTX_UIController::OnPointerDown(const ui::PointerEventData&) {
  // One press latches the boost, which then runs from Update without the finger. Pressing again
  // during a boost takes no further charge.
  if (isNos && !NosCheck) {
    NosCheck = true;
  } else {
    isPressing = true;
  }
}

// A boost runs on after the finger lifts.
void MOTX_UIController::OnPointerUp(const ui::PointerEventData&) {
  if (!isNos) isPressing = false;
}

void MOTX_UIController::Update() {
  if (NosCheck) updateBoost();
  updateInput();
}

void MOTX_UIController::updateInput() {
  // A disabled button drops to zero at once instead of ramping down.
  if (button && !button->interactable) {
    input = 0;
    isPressing = false;
    return;
  }
  float dt = engine::Time::deltaTime();
  // At the default rate of 5, a frame of 0.02 s adds 0.1, so a full press takes about 0.2 s.
  input += isPressing ? sensitivity * dt : -gravity * dt;
  input = math::Clamp01(input);
}

float MOTX_UIController::nosGauge() const {
  // Without a gauge to watch, the tank counts as empty and a boost ends at once.
  return nosFiller && nosFiller->NOS ? nosFiller->NOS->fillAmount : 0;
}

void MOTX_UIController::updateBoost() {
  // With a full tank and two charges, the first boost leaves 1 and the second leaves 0 and shows
  // "AD". A third press takes count to -1, so the next frame reaches the last branch and asks for
  // the advert.
  if (count >= 0 && nosGauge() > MIN_NOS_FILL_AMOUNT) {
    isPressing = true;
    if (countDecreased) {
      // Saved once per boost, before boostOn widens the view. Saving it every frame would store
      // the boosted value and boostOff could not restore the normal one.
      if (vehicle::VehicleCamera* camera = chaseCamera()) INACTIVE_FOV = camera->TPSMaximumFOV;
      countDecreased = false;
      --count;
      if (count > 0) {
        setCounter(Counter, std::to_string(count));
      } else if (count == 0) {
        setCounter(Counter, "AD");
      }
    }
    boostOn();
  } else if (count >= 0) {
    isPressing = false;
    NosCheck = false;
    countDecreased = true;
    boostOff();
  } else {
    isPressing = false;
    NosCheck = false;
    boostOff();
    if (!nosEnd) {
      // NosCheck is already false, so one press makes one request rather than one per frame.
      hooks::ShowRewarded({this, &MOTX_UIController::ShowAd});
    }
  }
}

void MOTX_UIController::boostOn() {
  input::MobileInputs* mobile = input::MobileInputs::Instance();
  if (mobile && mobile->windEffect) mobile->windEffect->SetActive(true);
  if (vehicle::VehicleCamera* camera = chaseCamera()) camera->TPSMaximumFOV = ACTIVE_FOV;
}

void MOTX_UIController::boostOff() {
  input::MobileInputs* mobile = input::MobileInputs::Instance();
  if (!mobile) return;
  if (mobile->windEffect) mobile->windEffect->SetActive(false);
  if (vehicle::VehicleCamera* camera = chaseCamera()) camera->TPSMaximumFOV = INACTIVE_FOV;
}

void MOTX_UIController::ShowAd() {
  count = 2;
  setCounter(Counter, "2");
  isPressing = false;
  // The branch that asked for the advert leaves this false; unless it is set again, the next boost
  // would take no charge.
  countDecreased = true;
  boostOff();
}

void MOTX_UI_ButtonTextHighlighter::Awake() {
  if (!text) text = GetComponentInChildren<ui::Text>();
  if (!animator) animator = GetComponentInChildren<ui::Animator>();
  // Must be read before restore first runs, or the label would turn the default white.
  if (text) defaultTextColor = text->color;
}

void MOTX_UI_ButtonTextHighlighter::OnEnable() { restore(); }
void MOTX_UI_ButtonTextHighlighter::OnDisable() { restore(); }

void MOTX_UI_ButtonTextHighlighter::restore() {
  if (text) text->color = defaultTextColor;
  hovering = false;
}

void MOTX_UI_ButtonTextHighlighter::OnPointerEnter() {
  hovering = true;
  if (animator) animator->Play(0, 0);
}

void MOTX_UI_ButtonTextHighlighter::OnPointerExit() { hovering = false; }

void MOTX_UI_ButtonTextHighlighter::Update() {
  if (!text) return;
  // Moves a share of the remaining distance: at speed 10, a 0.02 s frame covers 20%. The clamp
  // stops a long frame from overshooting the target.
  float t = math::Clamp01(engine::Time::deltaTime() * speed);
  text->color = lerp(text->color, hovering ? targetTextColor : defaultTextColor, t);
}
