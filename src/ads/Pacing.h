#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Sequence.h"
#include "shell/Hooks.h"

// The wait panel: shown by showWaitInterstitial, it hides itself after half a second of real
// time, and its hiding shows the interstitial.
class loadingAD : public engine::Component {
 public:
  engine::Ref<Handler> aDs;

  void OnEnable() override;
  // Only a real deactivation shows the advert, not a scene unload or the panel's destruction.
  void OnDisable() override;

 private:
  engine::Sequence hideSoon();
};

// Reloads an interstitial a few seconds after a screen asked for one ("loadInterstitialAD" 5).
class loadInter : public engine::Component {
 public:
  static constexpr float kDelay = 3.3f;
  bool check = false;
  float count = 0;
  bool intLoaded = false;

  void Update() override;
};

// On the timed advert panel: closing the panel once the countdown has run out shows the
// interstitial straight away.
class gameplayInter : public engine::Component {
 public:
  void OnDisable() override;
};

// A screen button's interstitial request.
class requestInt : public engine::Component {
 public:
  void showInt() { hooks::StandardInterstitialRequest(); }
};

// On a screen that asks for an interstitial when it opens and can swap its side's small banner
// for the medium one.
class showInterstitial : public engine::Component {
 public:
  bool right = false;  // the right-hand side: small banner 2
  bool showWaitInterstitial = true;

  void OnEnable() override;
  void ShowIntersitial() { hooks::StandardInterstitialRequest(); }
  void ShowMedioumBannerad();
  void HideMedioumBannerad();
};

// Shows the medium banner in place of its side's small banner while its screen is up.
class BigBannerController : public engine::Component {
 public:
  bool isRightAligned = false;

  void Awake() override;
  void OnEnable() override { ShowMediumBannerAd(); }
  // A screen that closes takes its medium banner with it.
  void OnDisable() override { HideMediumBannerAd(); }
  void ShowMediumBannerAd();
  void HideMediumBannerAd();

 private:
  engine::Ref<Handler> _adHandler;
};
