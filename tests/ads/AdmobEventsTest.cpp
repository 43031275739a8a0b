/*
 * Checks which analytics name goes with which advert event value, and when a debug line goes with
 * a send. A table pairs the enum values with the expected names in numeric order. The first test
 * walks it, passes the value of each row to LogSender and compares what Analytics recorded with
 * the row. The second sends one named and one unnamed value with the Logs switch in both positions
 * and reads both Analytics and the debug history. Those records grow with the sends, so a check
 * looks either at growth since its row began or at totals counted from a reset.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>

#include "ads/AdmobEvents.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Log.h"
#include "support/EngineFixture.h"

using analytics::Analytics;

namespace {

// Adds nothing to EngineFixture; it gives the suite its name and is the place for members that
// both tests would share.
class AdmobEventsTest : public testing_support::EngineFixture {};

// Every value in its order with the name analytics receives (null: nothing is sent). The names
// are what the analytics dashboards are built on, irregular spellings included.
constexpr std::pair<AdmobEvents, const char*> kEvents[] = {
    {AdmobEvents::Initializing, "AdmobInitializing"},
    {AdmobEvents::Initialized, "AdmobInitialized"},
    {AdmobEvents::LoadInterstitial_High_Ecpm, "Admob_iAd_LoadRequest_H_Ecpm"},
    {AdmobEvents::LoadInterstitial_Medium_Ecpm, "Admob_iAd_LoadRequest_M_Ecpm"},
    {AdmobEvents::LoadIntersitiatial_Low_Ecpm, "Admob_iAd_LoadRequest_L_Ecpm"},
    {AdmobEvents::ShowInterstitial_High_Ecpm, "Admob_iAd_ShowCall_H_Ecpm"},
    {AdmobEvents::ShowInterstitial_Medium_Ecpm, "Admob_iAd_ShowCall_M_Ecpm"},
    {AdmobEvents::ShowIntersititial_Low_Ecpm, "Admob_iAd_ShowCall_L_Ecpm"},
    {AdmobEvents::Interstitial_WillDisplay_High_Ecpm, "Admob_iAd_WillDisplay_H_Ecpm"},
    {AdmobEvents::Interstitial_WillDisplay_Medium_Ecpm, "Admob_iAd_WillDisplay_M_Ecpm"},
    {AdmobEvents::Interstitial_WillDisplay_Low_Ecpm, "Admob_iAd_WillDisplay_L_Ecpm"},
    {AdmobEvents::Interstitial_Displayed_High_Ecpm, "Admob_iAd_Displayed_H_Ecpm"},
    {AdmobEvents::Interstilial_Displayed_Medium_Ecpm, "Admob_iAd_Displayed_M_Ecpm"},
    {AdmobEvents::Interstital_Displayed_Low_Ecpm, "Admob_iAd_Displayed_L_Ecpm"},
    {AdmobEvents::Interstitial_NoInventory_High_Ecpm, "Admob_iAd_NoInventery_H_Ecpm"},
    {AdmobEvents::Interstilial_NoInventory_Medium_Ecpm, "Admob_iAd_NoInventery_M_Ecpm"},
    {AdmobEvents::Interstitial_NoInventory_Low_Ecpm, "Admob_iAd_NoInventery_L_Ecpm"},
    {AdmobEvents::Interstitial_Closed_High_Ecpm, "Admob_iAd_Closed_H_Ecpm"},
    {AdmobEvents::Interstitial_Closed_Medium_Ecpm, "Admob_iAd_Closed_M_Ecpm"},
    {AdmobEvents::Interstitial_Closed_Low_Ecpm, "Admob_iAd_Closed_L_Ecpm"},
    {AdmobEvents::Interstitial_Loaded_High_Ecpm, "Admob_iAd_Loaded_H_Ecpm"},
    {AdmobEvents::Interstitial_Loaded_Medium_Ecpm, "Admob_iAd_Loaded_M_Ecpm"},
    {AdmobEvents::Interstitial_Loaded_Low_Ecpm, "Admob_iAd_Loaded_L_Ecpm"},
    {AdmobEvents::SmallBanner_Load_HighEcpm, "Admob_AB_LoadRequest_H_Ecpm"},
    {AdmobEvents::SmallBanner_Load_MediumEcpm, "Admob_AB_LoadRequest_M_Ecpm"},
    {AdmobEvents::SmallBanner_Load_LowEcpm, "Admob_AB_LoadRequest_L_Ecpm"},
    {AdmobEvents::SmallBanner_Show_HighEcpm, "Admob_AB_ShowCall_H_Ecpm"},
    {AdmobEvents::SmallBanner_Show_MediumEcpm, "Admob_AB_ShowCall_M_Ecpm"},
    {AdmobEvents::SmallBanner_Show_LowEcpm, "Admob_AB_ShowCall_L_Ecpm"},
    {AdmobEvents::SmallBanner_Loaded_HighEcpm, "Admob_AB_Loaded_H_Ecpm"},
    {AdmobEvents::SmallBannner_Loaded_MediumEcpm, "Admob_AB_Loaded_M_Ecpm"},
    {AdmobEvents::SmallBanner_Loaded_LowEcpm, "Admob_AB_Loaded_L_Ecpm"},
    {AdmobEvents::SmallBanner_Displayed_HighEcpm, "Admob_AB_Displayed_H_Ecpm"},
    {AdmobEvents::SmallBanner_Displayed_MediumEcpm, "Admob_AB_Displayed_M_Ecpm"},
    {AdmobEvents::SmallBanner_Displayed_LowEcpm, "Admob_AB_Displayed_L_Ecpm"},
    {AdmobEvents::SmallBanner_NoInventory_HighEcpm, "Admob_AB_NoInventory_H_Ecpm"},
    {AdmobEvents::SmallBanner_NoInventory_MediumEcpm, "Admob_AB_NoInventory_M_Ecpm"},
    {AdmobEvents::SmallBanner_NoInventory_LowEcpm, "Admob_AB_NoInventory_L_Ecpm"},
    {AdmobEvents::MediumBanner_Load_HighEcpm, "Admob_MB_LoadRequest_H_Ecpm"},
    {AdmobEvents::MediumBanner_Load_MediumEcpm, "Admob_MB_LoadRequest_M_Ecpm"},
    {AdmobEvents::MediumBanner_Load_LowEcpm, "Admob_MB_LoadRequest_L_Ecpm"},
    {AdmobEvents::MediumBanner_Show_HighEcpm, "Admob_MB_ShowCall_H_Ecpm"},
    {AdmobEvents::MediumBanner_Show_MediumEcpm, "Admob_MB_ShowCall_M_Ecpm"},
    {AdmobEvents::MediumBanner_Show_LowEcpm, "Admob_MB_ShowCall_L_Ecpm"},
    {AdmobEvents::MediumBanner_Loaded_HighEcpm, "Admob_MB_Loaded_H_Ecpm"},
    {AdmobEvents::MediumBanner_Loaded_MediumEcpm, "Admob_MB_Loaded_M_Ecpm"},
    {AdmobEvents::MediumBanner_Loaded_LowEcpm, "Admob_MB_Loaded_L_Ecpm"},
    {AdmobEvents::MediumBanner_Displayed_HighEcpm, "Admob_MB_Displayed_H_Ecpm"},
    {AdmobEvents::MediumBanner_Displayed_MediumEcpm, "Admob_MB_Displayed_M_Ecpm"},
    {AdmobEvents::MediumBanner_Displayed_LowEcpm, "Admob_MB_Displayed_L_Ecpm"},
    {AdmobEvents::MediumBanner_NoInventory_HighEcpm, "Admob_MB_NoInventory_H_Ecpm"},
    {AdmobEvents::MediumBanner_NoInventory_MediumEcpm, "Admob_MB_NoInventory_M_Ecpm"},
    {AdmobEvents::MediumBanner_NoInventory_LowEcpm, "Admob_MB_NoInventory_L_Ecpm"},
    {AdmobEvents::LoadRewardedVideo_High_Ecpm, "Admob_rAd_LoadRequest_H_Ecpm"},
    {AdmobEvents::LoadRewardedVideo_Medium_Ecpm, "Admob_rAd_LoadRequest_M_Ecpm"},
    {AdmobEvents::LoadRewardedVideo_Low_Ecpm, "Admob_rAd_LoadRequest_L_Ecpm"},
    {AdmobEvents::ShowRewardedVideo_High_Ecpm, "Admob_rAd_ShowCall_H_Ecpm"},
    {AdmobEvents::ShowRewardedVideo_Medium_Ecpm, "Admob_rAd_ShowCall_M_Ecpm"},
    {AdmobEvents::ShowRewardedVideo_Low_Ecpm, "Admob_rAd_ShowCall_L_Ecpm"},
    {AdmobEvents::RewardedVideo_WillDisplay_High_Ecpm, "Admob_rAd_WillDisplay_H_Ecpm"},
    {AdmobEvents::RewardedVideo_WillDisplay_Medium_Ecpm, "Admob_rAd_WillDisplay_M_Ecpm"},
    {AdmobEvents::RewardedVideo_WillDisplay_Low_Ecpm, "Admob_rAd_WillDisplay_L_Ecpm"},
    {AdmobEvents::RewardedVideo_Displayed_High_Ecpm, "Admob_rAd_Displayed_H_Ecpm"},
    {AdmobEvents::RewardedVideo_Displayed_Medium_Ecpm, "Admob_rAd_Displayed_M_Ecpm"},
    {AdmobEvents::RewardedVideo_Displayed_Low_Ecpm, "Admob_rAd_Displayed_L_Ecpm"},
    {AdmobEvents::RewardedVideo_NoInventory_High_Ecpm, "Admob_rAd_NoInventery_H_Ecpm"},
    {AdmobEvents::RewardedVideo_NoInventory_Medium_Ecpm, "Admob_rAd_NoInventery_M_Ecpm"},
    {AdmobEvents::RewardedVideo_NoInventory_Low_Ecpm, "Admob_rAd_NoInventery_L_Ecpm"},
    {AdmobEvents::RewardedVideo_Closed_High_Ecpm, "Admob_rAd_Closed_H_Ecpm"},
    {AdmobEvents::RewardedVideo_Closed_Medium_Ecpm, "Admob_rAd_Closed_M_Ecpm"},
    {AdmobEvents::RewardedVideo_Closed_Low_Ecpm, "Admob_rAd_Closed_L_Ecpm"},
    {AdmobEvents::RewardedVideo_Loaded_High_Ecpm, "Admob_rAd_Loaded_H_Ecpm"},
    {AdmobEvents::RewardedVideo_Loaded_Medium_Ecpm, "Admob_rAd_Loaded_M_Ecpm"},
    {AdmobEvents::RewardedVideo_Loaded_Low_Ecpm, "Admob_rAd_Loaded_L_Ecpm"},
    {AdmobEvents::RewardedAdReward_H_ECPM, nullptr},
    {AdmobEvents::RewardedAdReward_M_ECPM, nullptr},
    {AdmobEvents::RewardedAdReward_L_ECPM, nullptr},
    {AdmobEvents::LoadRewardedInterstitialAd_H_ECPM, "Admob_riAd_LoadRequest_H_Ecpm"},
    {AdmobEvents::LoadRewardedInterstitialAd_M_ECPM, "Admob_riAd_LoadRequest_M_Ecpm"},
    {AdmobEvents::LoadRewardedInterstitialAd_L_ECPM, "Admob_riAd_LoadRequest_L_Ecpm"},
    {AdmobEvents::ShowRewardedInterstitialAd_H_ECPM, "Admob_riAd_ShowCall_H_Ecpm"},
    {AdmobEvents::ShowRewardedInterstitialAd_M_ECPM, "Admob_riAd_ShowCall_M_Ecpm"},
    {AdmobEvents::ShowRewardedInterstitialAd_L_ECPM, "Admob_riAd_ShowCall_L_Ecpm"},
    {AdmobEvents::RewardedInterstitialNoInventory_H_ECPM, "Admob_riAd_NoInventery_H_Ecpm"},
    {AdmobEvents::RewardedInterstitialNoInventory_M_ECPM, "Admob_riAd_NoInventery_M_Ecpm"},
    {AdmobEvents::RewardedInterstitialNoInventory_L_ECPM, "Admob_riAd_NoInventery_L_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdDisplayed_H_ECPM, "Admob_riAd_Displayed_H_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdClosed_H_ECPM, "Admob_riAd_Closed_H_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdReward_H_ECPM, nullptr},
    {AdmobEvents::RewardedInterstitialAdDisplayed_M_ECPM, "Admob_riAd_Displayed_M_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdClosed_M_ECPM, "Admob_riAd_Closed_M_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdReward_M_ECPM, nullptr},
    {AdmobEvents::RewardedInterstitialAdDisplayed_L_ECPM, "Admob_riAd_Displayed_L_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdClosed_L_ECPM, "Admob_riAd_Closed_L_Ecpm"},
    {AdmobEvents::RewardedInterstitialAdReward_L_ECPM, nullptr},
};

// Row number and enum value must agree: the value is cast to int and compared with the index, so a
// value inserted, removed or moved in the enum shifts the later ones and fails here.
// RewardedAdReward_H_ECPM, for instance, sits in row 74 and must be 74. The loop visits rows, not
// enum values, so a value appended to the enum is covered once it has a row too.
TEST_F(AdmobEventsTest, EveryValueSendsItsOwnNameOrNothing) {
  for (int i = 0; i < static_cast<int>(std::size(kEvents)); ++i) {
    const auto [event, name] = kEvents[i];
    // A failure inside the loop is reported with the row it came from. A null name cannot serve as
    // text, so such a row is labelled by its index, as in "value 74".
    SCOPED_TRACE(name ? name : "value " + std::to_string(i));
    // A mismatch does not stop the loop, so the name of the row is still checked, and one shifted
    // value shows up as a run of failures from that row on.
    EXPECT_EQ(static_cast<int>(event), i);
    // Events pile up over the whole loop, so the checks are on growth and not on a total. From an
    // empty list, rows 0 to 73 add one event each, rows 74 to 76 have no name and add none, and so
    // before is 74 when i is 77.
    const std::size_t before = Analytics::events().size();
    Admob_LogHelper::LogSender(event);
    // Size and last element are taken from this one reading, made after the send.
    const auto events = Analytics::events();
    if (!name) {
      // A value without a name is checked from both sides: the lookup gives null, and the send
      // records no event at all, not even one with an empty name.
      EXPECT_EQ(Admob_LogHelper::EventName(event), nullptr);
      EXPECT_EQ(events.size(), before);
      // The last event in the list belongs to an earlier row here, so the checks below must be
      // skipped.
      continue;
    }
    // This has to be an ASSERT: back() on an empty list is undefined, and on an unchanged list it
    // would give the event of an earlier row. A failure leaves the test, so the later rows are not
    // examined in that run.
    ASSERT_EQ(events.size(), before + 1);
    EXPECT_EQ(events.back().name, name);
    // The tier travels inside the name, as _H_, _M_ or _L_, and nothing goes along beside it.
    EXPECT_FALSE(events.back().parameter);
  }
}

// The debug line is the only thing the Logs switch holds back.
TEST_F(AdmobEventsTest, TheLogsSwitchHoldsBackOnlyTheDebugLine) {
  // The switch reads backwards: true means silent. Both positions are tried because the analytics
  // result has to be the same in both.
  for (bool silent : {true, false}) {
    // Clears the event and the debug line of the round before; otherwise the second round would
    // find AdmobInitialized twice and the totals below would not hold.
    engine::Engine::get().Reset();
    ads::Logs() = silent;
    Admob_LogHelper::LogSender(AdmobEvents::Initialized);
    // This value has no name, so it should leave neither an event nor a debug line, whichever way
    // the switch stands. The history size below is what would notice a line from it.
    Admob_LogHelper::LogSender(AdmobEvents::RewardedAdReward_H_ECPM);
    EXPECT_EQ(Analytics::count("AdmobInitialized"), 1) << silent;
    EXPECT_EQ(engine::Debug::contains("HX >> AdmobInitialized"), !silent);
    // Two sends give at most one line: the one for AdmobInitialized when not silent, and an empty
    // history when silent. The exact size also catches a line with unexpected text, which the
    // search above would miss.
    EXPECT_EQ(engine::Debug::history().size(), silent ? 0u : 1u);
  }
}

}  // namespace
