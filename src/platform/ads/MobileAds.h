#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ads/AdSdk.h"

// The primary advert network stand-in. Completions and events arrive on the network's own
// thread; handlers must be set before the advert is shown and are then only read by that thread.
namespace ads_sdk {

struct AdError {
  std::string message;
};

// What goes with every request: whether the player agreed to personalised adverts.
struct AdRequest {
  bool personalized = false;
};

struct AdValue {
  long micros = 0;
  std::string currency;
};

struct Reward {
  int amount = 0;
  std::string type;
};

enum class AdapterState { NotReady, Ready };

// Events every advert object can raise.
struct AdEvents {
  std::function<void(AdValue)> OnAdPaid;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void()> OnAdClicked;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(AdError)> OnAdFullScreenContentFailed;
};

// An interstitial, rewarded video, rewarded interstitial or app-open advert.
class FullScreenAd : public AdEvents, public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(Format format, std::string unit, std::string response)
      : format_(format), unit_(std::move(unit)), response_(std::move(response)) {}

  bool CanShowAd() const { return !shown_ && !destroyed_; }
  // `earned` runs on the network's thread when a rewarded advert has been watched far enough.
  void Show(std::function<void(Reward)> earned = nullptr);
  void Destroy() { destroyed_ = true; }
  const std::string& ResponseInfo() const { return response_; }
  Format format() const { return format_; }

  using Completion = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)>;
  // Completes on the network's thread with an advert or an error.
  static void Load(Format format, const std::string& unit, AdRequest request, Completion done);

 private:
  void raise(double at, std::function<void(FullScreenAd&)> event);

  Format format_;
  std::string unit_, response_;
  std::atomic<bool> shown_{false}, destroyed_{false};
};

enum class AdSize { Banner, MediumRectangle };

// A banner view: made hidden or shown at a position, filled by LoadAd.
class BannerView : public AdEvents, public std::enable_shared_from_this<BannerView> {
 public:
  BannerView(std::string unit, AdSize size, int position)
      : unit_(std::move(unit)), size_(size), position_(position) {}

  std::function<void(std::string response)> OnBannerAdLoaded;
  std::function<void(AdError)> OnBannerAdLoadFailed;

  void LoadAd(AdRequest request);
  void Show();  // may throw, as the real view can
  void Hide();
  void SetPosition(int position) { position_ = position; }
  void Destroy();
  bool visible() const { return visible_ && !destroyed_; }
  bool filled() const { return filled_; }
  AdSize size() const { return size_; }
  int position() const { return position_; }
  const std::string& unit() const { return unit_; }

 private:
  std::string unit_;
  AdSize size_;
  int position_;
  bool visible_ = true;  // main thread
  std::atomic<bool> filled_{false}, destroyed_{false};
};

class MobileAds {
 public:
  using InitCompletion = std::function<void(std::map<std::string, AdapterState>)>;
  // Completes on the network's thread with each adapter's state.
  static void Initialize(InitCompletion done);
};

}  // namespace ads_sdk
