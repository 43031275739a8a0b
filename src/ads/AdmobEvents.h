/*
 * Gives callers fixed values for advert events, so that the strings sent to analytics live in one
 * table in the source file. Callers pass a value to LogSender, or ready text to LogGAEvent and the
 * level functions. The ads::Logs() switch governs the debug lines of both namespaces.
 */
#pragma once

#include <string>

// The advert analytics vocabulary and its logger. Events go to analytics always; their debug
// lines only while the advert manager's Logs switch is off.
enum class AdmobEvents {
  // Values run from 0 without gaps and serve as row numbers in the name table, so insert, remove
  // or reorder them only together with its rows.
  Initializing,
  Initialized,
  LoadInterstitial_High_Ecpm,
  LoadInterstitial_Medium_Ecpm,
  LoadIntersitiatial_Low_Ecpm,
  ShowInterstitial_High_Ecpm,
  ShowInterstitial_Medium_Ecpm,
  ShowIntersititial_Low_Ecpm,
  // Only interstitials and rewarded videos have WillDisplay values; banners and rewarded
  // interstitials go from Show to Displayed.
  Interstitial_WillDisplay_High_Ecpm,
  Interstitial_WillDisplay_Medium_Ecpm,
  Interstitial_WillDisplay_Low_Ecpm,
  Interstitial_Displayed_High_Ecpm,
  Interstilial_Displayed_Medium_Ecpm,
  Interstital_Displayed_Low_Ecpm,
  Interstitial_NoInventory_High_Ecpm,
  Interstilial_NoInventory_Medium_Ecpm,
  Interstitial_NoInventory_Low_Ecpm,
  Interstitial_Closed_High_Ecpm,
  Interstitial_Closed_Medium_Ecpm,
  Interstitial_Closed_Low_Ecpm,
  Interstitial_Loaded_High_Ecpm,
  Interstitial_Loaded_Medium_Ecpm,
  Interstitial_Loaded_Low_Ecpm,
  // These values carry no slot number, so an event from the first small banner cannot be told from
  // one of the second by its name.
  SmallBanner_Load_HighEcpm,
  SmallBanner_Load_MediumEcpm,
  SmallBanner_Load_LowEcpm,
  SmallBanner_Show_HighEcpm,
  SmallBanner_Show_MediumEcpm,
  SmallBanner_Show_LowEcpm,
  SmallBanner_Loaded_HighEcpm,
  SmallBannner_Loaded_MediumEcpm,
  SmallBanner_Loaded_LowEcpm,
  SmallBanner_Displayed_HighEcpm,
  SmallBanner_Displayed_MediumEcpm,
  SmallBanner_Displayed_LowEcpm,
  SmallBanner_NoInventory_HighEcpm,
  SmallBanner_NoInventory_MediumEcpm,
  SmallBanner_NoInventory_LowEcpm,
  MediumBanner_Load_HighEcpm,
  MediumBanner_Load_MediumEcpm,
  MediumBanner_Load_LowEcpm,
  MediumBanner_Show_HighEcpm,
  MediumBanner_Show_MediumEcpm,
  MediumBanner_Show_LowEcpm,
  MediumBanner_Loaded_HighEcpm,
  MediumBanner_Loaded_MediumEcpm,
  MediumBanner_Loaded_LowEcpm,
  MediumBanner_Displayed_HighEcpm,
  MediumBanner_Displayed_MediumEcpm,
  MediumBanner_Displayed_LowEcpm,
  MediumBanner_NoInventory_HighEcpm,
  MediumBanner_NoInventory_MediumEcpm,
  MediumBanner_NoInventory_LowEcpm,
  LoadRewardedVideo_High_Ecpm,
  LoadRewardedVideo_Medium_Ecpm,
  LoadRewardedVideo_Low_Ecpm,
  ShowRewardedVideo_High_Ecpm,
  ShowRewardedVideo_Medium_Ecpm,
  ShowRewardedVideo_Low_Ecpm,
  RewardedVideo_WillDisplay_High_Ecpm,
  RewardedVideo_WillDisplay_Medium_Ecpm,
  RewardedVideo_WillDisplay_Low_Ecpm,
  RewardedVideo_Displayed_High_Ecpm,
  RewardedVideo_Displayed_Medium_Ecpm,
  RewardedVideo_Displayed_Low_Ecpm,
  RewardedVideo_NoInventory_High_Ecpm,
  RewardedVideo_NoInventory_Medium_Ecpm,
  RewardedVideo_NoInventory_Low_Ecpm,
  RewardedVideo_Closed_High_Ecpm,
  RewardedVideo_Closed_Medium_Ecpm,
  RewardedVideo_Closed_Low_Ecpm,
  RewardedVideo_Loaded_High_Ecpm,
  RewardedVideo_Loaded_Medium_Ecpm,
  RewardedVideo_Loaded_Low_Ecpm,
  // These have a place in the table to keep the numbering whole, but no name.
  RewardedAdReward_H_ECPM,
  RewardedAdReward_M_ECPM,
  RewardedAdReward_L_ECPM,
  LoadRewardedInterstitialAd_H_ECPM,
  LoadRewardedInterstitialAd_M_ECPM,
  LoadRewardedInterstitialAd_L_ECPM,
  ShowRewardedInterstitialAd_H_ECPM,
  ShowRewardedInterstitialAd_M_ECPM,
  ShowRewardedInterstitialAd_L_ECPM,
  RewardedInterstitialNoInventory_H_ECPM,
  RewardedInterstitialNoInventory_M_ECPM,
  RewardedInterstitialNoInventory_L_ECPM,
  // From here the order changes: Displayed, Closed and Reward are grouped by tier, H then M then
  // L, instead of three tiers for each step. The table follows the same order.
  RewardedInterstitialAdDisplayed_H_ECPM,
  RewardedInterstitialAdClosed_H_ECPM,
  RewardedInterstitialAdReward_H_ECPM,
  RewardedInterstitialAdDisplayed_M_ECPM,
  RewardedInterstitialAdClosed_M_ECPM,
  RewardedInterstitialAdReward_M_ECPM,
  RewardedInterstitialAdDisplayed_L_ECPM,
  RewardedInterstitialAdClosed_L_ECPM,
  RewardedInterstitialAdReward_L_ECPM
};

namespace Admob_LogHelper {

// The analytics name of an event, or null for the reward values, which send nothing.
const char* EventName(AdmobEvents event);
// Does nothing for a value without a name.
void LogSender(AdmobEvents event);
// Takes any text as the event name; prefer LogSender where an enum value exists.
void LogGAEvent(const std::string& text);
// The three level functions put mode and number into the event name itself, so every new mode or
// level creates new names.
void MissionOrLevelStartedEventLog(const std::string& gameMode, int levelNumber);
void MissionOrLevelFailEventLog(const std::string& gameMode, int levelNumber);
void MissionOrLevelCompletedEventLog(const std::string& gameMode, int levelNumber);

}  // namespace Admob_LogHelper

namespace Logging {
// Debug log only, and silent while ads::Logs() is true.
void Log(const std::string& message);
}

// true: advert debug lines are off. The manager copies its DisableDebugLogs here.
namespace ads {
// Returned by reference so that the manager can assign to it; the change applies from the next
// line logged.
bool& Logs();
}
