#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/MobileAds.h"
#include "platform/engine/Engine.h"
#include "shell/Hooks.h"

// The app-open advert, shown when the player comes back to the game, unless the return is from
// one of the manager's own full-screen adverts.
class AppOpenAdController : public engine::Component, public AppOpenAdService {
 public:
  static constexpr std::chrono::hours kLifetime{4};

  std::string _adUnitId = "test-app-open";
  engine::Ref<Handler> handler;
  bool AdShowing = false;  // set by every full-screen show of the manager

  AppOpenAdController();
  void OnApplicationPause(bool paused) override;
  void Update() override;

  bool IsAdAvailable() const;
  void LoadAppOpenAd() override;
  void ShowAppOpenAd();

 private:
  void onLoaded(std::shared_ptr<ads_sdk::FullScreenAd> ad, std::optional<ads_sdk::AdError> error);
  void attach(ads_sdk::FullScreenAd& ad);
  void withHandler(void (Handler::*call)());

  engine::Poster poster_;
  std::shared_ptr<ads_sdk::FullScreenAd> appOpenAd;
  std::chrono::local_seconds _expireTime{};
  bool loadAfterConsent_ = false;  // asked for before the consent flow ended
};
