/*
 * Shows and hides panels, bars and messages, mostly through named delayed calls and one coroutine.
 * Showing something cancels the pending call of the same name before scheduling a new one, so an
 * old timer can't cut short what was just shown. Components that restart on enable reset their own
 * starting state there.
 */
#include "widgets/Panels.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"

namespace {

void show(engine::GameObject* panel, ui::Text* text, const std::string& description) {
  if (panel) panel->SetActive(true);
  if (text) text->text = description;
}

void hide(engine::GameObject* panel) {
  if (panel) panel->SetActive(false);
}

}  // namespace

void VL_InfoDisplayer::ShowInfo(const std::string& /*title*/, const std::string& description,
                                InfoType type) {
  switch (type) {
    case InfoType::NotEnoughMoney:
      show(notEnoughMoney.get(), notEnoughMoneyDescText.get(), description);
      break;
    case InfoType::Rewarded:
      show(reward.get(), rewardDescText.get(), description);
      break;
    case InfoType::Info:
      show(info.get(), infoDescText.get(), description);
      break;
    default:
      // An unknown type leaves before the timer is touched, so panels already open keep their
      // closing time.
      return;
  }
  CloseInfoDelayed();
}

void VL_InfoDisplayer::CloseInfo() { hide(notEnoughMoney.get()); }

void VL_InfoDisplayer::CloseInfoDelayed() {
  // Without the cancel, a panel opened at 0 s would close one opened at 2 s after a single second;
  // now both close at 5 s.
  CancelInvoke("CloseInfoDelayed");
  Invoke("CloseInfoDelayed", kCloseAfter, [this] {
    hide(notEnoughMoney.get());
    hide(reward.get());
    hide(info.get());
  });
}

void DisableAfterTime::OnEnable() {
  Invoke("DisableAfterTime", time, [this] { gameObject().SetActive(false); });
}

// A timer left from an earlier enable would otherwise hide the object too soon after it is shown
// again.
void DisableAfterTime::OnDisable() { CancelInvoke("DisableAfterTime"); }

void ImageFillBar::OnEnable() {
  if (image) image->fillAmount = 0;
}

void ImageFillBar::Update() {
  if (image && image->fillAmount < 1) {
    // At 0.2 per second the bar takes five seconds; the cap at 1 also ends the work in later
    // frames.
    image->fillAmount =
        std::min(1.0f, image->fillAmount + fillSpeed * engine::Time::unscaledDeltaTime());
  }
}

void VL_UIFade::OnEnable() { StartCoroutine(fading()); }

void VL_UIFade::OnDisable() { StopAllCoroutines(); }

engine::Sequence VL_UIFade::fading() {
  if (!canvasGroup) co_return;
  canvasGroup->alpha = 0;
  for (float t = 1; t > 0;) {
    float dt = engine::Time::deltaTime();
    t -= dt;
    // Each step closes a share of the remaining gap, so the fade starts fast and slows: a frame of
    // 0.02 s covers a tenth of it.
    canvasGroup->alpha += (1 - canvasGroup->alpha) * math::Clamp01(dt * 5);
    co_await engine::NextFrame{};
    // The group may have been destroyed during the wait, so it is tested again before the next
    // write.
    if (!canvasGroup) co_return;
  }
  // The steps only approach 1, so the last bit is set outright.
  canvasGroup->alpha = 1;
}

void VL_UIInformer::Start() {
  if (Instance() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(&gameObject());
}

// A newer message gets its full time on screen.
void VL_UIInformer::Info(const std::string& info) {
  if (infoText) infoText->text = info;
  if (animator) animator->Play(0);
  CancelInvoke("ClearInfo");
  Invoke("ClearInfo", kShowFor, [this] {
    if (infoText) infoText->text.clear();
  });
}
