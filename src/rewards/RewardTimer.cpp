#include "rewards/RewardTimer.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Currency.h"

using rewards::Seconds;
using store::Prefs;

namespace {

// A fresh install waits since the first day of year 1, so day 0 is due at once.
const Seconds kEarliest = std::chrono::sys_days(std::chrono::year(1) / 1 / 1).time_since_epoch();

Seconds localNow() { return engine::Clock::localNow().time_since_epoch(); }

std::string dayKey(int n) { return "Day" + std::to_string(n); }

// The stored day is an index into the calendar: a value outside it is pulled back in.
int storedDay() {
  int day = Prefs::GetInt("lastClaimedDay", 0);
  int clamped = std::clamp(day, 0, RewardTimer::kDays - 1);
  if (clamped != day) {
    engine::Debug::LogWarning("\"lastClaimedDay\" holds " + std::to_string(day) +
                              ", outside the calendar: using " + std::to_string(clamped));
    // Writing the clamped value back keeps the warning from repeating on later calls: a stored 9
    // becomes 6 once.
    Prefs::SetInt("lastClaimedDay", clamped);
  }
  return clamped;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void showChild(const engine::Ref<engine::GameObject>& panel, int index, bool shown) {
  if (panel && panel->transform().childCount() > index) {
    panel->transform().GetChild(index)->gameObject().SetActive(shown);
  }
}

}  // namespace

void RewardTimer::Awake() {
  for (auto& ready : readyReward) setShown(ready, false);
}

void RewardTimer::Start() {
  oldDate = rewards::ReadStoredDate("LastClaimed", localNow()).value_or(kEarliest);
  CheckReady();
  Seconds elapsed = localNow() - oldDate;
  int day = storedDay();
  if (elapsed >= Seconds(kDaySeconds)) {
    // A day made ready in an earlier run is offered again, the last day of the week too;
    // only that one does not open the panel by itself.
    showReady(day);
    if (day <= 5 && !isPlayerSelection) {
      setShown(rewardPanel, true);
      if (timeText) timeText->setEnabled(false);
      ShowMedioumBannerad();
    }
  }
  for (int n = 0; n < kDays; ++n) {
    if (Prefs::GetInt(dayKey(n), 0) == 1) setShown(Claimed[n], true);
  }
}

void RewardTimer::CheckReady() {
  currentDate = localNow();
  Seconds elapsed = currentDate - oldDate;
  // A clock moved back makes the wait longer than a day; the label tells it as it is.
  timeRemaining = static_cast<float>(kDaySeconds - elapsed.count());
  if (timeRemaining > 0 && timeText) {
    float shown = timeRemaining - engine::Time::deltaTime();
    timeText->text = rewards::FormatClock(Seconds(static_cast<long long>(shown)));
  }
  if (elapsed < Seconds(kDaySeconds)) return;
  if (Prefs::GetInt("Day0", 0) == 1) {
    timeRemaining = 0;
    // "clicked" holds the next day until it is claimed, so an absence unlocks one day only.
    if (Prefs::GetInt("clicked", 0) != 1) {
      int day = storedDay() + 1;
      Prefs::SetInt("lastClaimedDay", day);
      if (day < kDays) showReady(day);
      Prefs::SetInt("clicked", 1);
    }
  } else {
    showReady(storedDay());
  }
}

void RewardTimer::showReady(int day) {
  // The arrays are indexed unchecked, so `day` must lie in 0 to 6: storedDay clamps to that range
  // and CheckReady tests its incremented day first.
  setShown(ClaimBtns[day], true);
  setShown(readyReward[day], true);
}

int RewardTimer::readyDay() const {
  for (int n = 0; n < kDays; ++n) {
    // Both objects must be active: Awake hides the ready marks but not the buttons, so a button
    // alone does not mean its day is due.
    if (ClaimBtns[n] && ClaimBtns[n]->activeSelf() && readyReward[n] &&
        readyReward[n]->activeSelf()) {
      return n;
    }
  }
  return -1;
}

void RewardTimer::ClaimReward(int i) {
  if (i < 0 || i >= kDays) {
    engine::Debug::LogWarning("no calendar day " + std::to_string(i) + " to claim");
    return;
  }
  Prefs::SetInt(dayKey(i), 1);
  setShown(readyReward[i], false);
  setShown(Claimed[i], true);
  Prefs::SetInt("clicked", 0);
  Seconds now = localNow();
  rewards::WriteStoredDate("LastClaimed", now);
  if (timeText) timeText->setEnabled(true);
  if (storedDay() > 5) {
    Prefs::SetInt("lastClaimedDay", 0);
    for (int n = 0; n < kDays; ++n) Prefs::SetInt(dayKey(n), 0);
  } else {
    Prefs::SetInt("lastClaimedDay", i);
  }
  oldDate = now;
  setShown(ClaimBtns[i], false);
  // The result opens blank each time; its choice follows a second later.
  showChild(congratesPanel, 0, false);
  showChild(congratesPanel, 1, false);
  setShown(congratesPanel, true);
  currentReward = 100 * i + 100;
  doubleAsked_ = false;
  VL_API::AddCurrency(currentReward);
  StartCoroutine(ShowChoiceSoon());
}

engine::Sequence RewardTimer::ShowChoiceSoon() {
  co_await engine::WaitForSeconds{1};
  showChild(congratesPanel, 0, true);
}

void RewardTimer::CallitOnEnable() {
  After2x = 2 * currentReward;
  if (befor2x) befor2x->text = std::to_string(currentReward);
  if (after2x) after2x->text = std::to_string(After2x);
}

// One double per claim: a second press, before or after the first video pays, asks for nothing.
void RewardTimer::DoubleReward() {
  if (doubleAsked_) return;
  doubleAsked_ = true;
  rewards::ShowRewardedFor(this, &RewardTimer::DoubleTheReward);
}

void RewardTimer::DoubleTheReward() {
  currentReward = 2 * currentReward;
  if (grandTotal) grandTotal->text = std::to_string(currentReward);
  // ClaimReward has already paid the first half: a reward of 300 shows a total of 600, and the
  // other 300 is added here.
  VL_API::AddCurrency(currentReward / 2);
  // The doubled result appears after 2 seconds and the panel closes after 3, which leaves it on
  // screen for one second.
  Invoke("delay1", 2, &RewardTimer::delay1);
  Invoke("delay2", 3, &RewardTimer::delay2);
}

void RewardTimer::delay1() {
  showChild(congratesPanel, 1, true);
  showChild(congratesPanel, 0, false);
}

void RewardTimer::delay2() { setShown(congratesPanel, false); }

void RewardTimer::NotWantDoubleReward() { setShown(congratesPanel, false); }

void RewardTimer::come() {
  // The preference is written inside the callback, so it changes only if the callback runs.
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) {
    h.showWaitInterstitial();
    h.Hide_SmallBanner1Event();
    Prefs::SetInt("loadInterstitialAD", 5);
  });
  hooks::TimerNudge();
  setShown(rewardPanel, true);
  ShowMedioumBannerad();
}

void RewardTimer::back() {
  HideMedioumBannerad();
  hooks::WithHandler("showWaitInterstitial", [](Handler& h) {
    h.Show_SmallBanner1();
    h.showWaitInterstitial();
    Prefs::SetInt("loadInterstitialAD", 5);
  });
  hooks::TimerNudge();
  setShown(rewardPanel, false);
}

void RewardTimer::ShowAd() { hooks::StandardInterstitialRequest(); }

void RewardTimer::ShowMedioumBannerad() {
  hooks::WithHandler("ShowMediumBanner", [](Handler& h) {
    h.Hide_SmallBanner1Event();
    h.ShowMediumBanner(AdPosition::BottomLeft);
  });
}

void RewardTimer::HideMedioumBannerad() {
  hooks::WithHandler("HideMediumBannerEvent", [](Handler& h) {
    h.Show_SmallBanner1();
    h.HideMediumBannerEvent();
  });
}
