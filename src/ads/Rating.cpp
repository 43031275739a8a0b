/*
 * Runs the rating prompt and the store's review flow. Opening the prompt slows the game and mutes
 * it; choosing stars records the answer, restores sound and speed and closes the panel shortly
 * afterwards. The saved RateUsStatus ties the classes together: once it is not zero, no prompt
 * opens here again.
 */
#include "ads/Rating.h"

#include <cmath>
#include <memory>

#include "platform/ads/AdSdk.h"
#include "platform/ads/Review.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"

using store::Prefs;

namespace {

constexpr float kSlowScale = 0.3f;

bool rated() { return Prefs::GetInt("RateUsStatus", 0) != 0; }

const engine::ResetHook reset([] { PromoAdsRemove::tempCountForPromotionRateUs = 3; });

}  // namespace

void rateUsManager::Start() {
  if (rated()) return;
  // Finding another instance means this one is a later copy, so it removes itself and the first
  // stays across scenes.
  if (engine::Find<rateUsManager>() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  engine::DontDestroyOnLoad(&gameObject());
}

void rateUsManager::activeRateUs() {
  if (rated() || !rateUsObject) return;
  rateUsObject->SetActive(true);
  hooks::Trace("rating prompt shown");
  engine::Time::setTimeScale(kSlowScale);
  audio::AudioListener::setVolume(0);
}

// Takes the rating as a fraction of five stars: 0.8 gives 4, so stars 0 to 3 light up, and being
// at least 0.6 it also opens ReviewObject.
void ReviewHandling::FillStars(float fillAmount) {
  for (std::size_t i = 0; i < AllStars.size(); ++i) {
    if (AllStars[i] && static_cast<float>(i) < fillAmount * 5) AllStars[i]->SetActive(true);
  }
  if (fillAmount >= 0.6f && ReviewObject) ReviewObject->SetActive(true);
  // A mark that the player has answered, not the rating: two stars store 5 as well.
  Prefs::SetInt("RateUsStatus", 5);
  hooks::Trace("rating given " + std::to_string(static_cast<int>(std::lround(fillAmount * 5))));
  StartCoroutine(closeSoon());
  if (Hand) Hand->SetActive(false);
  // Back to the player's own volume, not full volume.
  audio::AudioListener::setVolume(Prefs::GetFloat("MasterVolume", 1));
  engine::Time::setTimeScale(1);
}

engine::Sequence ReviewHandling::closeSoon() {
  co_await engine::WaitForSeconds{0.5f};
  if (ReviewPannel) ReviewPannel->SetActive(false);
  if (auto* timer = engine::Find<TimerScriptAD>()) timer->afterRateUs();
}

void ReviewHandling::LetterClick() { Prefs::SetInt("RateUsStatus", 5); }

namespace {

// Polls an operation of the review service until it completes.
engine::Sequence Await(std::shared_ptr<ads_sdk::ReviewOperation> op) {
  while (!op->IsDone()) {
    ads_sdk::Sdks::get().release();
    co_await engine::NextFrame{};
  }
}

}  // namespace

engine::Sequence ReviewManger::flow() {
  // The client lives in the coroutine's frame and so lasts through both waits. The launch needs
  // the info from the request, so an error there ends the flow.
  ads_sdk::ReviewManager client;
  auto request = client.RequestReviewFlow();
  co_await Await(request);
  if (!request->Error().empty()) co_return;
  ads_sdk::PlayReviewInfo info = request->Result();
  co_await Await(client.LaunchReviewFlow(info));
}

void PromoAdsRemove::OnEnable() {
  if (!isReview || rated() || !ReviewPanel) return;
  ReviewPanel->SetActive(true);
  // Saved only on the first slowing. A second enable while slowed would otherwise record 0.3 as
  // the scale to give back.
  if (!slowed_) foundScale_ = engine::Time::timeScale();
  slowed_ = true;
  engine::Time::setTimeScale(kSlowScale);
}

void PromoAdsRemove::Update() {
  // Checked every frame, so the speed returns however the panel went away: closed, hidden with a
  // parent or destroyed.
  if (slowed_ && !(ReviewPanel && ReviewPanel->activeInHierarchy())) restoreTime();
}

// Gives back the time scale it found when it slowed the game.
void PromoAdsRemove::restoreTime() {
  if (!slowed_) return;
  slowed_ = false;
  engine::Time::setTimeScale(foundScale_);
}
