#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/UI.h"
#include "rewards/Culture.h"

class FortuneWheel;

// The wheel's free spin: one every `claimCooldown` hours of UTC; a claim older than
// `claimDeadLine` hours is forgotten. Without a free spin, a rewarded video gives one.
class TimerForSpin : public engine::Component {
 public:
  engine::Ref<FortuneWheel> spin;
  std::string TimerForWhat = "Spin";
  bool canClaimReward = false;
  float claimCooldown = 24;
  float claimDeadLine = 200;
  engine::Ref<ui::Button> ClaimBtn;
  std::vector<engine::Ref<ui::Text>> Status;
  bool isGiveReward = false;
  engine::Ref<engine::GameObject> watchVideoPanal;

  void Start() override;
  void OnEnable() override;

  void ClaimReward();
  void watch_video();
  void rewardDone();
  void SpinTemp();

  std::string key() const { return TimerForWhat + "lastClaimTime"; }
  void UpdateState();

 private:
  engine::Sequence Tick();
  void refreshLabels(std::optional<rewards::Seconds> lastClaim);
};
