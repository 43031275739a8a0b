/*
 * Loads, shows and retries full-screen adverts and three banners from AdMob, with a second network
 * standing in for interstitials and rewarded videos. Nothing is requested until the per-frame
 * update sees that the consent flow has ended; a ready adapter then sets off the first loads. SDK
 * answers are posted to the main thread, and the status fields change there. For each of the two
 * kinds a pair of flags says whose turn it is: a failed AdMob show passes the turn on, and a
 * failed or completed show on the second network gives it back. Rewards wait in a single slot
 * under the number of their show.
 */
#include "ads/AdmobAdsManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "ads/AdmobEvents.h"
#include "ads/AppOpen.h"
#include "platform/ads/AdSdk.h"
#include "platform/store/PreferenceStore.h"
#include "services/Consent.h"

using Admob_LogHelper::LogGAEvent;
using Admob_LogHelper::LogSender;
using ads_sdk::AdError;
using ads_sdk::FullScreenAd;
using ads_sdk::Sdks;
using AE = AdmobEvents;

namespace {

// Indexed by the number of a BannerSlot, so the order here must follow that enum.
constexpr const char* kSlotNames[3] = {"small1", "small2", "medium"};

// The order of the table must match the numbering of the kinds, and kind must be a valid one, as
// it indexes the table directly.
ads_sdk::Format formatOf(int kind) {
  constexpr ads_sdk::Format formats[] = {ads_sdk::Format::Interstitial, ads_sdk::Format::Rewarded,
                                         ads_sdk::Format::RewardedInterstitial};
  return formats[kind];
}

}  // namespace

// Listener calls arrive on the second network's thread; each is posted to the main thread and
// skipped there once the manager is gone.
class AdmobAdsManager::NimboBridge : public ads_sdk::NimboListener {
 public:
  NimboBridge(AdmobAdsManager& m) : manager_(&m), poster_(m) {}

  void OnInitializationComplete() override { post("initialized", "", false); }
  // onNimbo finds the prefix and cuts it off by length, so the two must change together:
  // "init-failed: " and "show-failed: " have 13 characters, "failed-to-load: " has 16.
  void OnInitializationFailed(const std::string& e, const std::string& msg) override {
    post("init-failed: " + e + " - " + msg, "", false);
  }
  void OnAdLoaded(const std::string& p) override { post("loaded", p, false); }
  void OnAdFailedToLoad(const std::string& p, const std::string& e,
                        const std::string& msg) override {
    post("failed-to-load: " + e + " - " + msg, p, false);
  }
  void OnShowFailure(const std::string& p, const std::string& e, const std::string& msg) override {
    post("show-failed: " + e + " - " + msg, p, false);
  }
  void OnShowComplete(const std::string& p, ads_sdk::ShowState state) override {
    // Every state but Completed arrives as false, for which onNimbo pays no reward.
    post("complete", p, state == ads_sdk::ShowState::Completed);
  }

 private:
  // The texts are taken by value, because the posted step runs after the SDK's call has returned
  // and its references may be gone.
  void post(std::string callback, std::string placement, bool completed) {
    AdmobAdsManager* m = manager_;
    poster_.post(
        [m, callback, placement, completed] { m->onNimbo(callback, placement, completed); });
  }
  AdmobAdsManager* manager_;
  engine::Poster poster_;
};

AdmobAdsManager::AdmobAdsManager() : poster_(*this) {}
// Both tiers are visited, since a slot that fell back to the low tier still holds its medium view.
AdmobAdsManager::~AdmobAdsManager() {
  for (Slot& s : slots_) {
    for (auto& view : s.views) {
      if (view) view->Destroy();
    }
  }
}

void AdmobAdsManager::Awake() {
  engine::DontDestroyOnLoad(&gameObject());
  nimbo_ = std::make_shared<NimboBridge>(*this);
}

// The scene's values are set by now.
void AdmobAdsManager::Start() {
  ads::Logs() = DisableDebugLogs;
  // The ids have to be chosen before startSdks and the loads read them.
  ADMOB_ID = EnableTestModeAds ? TestAdmob_ID : AndroidAdmob_ID;
}

// Seconds to wait, doubling with each failure: 5, 10, 20, 40, 80, then 160 from the sixth on. A
// count below 1 is treated as 1, and the cap keeps the wait from growing without end.
double AdmobAdsManager::RetryDelay(int failures) {
  return 5.0 * std::pow(2.0, std::min(std::max(failures, 1), 6) - 1);
}

void AdmobAdsManager::Update() {
  Sdks& sdks = Sdks::get();
  sdks.release();
  if (!sdksStarted_) {
    // Asked again each frame until the flow has ended; until then retries and banner reports do
    // not run either.
    if (consentEnded(personalised_)) startSdks();
    return;
  }
  runRetries(sdks.now());
  reportBanners();
}

// Without a consent manager the flow counts as ended and personalised keeps its value. Otherwise
// the answer is copied at each poll, so the poll that starts the SDKs also carries the final one.
bool AdmobAdsManager::consentEnded(bool& personalised) const {
  auto* consent = engine::Find<GDPR_Manager>();
  if (!consent) return true;
  personalised = consent->personalised();
  return consent->ended();
}

// No advert is requested before the consent flow has ended, and its answer goes with every
// request.
void AdmobAdsManager::startSdks() {
  // Set before anything else, so the next Update does not start the SDKs a second time while their
  // answers are outstanding.
  sdksStarted_ = true;
  LogSender(AE::Initializing);
  ads_sdk::MobileAds::Initialize([poster = poster_, this](auto adapters) {
    poster.post([this, adapters] {
      bool ready = false;
      for (const auto& [name, state] : adapters) {
        if (state != ads_sdk::AdapterState::Ready) continue;
        LogSender(AE::Initialized);
        // Each ready adapter is logged, but only one whose name contains either of these texts
        // allows the first requests.
        ready = ready || name.find("ExampleClass") != std::string::npos ||
                name.find("MobileAds") != std::string::npos;
      }
      // However many adapters match, the first requests go out once.
      if (ready && !isAdmobInitialized_) onAdaptersReady();
    });
  });
  ads_sdk::Nimbo::Initialize(ADMOB_ID.NimboId, EnableTestModeAds, nimbo_);
}

void AdmobAdsManager::onAdaptersReady() {
  // Must come first, because the rewarded loads below return at once while it is false. No
  // interstitial is requested here.
  isAdmobInitialized_ = true;
  Load_SmallBanner1();
  Load_SmallBanner2();
  LoadMediumBanner();
  LoadRewardedInterstitial();
  LoadRewardedVideo();
}

// Read from the store at each call, so a change counts from the next request or show. It stops
// interstitials and banners; both rewarded kinds go on regardless.
bool AdmobAdsManager::removeAds() const { return store::Prefs::GetInt("RemoveAds", 0) != 0; }

void AdmobAdsManager::trace(const std::string& line) const { hooks::Trace("advert " + line); }

// Looks at the three full-screen kinds; banner loads do not count.
bool AdmobAdsManager::anyLoading() const {
  return iAdStatus == AdsLoadingStatus::Loading || rAdStatus == AdsLoadingStatus::Loading ||
         riAdStatus == AdsLoadingStatus::Loading;
}

void AdmobAdsManager::retryLater(Kind k) {
  // The failure is counted before the delay is worked out, so the first one waits 5 seconds and
  // the second 10. A kind has one due time, which a later failure overwrites.
  Retry& r = retries_[k];
  ++r.failures;
  r.at = Sdks::get().now() + RetryDelay(r.failures);
}

void AdmobAdsManager::runRetries(double now) {
  for (int k = 0; k < kKinds; ++k) {
    Retry& r = retries_[k];
    // A negative time means that no retry is waiting. It is cleared before the load, so one
    // failure leads to one retry and not to a request on each frame.
    if (r.at < 0 || r.at > now) continue;
    r.at = -1;
    if (k == kInterstitial) LoadInterstitialAd();
    if (k == kRewarded) LoadRewardedVideo();
    if (k == kRewardedInterstitial) LoadRewardedInterstitial();
  }
}

// There is room for one promise: a new one replaces an unpaid older one, whose show number then no
// longer matches in pay.
void AdmobAdsManager::promise(RewardUserDelegate reward) {
  pending_ = std::move(reward);
  pendingShow_ = ++shows_;
}

// A reward whose receiver went away while the advert played is dropped, never delivered.
void AdmobAdsManager::pay(int show) {
  // Zero stands for no show, and another number belongs to a show that was already paid or
  // replaced: once show 4 is promised, a late callback of show 3 pays nothing.
  if (show == 0 || show != pendingShow_) return;
  pendingShow_ = 0;
  // The slot is emptied before the receiver runs, so a repeated callback cannot pay twice and a
  // receiver that asks for another advert at once does not have its new promise wiped.
  RewardUserDelegate reward = std::exchange(pending_, {});
  if (!reward) {
    trace("reward dropped");
    return;
  }
  ++rewardsPaid_;
  trace("reward paid");
  reward.Pay();
}

// Called just before each full-screen Show, so the app-open controller's flag is up before the
// advert covers the game.
void AdmobAdsManager::setShowing() {
  trace("full-screen show");
  if (auto* appOpen = engine::Find<AppOpenAdController>()) appOpen->AdShowing = true;
}

// ---- interstitials ----

bool AdmobAdsManager::IsInterstitialAdReady() {
  return Interstitial_High_Ecpm && Interstitial_High_Ecpm->CanShowAd();
}

void AdmobAdsManager::LoadInterstitialAd() {
  if (!isAdmobInitialized_ || IsInterstitialAdReady() || iAdStatus == AdsLoadingStatus::Loading ||
      removeAds() || !Sdks::get().reachable()) {
    return;
  }
  if (Interstitial_HighEcpm) {
    LogSender(AE::LoadInterstitial_High_Ecpm);
    // Set before the request goes out, so another call made while the answer is pending stops at
    // the guard above.
    iAdStatus = AdsLoadingStatus::Loading;
    FullScreenAd::Load(ads_sdk::Format::Interstitial, ADMOB_ID.Intersitial, request(),
                       [poster = poster_, this](auto ad, auto error) {
                         poster.post([this, ad, error] { onInterstitialLoaded(ad, error); });
                       });
  } else if (NimboAds) {
    LogGAEvent("Load_Nimbo_Int");
    ads_sdk::Nimbo::Load(ADMOB_ID.Nimbo_Interstitial_ID, nimbo_);
  }
}

void AdmobAdsManager::onInterstitialLoaded(std::shared_ptr<FullScreenAd> ad,
                                           std::optional<AdError> error) {
  // A missing advert is the sign of failure, with or without an error. The status must leave
  // Loading on this path too, or the guard in LoadInterstitialAd would turn away the retry.
  if (!ad) {
    LogGAEvent(
        error ? "Interstitial ad failed to load an ad with error : " + error->message
              : "Unexpected error: Interstitial load event fired with null ad and null error.");
    iAdStatus = AdsLoadingStatus::NotLoaded;
    retryLater(kInterstitial);
    return;
  }
  LogGAEvent("Interstitial ad loaded with response : " + ad->ResponseInfo());
  loaded(kInterstitial);
  iAdStatus = AdsLoadingStatus::Loaded;
  Interstitial_High_Ecpm = ad;
  attachInterstitial(*ad);
}

void AdmobAdsManager::attachInterstitial(FullScreenAd& ad) {
  // Each handler only posts its step, so the manager's fields are touched on the main thread and
  // not on the thread the SDK calls from.
  auto post = [poster = poster_](std::function<void()> step) { poster.post(std::move(step)); };
  ad.OnAdPaid = [post](ads_sdk::AdValue v) {
    post([v] {
      LogGAEvent("Interstitial ad paid " + std::to_string(v.micros) + " " + v.currency + ".");
    });
  };
  ad.OnAdImpressionRecorded = [post, this] {
    post([this] {
      LogGAEvent("Interstitial ad recorded an impression.");
      if (!Interstitial_HighEcpm) return;
      LogSender(AE::Interstitial_Loaded_High_Ecpm);
    });
  };
  ad.OnAdClicked = [post] { post([] { LogGAEvent("Interstitial ad was clicked."); }); };
  ad.OnAdFullScreenContentOpened = [post, this] {
    post([this] {
      LogGAEvent("Interstitial ad full screen content opened.");
      // The advert object is kept while it is on screen; the closed handler destroys and drops it.
      iAdStatus = AdsLoadingStatus::NotLoaded;
      trace("shown interstitial admob");
      if (Interstitial_HighEcpm) LogSender(AE::Interstitial_Displayed_High_Ecpm);
    });
  };
  ad.OnAdFullScreenContentClosed = [post, this] {
    post([this] {
      LogGAEvent("Interstitial ad full screen content closed.");
      LogSender(AE::Interstitial_Closed_High_Ecpm);
      iAdStatus = AdsLoadingStatus::NotLoaded;
      trace("closed interstitial admob");
      if (!Interstitial_HighEcpm) return;
      // Once the used advert is dropped, LoadInterstitialAd can request a new one. Unlike the
      // rewarded kinds, closing does not start that load itself.
      if (Interstitial_High_Ecpm) Interstitial_High_Ecpm->Destroy();
      Interstitial_High_Ecpm = nullptr;
    });
  };
  ad.OnAdFullScreenContentFailed = [post, this](AdError e) {
    post([this, e] {
      LogGAEvent("Interstitial ad failed to open full screen content with error : " + e.message);
      if (!Interstitial_HighEcpm) return;
      iAdStatus = AdsLoadingStatus::NoInventory;
      LogSender(AE::Interstitial_NoInventory_High_Ecpm);
      // The advert is dropped and the flags are switched before the load: LoadInterstitialAd picks
      // the network by these flags and returns early while an advert is ready.
      Interstitial_High_Ecpm = nullptr;
      Interstitial_HighEcpm = false;
      NimboAds = true;
      LoadInterstitialAd();  // one request from the second network per failure
    });
  };
}

// The wait panel's hiding shows the advert, so a show while it is up only hides it.
bool AdmobAdsManager::hideWaitPanel() {
  if (!Loading || !Loading->activeSelf()) return false;
  Loading->SetActive(false);
  return true;
}

void AdmobAdsManager::ShowInterstitialAd() {
  if (removeAds() || !isAdmobInitialized_) return;
  if (Interstitial_HighEcpm) {
    // Readiness is tested first, so the wait panel is not hidden when there is no advert to follow
    // it.
    if (!IsInterstitialAdReady() || hideWaitPanel()) return;
    setShowing();
    LogSender(AE::Interstitial_WillDisplay_High_Ecpm);
    Interstitial_High_Ecpm->Show();
  } else if (NimboAds) {
    if (hideWaitPanel()) return;
    setShowing();
    LogGAEvent("nimbo_interstitial_loaded");
    ads_sdk::Nimbo::Show(ADMOB_ID.Nimbo_Interstitial_ID, nimbo_);
  }
}

void AdmobAdsManager::showWaitInterstitial() {
  if (removeAds() || !isAdmobInitialized_) return;
  // Follows the same flags as ShowInterstitialAd, so the panel comes up only when the network
  // whose turn it is counts as ready.
  const bool ready = Interstitial_HighEcpm ? IsInterstitialAdReady() : NimboAds;
  if (ready && Loading) Loading->SetActive(true);
}

// ---- second network ----

void AdmobAdsManager::onNimbo(const std::string& callback, const std::string& placement,
                              bool completed) {
  // The placement tells which kind a callback is about. The two initialisation callbacks carry an
  // empty one and are told apart by their text alone.
  const bool interstitial = placement == ADMOB_ID.Nimbo_Interstitial_ID;
  const bool rewarded = placement == ADMOB_ID.Nimbo_RewardedVideo;
  if (callback == "initialized") {
    LogGAEvent("nimbo_advertisement_initialized_done");
  } else if (callback.rfind("init-failed", 0) == 0) {
    engine::Debug::Log("nimbo_advertisement_initialization_failed: " + callback.substr(13));
  } else if (callback == "loaded" || callback.rfind("failed-to-load", 0) == 0) {
    if (callback != "loaded")
      engine::Debug::Log("Error loading Ad Unit: " + placement + " - " + callback.substr(16));
    if (interstitial) {
      iAdStatus = AdsLoadingStatus::Loaded;
      Interstitial_HighEcpm = false;
      NimboAds = true;
    }
    if (rewarded) {
      rAdStatus = AdsLoadingStatus::Loaded;
      RewardVideo_High_Ecpm = false;
      NimboRewarded = true;
    }
  } else if (callback.rfind("show-failed", 0) == 0) {
    engine::Debug::Log("Error showing Ad Unit " + placement + ": " + callback.substr(13));
    if (interstitial) {
      iAdStatus = AdsLoadingStatus::NotLoaded;
      Interstitial_HighEcpm = true;
      NimboAds = false;
    }
    if (rewarded) {
      // Status and flags are put back before the load below, which picks the network by them; the
      // new request therefore goes to AdMob.
      rAdStatus = AdsLoadingStatus::NotLoaded;
      RewardVideo_High_Ecpm = true;
      NimboRewarded = false;
      // AdMob's video was dropped when it failed; without a new one every later turn is empty.
      LoadRewardedVideo();
    }
  } else if (callback == "complete") {
    trace("closed " + std::string(interstitial ? "interstitial" : "rewarded") + " nimbo");
    // An interstitial gives the turn back to AdMob however it ended, while a rewarded video does
    // so only when it was watched to completion.
    if (interstitial) {
      iAdStatus = AdsLoadingStatus::NotLoaded;
      Interstitial_HighEcpm = true;
      NimboAds = false;
      engine::Debug::Log("Ad_completed");
    }
    if (rewarded && completed) {
      RewardVideo_High_Ecpm = true;
      NimboRewarded = false;
      // Uses the number stored when this video was started, so a promise made since then is not
      // paid by mistake.
      pay(nimboRewardShow_);
      ads_sdk::Nimbo::Load(ADMOB_ID.Nimbo_RewardedVideo, nimbo_);
    }
  }
}

// ---- rewarded video ----

bool AdmobAdsManager::IsRewardedAdReady() {
  return rewardBasedVideo && rewardBasedVideo->CanShowAd();
}

void AdmobAdsManager::LoadRewardedVideo() {
  if (!isAdmobInitialized_ || IsRewardedAdReady() || rAdStatus == AdsLoadingStatus::Loading ||
      !Sdks::get().reachable()) {
    return;
  }
  if (RewardVideo_High_Ecpm) {
    LogSender(AE::LoadRewardedVideo_High_Ecpm);
    rAdStatus = AdsLoadingStatus::Loading;
    FullScreenAd::Load(formatOf(kRewarded), ADMOB_ID.RewardedVideo, request(),
                       [poster = poster_, this](auto ad, auto error) {
                         poster.post([this, ad, error] { onRewardedLoaded(ad, error); });
                       });
  } else if (NimboRewarded) {
    ads_sdk::Nimbo::Load(ADMOB_ID.Nimbo_RewardedVideo);
  }
}

void AdmobAdsManager::onRewardedLoaded(std::shared_ptr<FullScreenAd> ad,
                                       std::optional<AdError> error) {
  // As with interstitials, both outcomes must take the status out of Loading, or no later request
  // would get past the guard in LoadRewardedVideo.
  if (!ad) {
    Logging::Log(error
                     ? "Rewarded ad failed to load an ad with error : " + error->message
                     : "Unexpected error: Rewarded load event fired with null ad and null error.");
    rAdStatus = AdsLoadingStatus::NotLoaded;
    retryLater(kRewarded);
    return;
  }
  Logging::Log("Rewarded ad loaded with response : " + ad->ResponseInfo());
  loaded(kRewarded);
  rAdStatus = AdsLoadingStatus::Loaded;
  rewardBasedVideo = ad;
  attachRewarded(*ad);
}

void AdmobAdsManager::attachRewarded(FullScreenAd& ad) {
  auto post = [poster = poster_](std::function<void()> step) { poster.post(std::move(step)); };
  ad.OnAdImpressionRecorded = [post, this] {
    post([this] {
      if (!RewardVideo_High_Ecpm) return;
      NimboRewarded = false;
      LogSender(AE::RewardedVideo_Loaded_High_Ecpm);
    });
  };
  ad.OnAdFullScreenContentOpened = [post, this] {
    post([this] {
      trace("shown rewarded admob");
      if (!RewardVideo_High_Ecpm) return;
      rAdStatus = AdsLoadingStatus::NotLoaded;
      // The video's reward is paid as soon as it opens, so closing it early does not lose the
      // reward.
      pay(rewardedShow_);
      LogSender(AE::RewardedVideo_Displayed_High_Ecpm);
    });
  };
  ad.OnAdFullScreenContentClosed = [post, this] {
    post([this] {
      trace("closed rewarded admob");
      if (!RewardVideo_High_Ecpm) return;
      rAdStatus = AdsLoadingStatus::NotLoaded;
      LogSender(AE::RewardedVideo_Closed_High_Ecpm);
      // The used video is let go before the next one is requested, so a replacement is on its way
      // as soon as the player returns.
      rewardBasedVideo = nullptr;
      LoadRewardedVideo();
    });
  };
  ad.OnAdFullScreenContentFailed = [post, this](AdError e) {
    post([this, e] {
      Logging::Log("Rewarded ad failed to open full screen content with error : " + e.message);
      if (!RewardVideo_High_Ecpm) return;
      rAdStatus = AdsLoadingStatus::NoInventory;
      LogSender(AE::RewardedVideo_NoInventory_High_Ecpm);
      // The same order as for interstitials: drop the video, switch the flags, then load, so that
      // the request goes to the second network.
      rewardBasedVideo = nullptr;
      RewardVideo_High_Ecpm = false;
      NimboRewarded = true;
      LoadRewardedVideo();  // one request from the second network per failure
    });
  };
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate reward) {
  if (RewardVideo_High_Ecpm) {
    // The promise is made even when no video is ready. Its number is then not copied to a show, so
    // no callback matches it and the reward stays unpaid until the next promise replaces it.
    promise(std::move(reward));
    LogSender(AE::ShowRewardedVideo_High_Ecpm);
    if (!IsRewardedAdReady()) return;
    // Ties this promise to this show; the opened handler passes the number to pay.
    rewardedShow_ = pendingShow_;
    setShowing();
    LogSender(AE::RewardedVideo_WillDisplay_High_Ecpm);
    // The SDK's own reward callback is left empty on purpose of a single payment path: the reward
    // goes out through pay.
    rewardBasedVideo->Show([](ads_sdk::Reward) {});
  } else if (NimboRewarded) {
    setShowing();
    promise(std::move(reward));
    nimboRewardShow_ = pendingShow_;
    ads_sdk::Nimbo::Show(ADMOB_ID.Nimbo_RewardedVideo, nimbo_);
  }
}

// ---- rewarded interstitial ----

bool AdmobAdsManager::IsRewardedInterstitialAdReady() {
  return rewardedInterstitialAd && rewardedInterstitialHighECPMLoaded;
}

void AdmobAdsManager::LoadRewardedInterstitial() {
  if (!isAdmobInitialized_ || IsRewardedInterstitialAdReady() ||
      riAdStatus == AdsLoadingStatus::Loading || !Sdks::get().reachable()) {
    return;
  }
  LogSender(AE::LoadRewardedInterstitialAd_H_ECPM);
  riAdStatus = AdsLoadingStatus::Loading;
  // This kind has no second network to fall back on, so its retries go to AdMob as well.
  FullScreenAd::Load(formatOf(kRewardedInterstitial), ADMOB_ID.RewardedInt, request(),
                     [poster = poster_, this](auto ad, auto error) {
                       poster.post([this, ad, error] { onRewardedInterstitialLoaded(ad, error); });
                     });
}

void AdmobAdsManager::onRewardedInterstitialLoaded(std::shared_ptr<FullScreenAd> ad,
                                                   std::optional<AdError> error) {
  if (!ad) {
    Logging::Log(error ? "Rewarded interstitial ad failed to load an ad with error : " +
                             error->message
                       : "Unexpected error: Rewarded interstitial load event fired with null ad "
                         "and null error.");
    riAdStatus = AdsLoadingStatus::NotLoaded;
    retryLater(kRewardedInterstitial);
    return;
  }
  Logging::Log("Rewarded interstitial ad loaded with response : " + ad->ResponseInfo());
  loaded(kRewardedInterstitial);
  riAdStatus = AdsLoadingStatus::Loaded;
  rewardedInterstitialAd = ad;
  rewardedInterstitialHighECPMLoaded = true;
  attachRewardedInterstitial(*ad);
}

void AdmobAdsManager::attachRewardedInterstitial(FullScreenAd& ad) {
  auto post = [poster = poster_](std::function<void()> step) { poster.post(std::move(step)); };
  ad.OnAdFullScreenContentOpened = [post, this] {
    post([this] {
      trace("shown rewarded-interstitial admob");
      riAdStatus = AdsLoadingStatus::NotLoaded;
      LogSender(AE::RewardedInterstitialAdDisplayed_H_ECPM);
    });
  };
  ad.OnAdFullScreenContentClosed = [post, this] {
    post([this] {
      trace("closed rewarded-interstitial admob");
      // Both must be cleared before the load below, which returns at once while the old advert
      // still counts as ready.
      rewardedInterstitialHighECPMLoaded = false;
      rewardedInterstitialAd = nullptr;
      riAdStatus = AdsLoadingStatus::NotLoaded;
      LogSender(AE::RewardedInterstitialAdClosed_H_ECPM);
      // Paid on closing, unlike the video, so the receiver runs once the advert has left the
      // screen.
      pay(rewardedInterstitialShow_);
      LoadRewardedInterstitial();
    });
  };
  // A shown advert cannot be shown again: drop it and fetch another rather than keep a dead one.
  ad.OnAdFullScreenContentFailed = [post, this](AdError) {
    post([this] {
      riAdStatus = AdsLoadingStatus::NotLoaded;
      Logging::Log("Admob:riad:FailedToShow:HCPM");
      rewardedInterstitialHighECPMLoaded = false;
      rewardedInterstitialAd = nullptr;
      LoadRewardedInterstitial();
    });
  };
}

// As with the video, the promise comes before the readiness test, so a call with nothing ready
// still replaces an older unpaid promise.
void AdmobAdsManager::ShowRewardedInterstitialAd(RewardUserDelegate reward) {
  promise(std::move(reward));
  LogSender(AE::ShowRewardedInterstitialAd_H_ECPM);
  if (!IsRewardedInterstitialAdReady()) return;
  rewardedInterstitialShow_ = pendingShow_;
  setShowing();
  rewardedInterstitialAd->Show([](ads_sdk::Reward) {});
}

// ---- banners ----

void AdmobAdsManager::loadBanner(BannerSlot s) {
  Slot& sl = slot(s);
  if (removeAds() || sl.loaded || sl.status == AdsLoadingStatus::Loading ||
      !Sdks::get().reachable())
    return;
  // Tier 0 is the medium unit and 1 the low one; the same number picks the unit id, the view and
  // the view number.
  const int tier = sl.mediumTier ? 0 : 1;
  const bool medium = s == BannerSlot::Medium;
  // Rows follow the order of BannerSlot and columns the tier, because both are used as plain
  // indexes below.
  const std::string* units[3][2] = {
      {&ADMOB_ID.SmallBanner_1_Medium_Ecpm, &ADMOB_ID.Small_banners_1_Low_Ecpm},
      {&ADMOB_ID.SmallBanner_2_Medium_Ecpm, &ADMOB_ID.Small_banners_2_Low_Ecpm},
      {&ADMOB_ID.MediumBanner_Medium_Ecpm, &ADMOB_ID.MediumBanner_Low_Ecpm}};
  if (medium)
    LogSender(tier == 0 ? AE::MediumBanner_Load_MediumEcpm : AE::MediumBanner_Load_LowEcpm);
  // The medium banner starts at the bottom left; ShowMediumBanner moves it to the place its caller
  // asks for.
  const AdPosition pos = s == BannerSlot::Small1   ? banner1
                         : s == BannerSlot::Small2 ? banner2
                                                   : AdPosition::BottomLeft;
  // The manager owns its views: a new load replaces the tier's old view instead of leaking it.
  if (sl.views[tier]) sl.views[tier]->Destroy();
  auto view = std::make_shared<ads_sdk::BannerView>(
      *units[static_cast<int>(s)][tier],
      medium ? ads_sdk::AdSize::MediumRectangle : ads_sdk::AdSize::Banner, static_cast<int>(pos));
  // Answers name their view by number, never by address: a freed view's memory may be reused.
  const int number = ++bannerViewsMade_;
  auto post = [poster = poster_](std::function<void()> step) { poster.post(std::move(step)); };
  view->OnBannerAdLoaded = [post, this, s, tier, number](std::string response) {
    post([this, s, tier, number, response] {
      Logging::Log("Banner view loaded an ad with response : " + response);
      onBanner(s, tier, number, true);
    });
  };
  view->OnBannerAdLoadFailed = [post, this, s, tier, number](AdError e) {
    post([this, s, tier, number, e] {
      engine::Debug::Log("Banner view failed to load an ad with error : " + e.message);
      onBanner(s, tier, number, false);
    });
  };
  sl.views[tier] = view;
  sl.viewNumbers[tier] = number;
  // The handlers, the view and its number are in place before the request, so even an immediate
  // answer can be matched to its slot.
  view->LoadAd(request());
  // A new view stays out of sight until one of the show methods brings it up.
  view->Hide();
}

void AdmobAdsManager::onBanner(BannerSlot s, int tier, int viewNumber, bool filled) {
  Slot& sl = slot(s);
  // Drops answers that no longer matter: those of a view since replaced, and those of a tier the
  // slot has left. If view 7 has replaced view 4 in a tier, an answer numbered 4 changes nothing.
  if (sl.viewNumbers[tier] != viewNumber || sl.mediumTier != (tier == 0)) return;
  const bool medium = s == BannerSlot::Medium;
  sl.loaded = filled;
  if (filled) {
    sl.status = AdsLoadingStatus::Loaded;
    if (medium)
      LogSender(tier == 0 ? AE::MediumBanner_Loaded_MediumEcpm : AE::MediumBanner_Loaded_LowEcpm);
    return;
  }
  sl.status = medium ? AdsLoadingStatus::NotLoaded : AdsLoadingStatus::NoInventory;
  if (medium)
    LogSender(tier == 0 ? AE::MediumBanner_NoInventory_MediumEcpm
                        : AE::MediumBanner_NoInventory_LowEcpm);
  // Only a medium-tier failure leads to another request. A low-tier failure ends here, which keeps
  // the fallback from looping.
  if (tier == 0) {
    sl.mediumTier = false;
    loadBanner(s);  // one low-tier load per failure
  }
}

void AdmobAdsManager::showSmallBanner(BannerSlot s) {
  // Hiding comes before the checks, so a small banner still on screen goes away even when adverts
  // have since been removed. It also clears the other tier's view.
  hideBanner(s);
  if (removeAds() || !isAdmobInitialized_) return;
  Slot& sl = slot(s);
  // An exception from the banner view is logged and goes no further, so a failed banner does not
  // interrupt the caller.
  try {
    if (auto& view = sl.views[sl.mediumTier ? 0 : 1]) {
      view->Hide();
      view->Show();
      view->SetPosition(static_cast<int>(s == BannerSlot::Small1 ? banner1 : banner2));
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("Small Banner Error: ") + e.what());
  }
}

// Only the view of the slot's current tier is shown. If none has been made yet, nothing appears,
// though the show event is logged all the same.
void AdmobAdsManager::ShowMediumBanner(AdPosition pos) {
  if (removeAds() || !isAdmobInitialized_) return;
  Slot& sl = slot(BannerSlot::Medium);
  LogSender(sl.mediumTier ? AE::MediumBanner_Show_MediumEcpm : AE::MediumBanner_Show_LowEcpm);
  try {
    if (auto& view = sl.views[sl.mediumTier ? 0 : 1]) {
      view->Hide();
      view->Show();
      view->SetPosition(static_cast<int>(pos));
    }
  } catch (const std::exception& e) {
    Logging::Log(std::string("Medium Banner Error: ") + e.what());
  }
}

void AdmobAdsManager::hideBanner(BannerSlot s) {
  for (auto& view : slot(s).views) {
    if (view) view->Hide();
  }
}

bool AdmobAdsManager::bannerShown(BannerSlot s) const {
  const Slot& sl = slot(s);
  // A view told to show before its advert has arrived does not count, as it must be both visible
  // and filled.
  return std::any_of(std::begin(sl.views), std::end(sl.views),
                     [](const auto& v) { return v && v->visible() && v->filled(); });
}

void AdmobAdsManager::reportBanners() {
  for (int i = 0; i < 3; ++i) {
    const bool shown = bannerShown(static_cast<BannerSlot>(i));
    // Runs each frame but traces only changes, so a banner hidden and shown again between two
    // checks leaves no line.
    if (shown == slots_[i].reportedShown) continue;
    slots_[i].reportedShown = shown;
    trace(std::string("banner ") + kSlotNames[i] + (shown ? " shown" : " hidden"));
  }
}
