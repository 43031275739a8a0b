#pragma once

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Sequence.h"
#include "shell/Hooks.h"

// The star-rating dialog's owner, one for the whole run while the player has not rated: the
// first one is kept across scenes and a later copy destroys itself.
class rateUsManager : public engine::Component, public RatingPromptService {
 public:
  engine::Ref<engine::GameObject> rateUsObject;  // the dialog

  void Start() override;
  // Opens the dialog, slowing the game and muting it.
  void activeRateUs() override;
};

// The dialog: stars that record the rating, and the store review after a good one.
class ReviewHandling : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Hand, ReviewPannel, ReviewObject;
  std::vector<engine::Ref<engine::GameObject>> AllStars;

  void FillStars(float fillAmount);
  void LetterClick();
  void starClick(const std::string& name) { hooks::LogEvent(name); }

 private:
  engine::Sequence closeSoon();
};

// Runs the store's review flow once when it appears.
class ReviewManger : public engine::Component {
 public:
  void Start() override { StartCoroutine(flow()); }

 private:
  engine::Sequence flow();
};

// On panels that may ask for a review: opens the review panel when shown to a player who has
// not rated, slowing the game until it closes.
class PromoAdsRemove : public engine::Component {
 public:
  int showCount = 3;
  engine::Ref<engine::GameObject> ReviewPanel;
  bool isReview = false;
  static inline int tempCountForPromotionRateUs = 3;

  void OnEnable() override;
  void OnDisable() override { restoreTime(); }
  void Update() override;
  void SetCountToMax() { tempCountForPromotionRateUs = showCount; }

 private:
  void restoreTime();
  float foundScale_ = 1;
  bool slowed_ = false;
};
