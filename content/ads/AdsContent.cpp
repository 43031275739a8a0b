#include "content/ads/AdsContent.h"

#include "ads/AdmobAdsManager.h"
#include "ads/Pacing.h"
#include "content/Builders.h"
#include "platform/ads/AdSdk.h"
#include "services/Consent.h"

namespace content {

namespace {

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

}  // namespace

void BuildAdvertManager() {
  if (!ads_sdk::Sdks::get().profile().enabled) return;
  engine::GameObject* root = Node("AdvertManager");
  root->AddComponent<GDPR_Manager>();
  root->AddComponent<loadInter>();
  engine::GameObject* wait = Canvas("AdWaitPanel");
  AddLabel(wait, "AdWaitText", "Advert coming up");
  wait->transform().SetParent(&root->transform());
  wait->SetActive(false);
  auto* manager = root->AddComponent<AdmobAdsManager>();
  manager->AndroidAdmob_ID = Units("drivetown-");
  manager->TestAdmob_ID = Units("test-");
  manager->Loading = wait;
  wait->AddComponent<loadingAD>()->aDs = manager;
}

}  // namespace content
