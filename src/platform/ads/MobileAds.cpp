/*
 * Simulates loading and showing adverts as chains of timed work on the Admob thread. Calls note
 * the time and queue a first step, which makes the random draws there and queues the later events
 * at offsets from that time. Handlers are tested before each call, since an unset one would throw,
 * but the completions of Load and Initialize are called untested and must be set. Shared pointers
 * held by the queued work keep an advert alive until its last event.
 */
#include "platform/ads/MobileAds.h"

#include <stdexcept>

namespace ads_sdk {

namespace {

constexpr double kOpenDelay = 0.2;        // from a show call to the advert on screen
constexpr double kWatchSeconds = 15;      // a full video
constexpr double kEarlyCloseSeconds = 3;  // a player who closes it early
constexpr const char* kFormatWords[kFormats] = {"interstitial", "banner", "rewarded",
                                                "rewarded-interstitial", "app-open"};

SdkThread& thread() { return Sdks::get().thread(Network::Admob); }

std::string responseText(const std::string& unit) {
  return "{\"network\":\"admob\",\"unit\":\"" + unit + "\"}";
}

}  // namespace

void FullScreenAd::Load(Format format, const std::string& unit, AdRequest request,
                        Completion done) {
  Sdks& sdks = Sdks::get();
  const std::string word = kFormatWords[static_cast<int>(format)];
  sdks.record("admob load " + word + " " + unit + (request.personalized ? " personalised" : ""));
  const double now = sdks.now();
  // Two steps, because the draws belong to the network's thread. The fill is drawn before the
  // latency, and changing that order changes what a seed produces. The answer counts from the time
  // of the call: a load at 10 with a latency of 1.1 answers at 11.1.
  thread().at(now, [&sdks, format, unit, word, now, done = std::move(done)]() mutable {
    const bool fills = sdks.fills(Network::Admob, format);
    sdks.thread(Network::Admob)
        .at(now + sdks.latency(Network::Admob), [&sdks, format, unit, word, fills, done] {
          if (!fills) {
            sdks.record("admob nofill " + word + " " + unit);
            done(nullptr, AdError{"No fill."});
            return;
          }
          sdks.record("admob loaded " + word + " " + unit);
          done(std::make_shared<FullScreenAd>(format, unit, responseText(unit)), std::nullopt);
        });
  });
}

// The advert must be owned by a shared_ptr for shared_from_this() to work. destroyed_ is tested
// when the event comes due, so Destroy() also silences events already queued.
void FullScreenAd::raise(double at, std::function<void(FullScreenAd&)> event) {
  thread().at(at, [self = shared_from_this(), event = std::move(event)] {
    if (!self->destroyed_) event(*self);
  });
}

void FullScreenAd::Show(std::function<void(Reward)> earned) {
  Sdks& sdks = Sdks::get();
  const std::string word = kFormatWords[static_cast<int>(format_)];
  sdks.record("admob show " + word + " " + unit_);
  const double now = sdks.now();
  // The refusal goes through the queue like other events, and leaves a scenario's chosen Watch for
  // the next show. On a destroyed advert raise() drops it, so no handler runs.
  if (!CanShowAd()) {
    raise(now, [](FullScreenAd& ad) {
      if (ad.OnAdFullScreenContentFailed)
        ad.OnAdFullScreenContentFailed({"The ad has already been shown."});
    });
    return;
  }
  // Set at the call, not at the opening, so a second Show() in the same frame is refused. A show
  // that fails uses up the advert as well.
  shown_ = true;
  const Watch watch = sdks.takeWatch();
  raise(now, [&sdks, now, watch, word, earned = std::move(earned)](FullScreenAd& ad) {
    const Profile& p = sdks.profile();
    // A chosen Watch short-circuits the draw; only Drawn takes a number from the stream, here and
    // for the early close below.
    const bool fail =
        watch == Watch::Fail || (watch == Watch::Drawn && sdks.draw(Network::Admob) < p.showFail);
    if (fail) {
      sdks.record("admob failed-to-show " + word + " " + ad.unit_);
      if (ad.OnAdFullScreenContentFailed)
        ad.OnAdFullScreenContentFailed({"Failed to show the ad."});
      return;
    }
    const bool early =
        watch == Watch::Skip || (watch == Watch::Drawn && sdks.draw(Network::Admob) < p.earlyClose);
    ad.raise(now + kOpenDelay, [&sdks, word](FullScreenAd& a) {
      sdks.record("admob opened " + word + " " + a.unit_);
      if (a.OnAdFullScreenContentOpened) a.OnAdFullScreenContentOpened();
      if (a.OnAdImpressionRecorded) a.OnAdImpressionRecorded();
      if (a.OnAdPaid) a.OnAdPaid({1500, "USD"});
    });
    // Shown at 10, the advert opens at 10.2 and closes at 25.2, or at 13.2 when closed early.
    const double closeAt = now + kOpenDelay + (early ? kEarlyCloseSeconds : kWatchSeconds);
    ad.raise(closeAt, [&sdks, word, early, earned](FullScreenAd& a) {
      // The reward comes before the closed event, so a closed handler can already tell whether it
      // was earned.
      if (!early && earned) earned({1, "coins"});
      sdks.record("admob closed " + word + " " + a.unit_ + (early ? " early" : ""));
      if (a.OnAdFullScreenContentClosed) a.OnAdFullScreenContentClosed();
    });
  });
}

// ---- BannerView ----

void BannerView::LoadAd(AdRequest request) {
  Sdks& sdks = Sdks::get();
  sdks.record("admob load banner " + unit_ + (request.personalized ? " personalised" : ""));
  const double now = sdks.now();
  thread().at(now, [&sdks, self = shared_from_this(), now] {
    const bool fills = sdks.fills(Network::Admob, Format::Banner);
    sdks.thread(Network::Admob).at(now + sdks.latency(Network::Admob), [&sdks, self, fills] {
      // Tested only at the answer: destroying the view does not save the two draws, so later
      // results stay the same.
      if (self->destroyed_) return;
      if (!fills) {
        sdks.record("admob nofill banner " + self->unit_);
        if (self->OnBannerAdLoadFailed) self->OnBannerAdLoadFailed({"No fill."});
        return;
      }
      // Set before the handlers run, so they see filled() as true. A later load without a fill
      // does not clear it.
      self->filled_ = true;
      sdks.record("admob loaded banner " + self->unit_);
      if (self->OnBannerAdLoaded) self->OnBannerAdLoaded(responseText(self->unit_));
      if (self->OnAdImpressionRecorded) self->OnAdImpressionRecorded();
    });
  });
}

void BannerView::Show() {
  // Throws before visible_ changes, so a failed call leaves the view as it was.
  if (Sdks::get().profile().bannerThrows) throw std::runtime_error("the banner view has no window");
  visible_ = true;
}

void BannerView::Hide() { visible_ = false; }

void BannerView::Destroy() {
  destroyed_ = true;
  visible_ = false;
}

// ---- MobileAds ----

void MobileAds::Initialize(InitCompletion done) {
  Sdks& sdks = Sdks::get();
  sdks.record("admob initialize");
  const double now = sdks.now();
  // Completes on failure too, with both adapters NotReady, so callers must look at the states.
  thread().at(now + sdks.profile().latencyMin, [&sdks, done = std::move(done)] {
    const AdapterState state =
        sdks.profile().initFail ? AdapterState::NotReady : AdapterState::Ready;
    sdks.record(state == AdapterState::Ready ? "admob initialized" : "admob initialization failed");
    done({{"com.google.android.gms.ads.MobileAds", state},
          {"com.drivetown.mediation.ExampleClass", state}});
  });
}

}  // namespace ads_sdk
