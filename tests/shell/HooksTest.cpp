#include <gtest/gtest.h>

#include "support/ShellFixture.h"

using store::Prefs;
using testing_support::RecordingHandler;

namespace {

class HooksTest : public testing_support::ShellFixture {};

TEST_F(HooksTest, StandardRequestWithoutHandlerStillNudgesTheTimer) {
  auto* timer = engine::GameObject::Create("timer")->AddComponent<TimerScriptAD>();
  timer->myFloat = 5;
  hooks::StandardInterstitialRequest();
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
  step(10);
  EXPECT_EQ(paid, 0);
}

TEST_F(HooksTest, RewardedAlternatesVideoAndInterstitial) {
  RecordingHandler* handler = addHandler();
  int paid = 0;
  auto* receiver = engine::GameObject::Create("receiver")->AddComponent<engine::Component>();
  for (int i = 0; i < 3; ++i) hooks::ShowRewarded({*receiver, [&] { ++paid; }});
  EXPECT_EQ(handler->calls,
            (std::vector<std::string>{"ShowRewardedVideo", "ShowRewardedInterstitialAd",
                                      "ShowRewardedVideo"}));
  handler->pay();
  handler->pay();
  EXPECT_EQ(paid, 1);  // only the last pending reward is kept
  handler->ShowRewardVideo();
  handler->pay();
  EXPECT_TRUE(engine::Debug::contains("RewardGiven"));
}

TEST_F(HooksTest, ClickFollowsMySound) {
  auto* o = engine::GameObject::Create("sound");
  auto* source = o->AddComponent<audio::AudioSource>();
  audio::AudioClip clip("click", 0.1f);
  auto* sm = o->AddComponent<soundManager>();
  sm->btnSound = source;
  sm->buttonClip = &clip;
  hooks::Click();  // not yet started: no instance
  step();
  EXPECT_EQ(soundManager::instance.get(), sm);
  hooks::Click();
  EXPECT_EQ(source->oneShotCount(), 1);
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
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].parameter);
  EXPECT_EQ(*events[1].parameter, "mission_index");
  EXPECT_EQ(events[1].value, 3);
}

TEST_F(HooksTest, TraceReportsSkippedAdvertCalls) {
  std::vector<std::string> lines;
  hooks::setTrace([&](const std::string& line) { lines.push_back(line); });
  hooks::StandardInterstitialRequest();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("skipped"), std::string::npos);
}

}  // namespace
