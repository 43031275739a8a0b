/*
 * Decides once a second whether the free spin is ready and writes either the spin's name or the
 * time left to the labels. The stored claim date is the source of truth: UpdateState derives
 * canClaimReward from it, and ClaimReward renews it once the wheel has really started.
 */
#include "rewards/TimerForSpin.h"

#include <algorithm>

#include "platform/engine/Clock.h"
#include "platform/store/PreferenceStore.h"
#include "rewards/FortuneWheel.h"

using rewards::Seconds;
using store::Prefs;

namespace {

Seconds utcNow() { return engine::Clock::utcNow().time_since_epoch(); }

Seconds hoursToSeconds(float hours) { return Seconds(static_cast<long long>(hours * 3600)); }

}  // namespace

void TimerForSpin::Start() {
  if (ClaimBtn) {
    ClaimBtn->AddListener([self = engine::Ref<TimerForSpin>(this)] {
      if (self) self->ClaimReward();
    });
  }
}

void TimerForSpin::OnEnable() { StartCoroutine(Tick()); }

engine::Sequence TimerForSpin::Tick() {
  for (;;) {
    UpdateState();
    co_await engine::WaitForSeconds{1};
  }
}

void TimerForSpin::UpdateState() {
  // Ready unless a stored claim says otherwise. With the defaults, a claim 10 hours old blocks the
  // spin, one exactly 24 hours old no longer does, and one past 200 hours is deleted.
  canClaimReward = true;
  std::optional<Seconds> last = rewards::ReadStoredDate(key(), utcNow());
  if (last) {
    Seconds elapsed = utcNow() - *last;
    if (elapsed > hoursToSeconds(claimDeadLine)) {
      Prefs::DeleteKey(key());
      last.reset();
    } else if (elapsed < hoursToSeconds(claimCooldown)) {
      canClaimReward = false;
    }
  }
  // A granted spin overrides the cooldown but leaves the stored date alone.
  if (isGiveReward) canClaimReward = true;
  refreshLabels(last);
}

void TimerForSpin::refreshLabels(std::optional<Seconds> lastClaim) {
  std::string text = TimerForWhat;
  if (!canClaimReward && lastClaim) {
    // A clock moved back lengthens the wait and the label says so; the current second counts as
    // begun.
    Seconds left = *lastClaim + hoursToSeconds(claimCooldown) - utcNow() - Seconds(1);
    text = rewards::FormatClock(left);
  }
  for (auto& label : Status) {
    if (label) label->text = text;
  }
}

void TimerForSpin::ClaimReward() {
  // The last tick may be up to a second old, so the state is worked out again before it is
  // trusted.
  UpdateState();
  if (canClaimReward) {
    if (!spin) return;
    spin->RestartSpin();
    // A wheel that could not spin (no prizes) keeps the free spin.
    if (!spin->spinning) return;
    // Cleared before UpdateState, which would otherwise report the spin as ready again despite the
    // new date.
    isGiveReward = false;
    rewards::WriteStoredDate(key(), utcNow());
    UpdateState();
  } else if (Prefs::GetInt("Hidebtn", 0) == 0 && watchVideoPanal) {
    watchVideoPanal->SetActive(true);
  }
}

void TimerForSpin::watch_video() { rewards::ShowRewardedFor(this, &TimerForSpin::rewardDone); }

// No claim date is written here, so a spin earned by video does not restart the free spin's
// cooldown.
void TimerForSpin::rewardDone() {
  Prefs::SetInt("Hidebtn", 0);
  if (!spin) return;
  spin->RestartSpin();
}

void TimerForSpin::SpinTemp() { Prefs::SetInt("Hidebtn", 0); }
