/*
 * Pays bonuses after rewarded videos and runs small scene effects. A bonus takes two steps: the
 * press hands a payout method to rewards::ShowRewardedFor, and that method later changes the coin
 * balance or the stored unlock. The remaining classes react to engine callbacks and keep nothing
 * in the store.
 */
#include "rewards/RewardedBonuses.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/UI.h"
#include "rewards/Culture.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"

using store::Prefs;

// ---- GetReward ----

void GetReward::GetRew() { rewards::ShowRewardedFor(this, &GetReward::GiveRew); }

// The coins are paid first, so a button without a burst template or parent still pays.
void GetReward::GiveRew() {
  VL_API::AddCurrency(Reward);
  if (particle && parentObject) {
    engine::GameObject* burst = engine::Instantiate(*particle, &parentObject->transform());
    ui::StretchOverParent(*burst);
    // A burst plays once; it goes when it is done so presses leave nothing behind.
    engine::Destroy(burst, 2.0f);
  }
  hooks::LogEvent("Gameplay_Reward_Is_Done");
}

// ---- RewadVideo ----

void RewadVideo::doubleRewardBtn() {
  hooks::Click();
  rewards::ShowRewardedFor(this, &RewadVideo::doubleTheReward);
}

void RewadVideo::doubleTheReward() { VL_API::AddCurrency(1000); }

// ---- rewardVideo ----

void rewardVideo::OnEnable() {
  if (Prefs::GetInt(key(), 0) == kUnlocked && locked) locked->SetActive(false);
}

void rewardVideo::watchVideo() {
  // An unlocked item skips the video but still goes through showAD, so rewardFunction runs again
  // on each press. With the default fields the key is "unlockAllGuns0".
  if (Prefs::GetInt(key(), 0) == kUnlocked) {
    showAD();
  } else {
    rewards::ShowRewardedFor(this, &rewardVideo::showAD);
  }
}

void rewardVideo::showAD() {
  // Stored before rewardFunction runs, so a callback that reads the key already finds the item
  // unlocked.
  Prefs::SetInt(key(), kUnlocked);
  if (rewardFunction) rewardFunction();
  if (locked) locked->SetActive(false);
}

// ---- doubleCoinReward ----

void doubleCoinReward::OnEnable() {
  for (auto& object : allObjects) {
    if (object) object->SetActive(false);
  }
}

void doubleCoinReward::OnDisable() {
  for (auto& object : allObjects) {
    if (object) object->SetActive(true);
  }
}

// ---- RewardedCoins ----

bool RewardedCoins::CheckTarget(const physics::Collider& other) const {
  return std::any_of(targetTags.begin(), targetTags.end(),
                     [&](const std::string& tag) { return other.CompareTag(tag); });
}

void RewardedCoins::OnTriggerEnter(physics::Collider& other) {
  if (CheckTarget(other)) showLook(false);
}

void RewardedCoins::OnTriggerExit(physics::Collider& other) {
  if (CheckTarget(other)) showLook(true);
}

void RewardedCoins::showLook(bool shown) {
  // Only the children are switched: this object must stay active to receive the exit that shows
  // them again.
  for (auto& child : gameObject().children()) child->SetActive(shown);
}

// ---- FloatingCoin ----

void FloatingCoin::Start() { start_ = transform().position(); }

void FloatingCoin::Update() {
  transform().setRotation(
      math::Quaternion::Euler({0, rotationSpeed * engine::Time::deltaTime(), 0}) *
      transform().rotation());
  math::Vector3 at = transform().position();
  // Worked out from start_ each frame instead of added up, so the bob cannot drift. With the
  // defaults it stays within 0.5 of the start and repeats about every 12.6 seconds.
  at.y = start_.y + floatHeight * std::sin(engine::Time::time() * floatSpeed);
  transform().setPosition(at);
}

// ---- RotateItself ----

void RotateItself::Start() { InvokeRepeating("face", 0, updateInterval, &RotateItself::face); }

void RotateItself::face() {
  if (!player || player_Triggered) return;
  math::Vector3 toward = player->transform().position() - transform().position();
  // Dropping the height difference keeps the marker upright.
  toward.y = 0;
  // Right above or below the player no direction is left to face. The limit is on the square, so
  // it means a gap under 0.001.
  if (toward.sqrMagnitude() < 1e-6f) return;
  transform().LookAt(transform().position() + toward);
}

void RotateItself::OnTriggerEnter(physics::Collider& other) {
  if (other.CompareTag("Player")) player_Triggered = true;
}

void RotateItself::OnTriggerExit(physics::Collider& other) {
  if (other.CompareTag("Player")) player_Triggered = false;
}
