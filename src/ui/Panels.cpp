/*
 * Drives short-lived interface elements: message panels that close by themselves, objects that
 * switch off after a delay, and an image that fills up. The first two rely on named delayed calls,
 * which are cancelled so that an old one cannot act on a newer showing.
 */
#include "ui/Panels.h"

#include <algorithm>

#include "platform/engine/Time.h"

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
      // Leaves without starting the closing timer, as no panel was opened.
      return;
  }
  CloseInfoDelayed();
}

void VL_InfoDisplayer::CloseInfo() { hide(notEnoughMoney.get()); }

void VL_InfoDisplayer::CloseInfoDelayed() {
  // Restarts the countdown, so a second message gets its full time. One timer closes all three
  // panels, whichever were open.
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

// Without this, a timer from an earlier showing could switch the object off too soon after it is
// enabled again.
void DisableAfterTime::OnDisable() { CancelInvoke("DisableAfterTime"); }

void ImageFillBar::OnEnable() {
  if (image) image->fillAmount = 0;
}

void ImageFillBar::Update() {
  if (image && image->fillAmount < 1) {
    // Unscaled time keeps the bar moving while the game is paused or slowed. The minimum stops an
    // overshoot: 0.95 plus a step of 0.1 ends at 1.
    image->fillAmount =
        std::min(1.0f, image->fillAmount + fillSpeed * engine::Time::unscaledDeltaTime());
  }
}
