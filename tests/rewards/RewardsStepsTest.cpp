/*
 * Runs the scripted play steps for rewards against loaded scenes, checking both their success and
 * the wording they leave on failure. A step gets a play object to advance frames and speak
 * through, and returns false with a reason in the failure text.
 */
#include "content/rewards/RewardsSteps.h"

#include <gtest/gtest.h>

#include "content/Content.h"
#include "platform/engine/Clock.h"
#include "platform/ui/UI.h"
#include "support/ShellFixture.h"

namespace {

class FramesPlay : public steps::Play {
 public:
  bool runFrames(double seconds, const std::function<bool()>& until) override {
    // Counts 60 frames to a second and tests the condition ahead of each, so one that already
    // holds costs no frame.
    for (int frame = 0; frame < seconds * 60; ++frame) {
      if (until && until()) return true;
      engine::Engine::get().Step();
    }
    // The last frame may have met the condition, so it is asked once more; without a condition,
    // running the time out is success.
    return !until || until();
  }
  void say(const std::string& line) override { said.push_back(line); }
  void observe() override {}
  std::vector<std::string> said;
};

class RewardsStepsTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    content::RegisterGameContent();
    engine::Clock::set(*engine::Clock::ParseTime("2026-12-24T10:00:00"));
  }

  bool run(const char* name, std::vector<std::string> args = {}) {
    // Cleared so that a message from an earlier step cannot satisfy the next check.
    failure.clear();
    return steps::Find(name)->run(play, steps::Args(std::move(args)), failure);
  }

  FramesPlay play;
  std::string failure;
};

TEST_F(RewardsStepsTest, StepsNameWhatTheyFoundWhenTheScreenIsNotThere) {
  engine::SceneManager::LoadScene("Splash");
  step();
  EXPECT_FALSE(run("expect-day", {"0"}));
  EXPECT_NE(failure.find("has none"), std::string::npos) << failure;
  EXPECT_FALSE(run("claim"));
  EXPECT_NE(failure.find("none is ready"), std::string::npos) << failure;
  EXPECT_FALSE(run("spin"));
  EXPECT_NE(failure.find("SpinAndWin"), std::string::npos) << failure;
}

TEST_F(RewardsStepsTest, ClaimAndSpinPlayTheMenuAsAPlayerWould) {
  engine::SceneManager::LoadScene("MainMenu");
  step(2);
  EXPECT_TRUE(run("expect-day", {"0"})) << failure;
  EXPECT_FALSE(run("expect-day", {"3"}));
  EXPECT_NE(failure.find("day 0 is"), std::string::npos) << failure;
  EXPECT_TRUE(run("claim")) << failure;
  EXPECT_TRUE(run("expect-day", {"-1"})) << failure;

  ui::FindButton("SpinAndWin")->Click();
  step();
  EXPECT_TRUE(run("spin")) << failure;
  ASSERT_FALSE(play.said.empty());
  EXPECT_EQ(play.said.back().rfind("the wheel stops on ", 0), 0u);
  // The amount is taken from the spoken line, so the test holds wherever the wheel stops.
  std::string won = play.said.back().substr(std::string("the wheel stops on ").size());
  EXPECT_TRUE(run("expect-prize", {won})) << failure;
  EXPECT_FALSE(run("expect-prize", {"-7"}));
  runFor(3);
  EXPECT_FALSE(run("spin")) << "the free spin is used";
  EXPECT_NE(failure.find("video panel"), std::string::npos) << failure;
}

}  // namespace
