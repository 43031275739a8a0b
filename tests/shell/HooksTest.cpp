/*
 * Exercises the small shared entry points for adverts, button sounds and event logging, both with
 * and without the service behind them. Advert requests go to a recording handler, which notes each
 * call and holds the reward until the test pays it. Without a handler the requests are skipped and
 * pay nothing, though the standard request still pushes back the timed advert. Event logging is
 * checked in memory and as a file read back line by line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ShellFixture.h"

using store::Prefs;
using testing_support::RecordingHandler;

namespace {

class HooksTest : public testing_support::ShellFixture {};

TEST_F(HooksTest, StandardRequestWithoutHandlerStillNudgesTheTimer) {
  auto* timer = engine::GameObject::Create("timer")->AddComponent<TimerScriptAD>();
  timer->myFloat = 5;
  hooks::StandardInterstitialRequest();
  // The key is written only when a handler takes the request; the timer moves from 5 to 15 either
  // way.
  EXPECT_FALSE(Prefs::HasKey("loadInterstitialAD"));
  EXPECT_FLOAT_EQ(timer->myFloat, 15);
}

TEST_F(HooksTest, StandardRequestWithHandler) {
  RecordingHandler* handler = addHandler();
  hooks::StandardInterstitialRequest();
  EXPECT_EQ(handler->calls, (std::vector<std::string>{"showWaitInterstitial"}));
  EXPECT_EQ(Prefs::GetInt("loadInterstitialAD"), 5);
}

TEST_F(HooksTest, NudgeOnlyWhenTheTimedAdvertIsClose) {
  auto* timer = engine::GameObject::Create("timer")->AddComponent<TimerScriptAD>();
  struct Case {
    float before, after;
  };
  // The limit is inclusive at 13, which becomes 23, while 13.5 is left as it is. A new timer
  // starts at 45, well outside the range, so a nudge would not touch it.
  for (Case c : {Case{13, 23}, Case{13.5f, 13.5f}, Case{0, 10}}) {
    timer->myFloat = c.before;
    hooks::TimerNudge();
    EXPECT_FLOAT_EQ(timer->myFloat, c.after) << c.before;
  }
  EXPECT_FLOAT_EQ(engine::GameObject::Create("fresh")->AddComponent<TimerScriptAD>()->myFloat, 45);
}

TEST_F(HooksTest, RewardedWithoutHandlerNeverPays) {
  int paid = 0;
  hooks::ShowRewarded({*engine::GameObject::Create("receiver")->AddComponent<engine::Component>(),
                       [&] { ++paid; }});
  // Ten frames leave room for a payment that comes late rather than at once.
  step(10);
  EXPECT_EQ(paid, 0);
}

TEST_F(HooksTest, RewardedAlternatesVideoAndInterstitial) {
  RecordingHandler* handler = addHandler();
  std::vector<int> paid(3, 0);
  auto* receiver = engine::GameObject::Create("receiver")->AddComponent<engine::Component>();
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value so that each request fills its own slot; a reward paid twice
    // or to the wrong request would show in the list.
    hooks::ShowRewarded({*receiver, [&paid, i] { ++paid[i]; }});
    handler->pay();
  }
  EXPECT_EQ(handler->calls,
            (std::vector<std::string>{"ShowRewardedVideo", "ShowRewardedInterstitialAd",
                                      "ShowRewardedVideo"}));
  EXPECT_EQ(paid, (std::vector<int>{1, 1, 1}));  // each request pays its own reward once
  // The handler's own request carries a reward that only logs, so the log is where its payment can
  // be seen.
  handler->ShowRewardVideo();
  handler->pay();
  EXPECT_TRUE(engine::Debug::contains("RewardGiven"));
}

// The SDK may pay after the advert manager is gone; the late reward must find nothing to call.
TEST_F(HooksTest, ARewardPaidAfterTheHandlerIsGoneDoesNothing) {
  RecordingHandler* handler = addHandler();
  handler->ShowRewardVideo();
  // The reward is moved out first, because the handler that holds it is about to be destroyed.
  // This leaves it in the test's hands, as it would be with the SDK.
  RewardUserDelegate reward = std::exchange(handler->pendingReward, {});
  engine::Destroy(&handler->gameObject());
  step();
  reward.Pay();
  EXPECT_FALSE(engine::Debug::contains("RewardGiven"));
}

TEST_F(HooksTest, ClickFollowsMySound) {
  auto* o = engine::GameObject::Create("sound");
  auto* source = o->AddComponent<audio::AudioSource>();
  audio::AudioClip clip("click", 0.1f);
  auto* sm = o->AddComponent<soundManager>();
  sm->btnSound = source;
  sm->buttonClip = &clip;
  // The shared instance is checked after a frame, once the new component has had the chance to
  // register itself.
  step();
  EXPECT_EQ(soundManager::instance.get(), sm);
  hooks::Click();
  EXPECT_EQ(source->oneShotCount(), 1);
  // A value of 1 silences clicks, and a missing key leaves them on: the first click played with
  // nothing stored, and the count now stays at 1.
  Prefs::SetInt("mySound", 1);
  hooks::Click();
  EXPECT_EQ(source->oneShotCount(), 1);
  // It outlives scene loads.
  engine::SceneManager::Register("Next", [] {});
  engine::SceneManager::LoadScene("Next");
  step();
  EXPECT_TRUE(soundManager::instance);
}

TEST_F(HooksTest, AnalyticsKeepsEventsWithTheirParameter) {
  hooks::LogEvent("ENTER_IN_MAIN_MENU");
  hooks::LogEvent("Mission_Start", "mission_index", 3);
  auto events = analytics::Analytics::events();
  // Stops the test here if an event is missing, since the lines below index both entries. The
  // parameter is optional, so it is dereferenced only for the event that was given one.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].parameter);
  EXPECT_EQ(*events[1].parameter, "mission_index");
  EXPECT_EQ(events[1].value, 3);
}

// One JSON object a line: the event, its game time, and its one parameter when it has one.
TEST_F(HooksTest, AnalyticsFileHoldsOneJsonObjectPerEvent) {
  // The process id in the name keeps test processes running at the same time from writing to one
  // another's file.
  std::filesystem::path file = std::filesystem::temp_directory_path() /
                               ("drivetown-analytics-" + std::to_string(::getpid()) + ".jsonl");
  std::filesystem::remove(file);
  analytics::Analytics::setLogFile(file);
  hooks::LogEvent("ENTER_IN_MAIN_MENU");
  runFor(1.5f);
  hooks::LogEvent("MissionNumberStart", "mission_index", 3);
  // File logging ends before the file is read back and deleted.
  analytics::Analytics::setLogFile(std::nullopt);

  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::json::parse(text));
  std::filesystem::remove(file);
  ASSERT_EQ(lines.size(), 2u);
  // Comparing the whole object also proves that an event without a parameter has no "params"
  // entry, not even an empty one.
  EXPECT_EQ(lines[0], (nlohmann::json{{"event", "ENTER_IN_MAIN_MENU"}, {"time", 0.0}}));
  EXPECT_EQ(lines[1]["event"], "MissionNumberStart");
  EXPECT_NEAR(lines[1]["time"].get<double>(), 1.5, 0.02);
  EXPECT_EQ(lines[1]["params"], (nlohmann::json{{"mission_index", 3}}));
  // Exactly event, time and params, so an extra field in the format would fail here.
  EXPECT_EQ(lines[1].size(), 3u);
}

TEST_F(HooksTest, TraceReportsSkippedAdvertCalls) {
  std::vector<std::string> lines;
  hooks::setTrace([&](const std::string& line) { lines.push_back(line); });
  // No handler has been added, so the request has nowhere to go, and the trace reports that in a
  // single line.
  hooks::StandardInterstitialRequest();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("skipped"), std::string::npos);
}

}  // namespace
