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
