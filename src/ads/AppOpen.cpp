/*
 * Holds at most one app-open advert and shows it when the player returns to the game. A load
 * destroys the held advert and requests the next, or sets a flag that makes Update try again on
 * later frames. The SDK's answers and the advert's events go through poster_, so the steps that
 * change state run as posted work. Closing the advert, or failing to open it, starts the next
 * load.
 */
#include "ads/AppOpen.h"

#include <utility>

#include "ads/AdmobAdsManager.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Clock.h"
#include "platform/store/PreferenceStore.h"

namespace {

bool removeAds() { return store::Prefs::GetInt("RemoveAds", 0) != 0; }

}  // namespace

AppOpenAdController::AppOpenAdController() : poster_(*this) {}

// Available means held, showable and younger than kLifetime: an advert that arrives at 10:00
// counts until just before 14:00. ShowAppOpenAd does not look at the age, so OnApplicationPause
// asks here first.
bool AppOpenAdController::IsAdAvailable() const {
  return appOpenAd && appOpenAd->CanShowAd() && engine::Clock::localNow() < _expireTime;
}

// Like every other advert: asked for only once the consent flow has ended (a request before
// that waits for it), never while offline, and with the player's answer.
void AppOpenAdController::LoadAppOpenAd() {
  if (removeAds()) return;
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd = nullptr;
  auto* manager = engine::Find<AdmobAdsManager>();
  // A missing manager counts as no answer yet, which is also what makes the manager->request()
  // below valid. The same assignment clears the flag once consent has ended, and that stops
  // Update's polling.
  loadAfterConsent_ = !manager || !manager->consentAnswered();
  if (loadAfterConsent_) return;
  if (!ads_sdk::Sdks::get().reachable()) {
    engine::Debug::Log("The app open ad is not loaded while offline.");
    return;
  }
  engine::Debug::Log("Loading the app open ad.");
  hooks::Trace("advert load app-open");
  ads_sdk::FullScreenAd::Load(ads_sdk::Format::AppOpen, _adUnitId, manager->request(),
                              [poster = poster_, this](auto ad, auto error) {
                                poster.post([this, ad, error] { onLoaded(ad, error); });
                              });
}

void AppOpenAdController::onLoaded(std::shared_ptr<ads_sdk::FullScreenAd> ad,
                                   std::optional<ads_sdk::AdError> error) {
  if (!ad || error) {
    engine::Debug::LogError("app open ad failed to load an ad with error : " +
                            (error ? error->message : std::string("no advert")));
    return;
  }
  engine::Debug::Log("App open ad loaded with response : " + ad->ResponseInfo());
  _expireTime = engine::Clock::localNow() + kLifetime;
  appOpenAd = ad;
  attach(*ad);
}

void AppOpenAdController::attach(ads_sdk::FullScreenAd& ad) {
  // Each callback keeps its own copy of the poster, and the SDK's thread does nothing but post.
  auto post = [poster = poster_](std::function<void()> step) { poster.post(std::move(step)); };
  ad.OnAdFullScreenContentOpened = [post] {
    post([] { engine::Debug::Log("App open ad full screen content opened."); });
  };
  ad.OnAdFullScreenContentClosed = [post, this] {
    post([this] {
      hooks::Trace("advert closed app-open admob");
      LoadAppOpenAd();
      withHandler(&Handler::Show_SmallBanner1);
      withHandler(&Handler::Show_SmallBanner2);
      engine::Debug::Log("App open ad full screen content closed.");
    });
  };
  ad.OnAdFullScreenContentFailed = [post, this](ads_sdk::AdError e) {
    // The error is copied into the step because the step runs after this callback has returned.
    post([this, e] {
      engine::Debug::LogError("App open ad failed to open full screen content with error : " +
                              e.message);
      LoadAppOpenAd();
    });
  };
}

void AppOpenAdController::withHandler(void (Handler::*call)()) {
  if (handler) (handler.get()->*call)();
}

void AppOpenAdController::ShowAppOpenAd() {
  if (removeAds()) return;
  if (!appOpenAd || !appOpenAd->CanShowAd()) {
    engine::Debug::LogWarning("App open ad is not ready yet.");
    return;
  }
  withHandler(&Handler::Hide_SmallBanner1Event);
  withHandler(&Handler::Hide_SmallBanner2Event);
  engine::Debug::Log("Showing app open ad.");
  hooks::Trace("advert full-screen show app-open");
  appOpenAd->Show();
}

void AppOpenAdController::Update() {
  if (loadAfterConsent_) LoadAppOpenAd();
}

// A resume that returns from the manager's own advert shows nothing.
void AppOpenAdController::OnApplicationPause(bool paused) {
  if (paused) return;
  // Reading the mark also clears it, so one show by the manager suppresses one resume, and the
  // resume after that can show an advert again.
  if (std::exchange(AdShowing, false)) return;
  if (IsAdAvailable()) ShowAppOpenAd();
}
