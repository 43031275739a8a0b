#pragma once

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"
#include "rewards/Culture.h"

// The seven-day reward calendar. Day n pays 100 x (n + 1) coins; after a claim the next day is
// ready 24 hours later on the local clock, and a long absence unlocks one day, never more.
class RewardTimer : public engine::Component {
 public:
  static constexpr int kDays = 7;
  static constexpr long long kDaySeconds = 24 * 3600;

  engine::Ref<engine::GameObject> rewardPanel;
  // First child: the double-or-skip choice; second: the doubled result.
  engine::Ref<engine::GameObject> congratesPanel;
  std::array<engine::Ref<engine::GameObject>, kDays> ClaimBtns;
  std::array<engine::Ref<engine::GameObject>, kDays> readyReward;
  std::array<engine::Ref<engine::GameObject>, kDays> Claimed;
  engine::Ref<ui::Text> befor2x;
  engine::Ref<ui::Text> after2x;
  engine::Ref<ui::Text> grandTotal;
  engine::Ref<ui::Text> timeText;
  bool isPlayerSelection = false;
  int currentReward = 0;

  rewards::Seconds oldDate;  // local time the current 24-hour wait began
  rewards::Seconds currentDate;
  float timeRemaining = 0;
  int After2x = 0;

  static inline engine::Registered<RewardTimer> Instance;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override { CheckReady(); }

  void ClaimReward(int i);
  void CallitOnEnable();
  void DoubleReward();
  void DoubleTheReward();
  void NotWantDoubleReward();
  void delay1();
  void delay2();
  void come();
  void back();
  void ShowAd();
  void ShowMedioumBannerad();
  void HideMedioumBannerad();
  void claimBtnSound() { hooks::Click(); }
  void Exitbtnsound() { hooks::Click(); }
  void LoadAd() {}

  // The day whose claim button is shown and not yet claimed, or -1.
  int readyDay() const;

 private:
  void CheckReady();
  void showReady(int day);
  engine::Sequence ShowChoiceSoon();

  bool doubleAsked_ = false;  // the result panel's double was pressed
};
