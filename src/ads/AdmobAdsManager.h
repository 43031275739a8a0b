#pragma once

#include <memory>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/ads/Nimbo.h"
#include "platform/engine/Engine.h"
#include "shell/Hooks.h"

// Each banner slot and each full-screen kind keeps its own value, and all start at NotLoaded. In a
// banner slot this is kept apart from the loaded flag, which is what the readiness calls read.
enum class AdsLoadingStatus { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

// Advert unit and placement identifiers; scene configuration.
struct ADMobID {
  // The banner strings come in pairs, Medium and Low, one pair for each of the three slots with
  // their two tiers. A string left unset is empty.
  std::string NimboId, Nimbo_Interstitial_ID, Nimbo_RewardedVideo, AdmobAPPID, Intersitial,
      SmallBanner_1_Medium_Ecpm, Small_banners_1_Low_Ecpm, SmallBanner_2_Medium_Ecpm,
      Small_banners_2_Low_Ecpm, MediumBanner_Medium_Ecpm, MediumBanner_Low_Ecpm, RewardedVideo,
      RewardedInt;
};

// The values 0, 1 and 2 index slots_, so a new slot also needs a larger array there.
enum class BannerSlot { Small1, Small2, Medium };

// The one advert handler: interstitials with the second network as fallback, three banner slots
// in two tiers, rewarded videos and rewarded interstitials. SDK threads only post here; every
// state change and every reward runs on the main thread.
class AdmobAdsManager : public Handler {
 public:
  bool EnableTestModeAds = false;
  // The sense is negative: true silences the debug lines, false lets them through.
  bool DisableDebugLogs = true;
  engine::Ref<engine::GameObject> Loading;  // the wait panel before an interstitial
  AdPosition banner1 = AdPosition::BottomLeft, banner2 = AdPosition::BottomRight;
  ADMobID AndroidAdmob_ID, TestAdmob_ID;
  // A full record of its own, not a reference, so a later change to one of the two records above
  // does not show here until it is assigned again.
  ADMobID ADMOB_ID;  // the record in use

  AdsLoadingStatus iAdStatus = AdsLoadingStatus::NotLoaded, rAdStatus = AdsLoadingStatus::NotLoaded,
                   riAdStatus = AdsLoadingStatus::NotLoaded;
  bool Interstitial_HighEcpm = true, NimboAds = false;
  bool RewardVideo_High_Ecpm = true, NimboRewarded = false;

  AdmobAdsManager();
  ~AdmobAdsManager() override;
  void Awake() override;
  void Start() override;
  void Update() override;

  bool IsInterstitialAdReady() override;
  void ShowInterstitialAd() override;
  void showWaitInterstitial() override;
  void LoadInterstitialAd() override;
  // Answers from the loaded flag, not from the status, so the two have to be kept in step by
  // whatever changes a slot.
  bool IsSmallFirstBannerReady() override { return slot(BannerSlot::Small1).loaded; }
  void Load_SmallBanner1() override { loadBanner(BannerSlot::Small1); }
  void Show_SmallBanner1() override { showSmallBanner(BannerSlot::Small1); }
  void Hide_SmallBanner1Event() override { hideBanner(BannerSlot::Small1); }
  bool IsSecondBannerReady() override { return slot(BannerSlot::Small2).loaded; }
  void Load_SmallBanner2() override { loadBanner(BannerSlot::Small2); }
  void Show_SmallBanner2() override { showSmallBanner(BannerSlot::Small2); }
  void Hide_SmallBanner2Event() override { hideBanner(BannerSlot::Small2); }
  bool IsMediumBannerReady() override { return slot(BannerSlot::Medium).loaded; }
  void LoadMediumBanner() override { loadBanner(BannerSlot::Medium); }
  // The caller gives the position on each call, while the small banner shows take none.
  void ShowMediumBanner(AdPosition pos) override;
  void HideMediumBannerEvent() override { hideBanner(BannerSlot::Medium); }
  bool IsRewardedAdReady() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo(RewardUserDelegate reward) override;
  void LoadRewardedInterstitial() override;
  void ShowRewardedInterstitialAd(RewardUserDelegate reward) override;
  bool IsRewardedInterstitialAdReady() override;

  bool initialized() const { return isAdmobInitialized_; }
  // Whether the consent flow has ended, so adverts may be requested.
  bool consentAnswered() const { return sdksStarted_; }
  // The request every advert goes out with: it carries the consent answer.
  ads_sdk::AdRequest request() const { return {personalised_}; }
  bool bannerShown(BannerSlot s) const;
  AdsLoadingStatus bannerStatus(BannerSlot s) const { return slot(s).status; }
  int rewardsPaid() const { return rewardsPaid_; }
  int bannerViewsMade() const { return bannerViewsMade_; }
  bool anyLoading() const;

  // Failed loads retry after 5 s, then 10, 20, ... up to 160 s, until one fills.
  static double RetryDelay(int failures);

 private:
  class NimboBridge;
  enum Kind { kInterstitial, kRewarded, kRewardedInterstitial, kKinds };
  struct Slot {
    AdsLoadingStatus status = AdsLoadingStatus::NotLoaded;
    bool loaded = false;
    bool mediumTier = true;
    std::shared_ptr<ads_sdk::BannerView> views[2];  // medium tier, low tier
    int viewNumbers[2] = {};                        // each view's number, which its answers carry
    bool reportedShown = false;
  };
  struct Retry {
    int failures = 0;
    double at = -1;  // when the next load goes out; -1: none planned
  };

  void startSdks();
  bool consentEnded(bool& personalised) const;
  void onAdaptersReady();
  bool removeAds() const;
  void retryLater(Kind k);
  void loaded(Kind k) { retries_[k] = {}; }
  void runRetries(double now);

  void onInterstitialLoaded(std::shared_ptr<ads_sdk::FullScreenAd> ad,
                            std::optional<ads_sdk::AdError> error);
  void onRewardedLoaded(std::shared_ptr<ads_sdk::FullScreenAd> ad,
                        std::optional<ads_sdk::AdError> error);
  void onRewardedInterstitialLoaded(std::shared_ptr<ads_sdk::FullScreenAd> ad,
                                    std::optional<ads_sdk::AdError> error);
  void attachInterstitial(ads_sdk::FullScreenAd& ad);
  void attachRewarded(ads_sdk::FullScreenAd& ad);
  void attachRewardedInterstitial(ads_sdk::FullScreenAd& ad);
  // Callback and placement are plain strings, so the compiler cannot catch a misspelt one.
  void onNimbo(const std::string& callback, const std::string& placement, bool completed);

  Slot& slot(BannerSlot s) { return slots_[static_cast<int>(s)]; }
  const Slot& slot(BannerSlot s) const { return slots_[static_cast<int>(s)]; }
  void loadBanner(BannerSlot s);
  void onBanner(BannerSlot s, int tier, int viewNumber, bool filled);
  void showSmallBanner(BannerSlot s);
  void hideBanner(BannerSlot s);
  void reportBanners();

  // The single reward slot: a later show replaces the reward of an earlier one, and a reward
  // is paid at most once, by the show it was given to.
  void promise(RewardUserDelegate reward);
  // Takes the number of a show, so that a late callback from an earlier show can be told from the
  // one now holding the reward.
  void pay(int show);
  void setShowing();
  bool hideWaitPanel();
  void trace(const std::string& line) const;

  // Declared before nimbo_ and the held adverts, so it is destroyed after them; keep that order if
  // members are moved.
  engine::Poster poster_;
  // NimboBridge is only declared in this header. A shared_ptr can hold such a type, and the full
  // definition is needed where the object is created.
  std::shared_ptr<NimboBridge> nimbo_;
  bool sdksStarted_ = false, isAdmobInitialized_ = false, personalised_ = false;
  std::shared_ptr<ads_sdk::FullScreenAd> Interstitial_High_Ecpm, rewardBasedVideo,
      rewardedInterstitialAd;
  bool rewardedInterstitialHighECPMLoaded = false;
  Slot slots_[3];
  Retry retries_[kKinds];
  RewardUserDelegate pending_;
  int pendingShow_ = 0, shows_ = 0, rewardedShow_ = 0, rewardedInterstitialShow_ = 0,
      nimboRewardShow_ = 0, rewardsPaid_ = 0, bannerViewsMade_ = 0;
};
