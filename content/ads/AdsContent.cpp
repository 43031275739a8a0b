/*
 * Builds the adverts' objects: a manager tree made once by the splash, and smaller pieces added by
 * the menu and city scenes. The wait panel and the rating dialog begin as parentless canvases and
 * are then moved under their manager's root, so that they stay with it across scenes. Controllers
 * and panels are linked through fields, and the panels start hidden. A disabled advert profile
 * stops only BuildAdvertManager; the other two builders do not test it.
 */
#include "content/ads/AdsContent.h"

#include "ads/AdmobAdsManager.h"
#include "ads/AppOpen.h"
#include "ads/Pacing.h"
#include "ads/Rating.h"
#include "content/Builders.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Time.h"
#include "services/Consent.h"

namespace content {

namespace {

// The prefix separates the live ids from the test ones: "test-" gives "test-banner1-low".
// Interstitial_Android and Rewarded_Android take no prefix and are the same in both sets.
ADMobID Units(const std::string& prefix) {
  ADMobID id;
  id.NimboId = prefix + "nimbo-game";
  id.Nimbo_Interstitial_ID = "Interstitial_Android";
  id.Nimbo_RewardedVideo = "Rewarded_Android";
  id.AdmobAPPID = prefix + "app";
  id.Intersitial = prefix + "interstitial";
  id.SmallBanner_1_Medium_Ecpm = prefix + "banner1-medium";
  id.Small_banners_1_Low_Ecpm = prefix + "banner1-low";
  id.SmallBanner_2_Medium_Ecpm = prefix + "banner2-medium";
  id.Small_banners_2_Low_Ecpm = prefix + "banner2-low";
  id.MediumBanner_Medium_Ecpm = prefix + "rectangle-medium";
  id.MediumBanner_Low_Ecpm = prefix + "rectangle-low";
  id.RewardedVideo = prefix + "rewarded";
  id.RewardedInt = prefix + "rewarded-interstitial";
  return id;
}

// The star-rating dialog, kept across scenes with its manager; a good rating opens the store's
// review.
void RatingPrompt(engine::GameObject* root) {
  auto* manager = root->AddComponent<rateUsManager>();
  engine::GameObject* dialog = Canvas("RateUsDialog");
  Fill(dialog)->modal = true;
  dialog->transform().SetParent(&root->transform());
  AddLabel(dialog, "RateUsText", "Enjoying Drivetown?");
  auto* review = dialog->AddComponent<ReviewHandling>();
  review->ReviewPannel = dialog;
  review->Hand = Node("RateUsHand", dialog);
  // Each star is a button with a separate lit object that starts hidden. AllStars is filled from
  // star 1 to star 5, so index 0 is the first star.
  for (int star = 1; star <= 5; ++star) {
    const std::string name = "Star" + std::to_string(star);
    engine::GameObject* lit = Node(name + "Lit", dialog);
    lit->SetActive(false);
    review->AllStars.emplace_back(lit);
    AddButton(dialog, name, std::to_string(star), [review = engine::Ref(review), star, name] {
      if (!review) return;
      review->starClick("RateUs_" + name);
      // The cast keeps the division from being done in integers, where 4 / 5 would be 0; star 4
      // passes 0.8.
      review->FillStars(static_cast<float>(star) / 5);
    });
  }
  // Beside the dialog, not in it: the review goes on after the dialog closes.
  engine::GameObject* store = Node("StoreReview", root);
  store->SetActive(false);
  store->AddComponent<ReviewManger>();
  review->ReviewObject = store;
  dialog->SetActive(false);
  manager->rateUsObject = dialog;
}

}  // namespace

void BuildAdvertManager() {
  // Leaves before anything is made, so a run without adverts has no consent flow and no rating
  // prompt either.
  if (!ads_sdk::Sdks::get().profile().enabled) return;
  engine::GameObject* root = Node("AdvertManager");
  root->AddComponent<GDPR_Manager>();
  engine::GameObject* wait = Canvas("AdWaitPanel");
  Fill(wait)->modal = true;
  AddLabel(wait, "AdWaitText", "Advert coming up");
  wait->transform().SetParent(&root->transform());
  wait->SetActive(false);
  auto* manager = root->AddComponent<AdmobAdsManager>();
  manager->AndroidAdmob_ID = Units("drivetown-");
  manager->TestAdmob_ID = Units("test-");
  manager->Loading = wait;
  // The manager and the panel's component refer to each other: the manager holds the panel it
  // shows, and the panel holds the manager.
  wait->AddComponent<loadingAD>()->aDs = manager;
  auto* appOpen = root->AddComponent<AppOpenAdController>();
  appOpen->_adUnitId = "drivetown-app-open";
  appOpen->handler = manager;
  // The prompt gets its own root object, not a child of AdvertManager.
  RatingPrompt(Node("RatingPrompt"));
}

void BuildMenuAdverts() { Node("InterstitialReloader")->AddComponent<loadInter>(); }

void BuildCityAdverts(engine::GameObject* panels, engine::GameObject* pausePanel,
                      TimerScriptAD& timer) {
  Node("InterstitialReloader")->AddComponent<loadInter>();
  engine::GameObject* timed = Node("TimedAdPanel", panels);
  AddLabel(timed, "TimedAdTitle", "Advert break");
  timed->AddComponent<gameplayInter>();
  // The timer slowed the game when it opened the panel; closing it gives the speed back.
  AddButton(timed, "CloseTimedAd", "X", [timed = engine::Ref(timed)] {
    // Kept outside the handle test, so the game's speed comes back even when the panel is already
    // gone.
    engine::Time::setTimeScale(1);
    if (timed) timed->SetActive(false);
  });
  timed->SetActive(false);
  timer.adObject = timed;
  pausePanel->AddComponent<BigBannerController>()->isRightAligned = true;
}

}  // namespace content
