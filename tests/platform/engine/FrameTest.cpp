/*
 * Checks the order of work within a frame and how frame time turns into fixed steps. A probe
 * writes its calls to a shared list and counts its fixed steps, while the tests drive frames by
 * hand. Scene loads come first, then posted calls, then starts and updates. The other tests
 * compare step counts, game time and the leftover step fraction with worked values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Probe : public Component {
 public:
  int fixedSteps = 0;
  void Start() override { calls.push_back("Start in " + SceneManager::GetActiveScene().name()); }
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override {
    calls.push_back("Update");
    // Posted calls wait for the next frame, so this entry shows up before the second Update. The
    // one posted by that second Update is not reached by the test.
    Engine::get().post([] { calls.push_back("posted in Update"); });
  }
};

class FrameTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The list outlives a single test, so it is emptied before each one.
    calls.clear();
  }
};

TEST_F(FrameTest, PostedCallsRunAfterTheSceneLoadAndBeforeStarts) {
  SceneManager::Register("Next", [] { GameObject::Create("probe")->AddComponent<Probe>(); });
  SceneManager::LoadScene("Next");
  // The scene name is read when the call runs, not when it is posted, so "posted in Next" proves
  // that the load came first.
  Engine::get().post([] { calls.push_back("posted in " + SceneManager::GetActiveScene().name()); });
  step();
  step();
  EXPECT_EQ(calls, (std::vector<std::string>{"posted in Next", "Start in Next", "Update",
                                             "posted in Update", "Update"}));
}

struct CapCase {
  float frameSeconds;
  int frames;
  int expectedSteps;
  float expectedGameSeconds;
};

class StepCapTest : public FrameTest, public ::testing::WithParamInterface<CapCase> {};

// With steps of 0.02 s, a frame can advance the game by at most 5 * 0.02 = 0.1 s. Four frames of
// 0.5 s thus give 20 steps and 0.4 s of game time, while unscaled time still counts the full 2 s.
TEST_P(StepCapTest, ALongFrameRunsAtMostFiveStepsAndTheGameSlowsDown) {
  const CapCase& c = GetParam();
  auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
  Engine::get().StepFrames(c.frames, c.frameSeconds);
  EXPECT_EQ(probe->fixedSteps, c.expectedSteps);
  EXPECT_NEAR(Time::time(), c.expectedGameSeconds, 1e-4f);
  EXPECT_NEAR(Time::unscaledTime(), c.frames * c.frameSeconds, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Frames, StepCapTest,
                         ::testing::Values(CapCase{1 / 60.0f, 60, 50, 1.0f},
                                           CapCase{0.1f, 3, 15, 0.3f}, CapCase{0.5f, 4, 20, 0.4f},
                                           CapCase{3.0f, 2, 10, 0.2f}));

}  // namespace

// At 60 frames a second over 50 steps a second, the fraction past the last step walks 5/6, 4/6,
// ... 0 and a step is skipped once in six frames; paused, it stays where it was.
TEST_F(FrameTest, TheStepFractionSaysHowFarTheFrameIsPastTheLastStep) {
  const float frame = 1.0f / 60;
  // Each pair is the step count and the fraction after one more frame. Two frames are 0.0333 s, or
  // 1.667 steps, hence {1, 4/6}; six are 0.1 s, exactly 5 steps, hence {5, 0}.
  const std::vector<std::pair<long, float>> expected = {{0, 5.0f / 6}, {1, 4.0f / 6}, {2, 3.0f / 6},
                                                        {3, 2.0f / 6}, {4, 1.0f / 6}, {5, 0},
                                                        {5, 5.0f / 6}};
  for (const auto& [steps, fraction] : expected) {
    Engine::get().Step(frame);
    EXPECT_EQ(Time::fixedStepCount(), steps);
    EXPECT_NEAR(Time::fixedStepFraction(), fraction, 1e-3f);
  }
  Time::setTimeScale(0);
  const float paused = Time::fixedStepFraction();
  Engine::get().Step(frame);
  EXPECT_EQ(Time::fixedStepCount(), 5);
  EXPECT_FLOAT_EQ(Time::fixedStepFraction(), paused);
}
