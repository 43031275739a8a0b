#include "platform/engine/Background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

#include "support/EngineFixture.h"

using engine::Engine;

namespace {

class BackgroundTest : public testing_support::EngineFixture {};

// The task writes through shared state, never into the test's frame, so a task that outlives a
// failed test cannot write into freed stack.
struct Seen {
  std::atomic<bool> worked{false}, workOnMain{true}, continued{false}, continuedOnMain{false};
};

void launch(const std::shared_ptr<Seen>& seen, const engine::CancellationSource& cancel = {}) {
  engine::RunInBackground(
      [seen] {
        seen->workOnMain = Engine::onMainThread();
        seen->worked = true;
      },
      [seen] {
        seen->continuedOnMain = Engine::onMainThread();
        seen->continued = true;
      },
      cancel);
}

TEST_F(BackgroundTest, WorkRunsOffTheMainThreadAndTheContinuationOnItInTheNextFrame) {
  auto seen = std::make_shared<Seen>();
  launch(seen);
  engine::FinishBackgroundWork();
  EXPECT_TRUE(seen->worked);
  EXPECT_FALSE(seen->workOnMain);
  EXPECT_FALSE(seen->continued);  // never within the call, only in a frame
  step();
  EXPECT_TRUE(seen->continued);
  EXPECT_TRUE(seen->continuedOnMain);
}

TEST_F(BackgroundTest, AHoldKeepsTheWorkAndItsContinuationBackUntilDropped) {
  auto seen = std::make_shared<Seen>();
  std::optional<engine::BackgroundHold> hold(std::in_place);
  launch(seen);
  step(3);
  EXPECT_FALSE(seen->worked);
  hold.reset();
  engine::FinishBackgroundWork();
  step();
  EXPECT_TRUE(seen->continued);
}

// Cancelled while the work runs or after it, before the frame that would run the continuation.
TEST_F(BackgroundTest, ACancelledTaskSkipsItsContinuation) {
  for (const bool beforeTheWork : {true, false}) {
    SCOPED_TRACE(beforeTheWork ? "cancelled before the work" : "cancelled after the work");
    auto seen = std::make_shared<Seen>();
    engine::CancellationSource cancel;
    {
      engine::BackgroundHold hold;
      launch(seen, cancel);
      if (beforeTheWork) cancel.Cancel();
    }
    engine::FinishBackgroundWork();
    if (!beforeTheWork) cancel.Cancel();
    step();
    EXPECT_TRUE(seen->worked);
    EXPECT_FALSE(seen->continued);
  }
}

TEST_F(BackgroundTest, AContinuationFromBeforeAResetIsDropped) {
  auto seen = std::make_shared<Seen>();
  launch(seen);
  engine::FinishBackgroundWork();  // queued: the Reset must drop it, not only outrun it
  Engine::get().Reset();
  step();
  EXPECT_FALSE(seen->continued);
}

TEST_F(BackgroundTest, AResetEndsAHoldSoItsTasksFinish) {
  auto seen = std::make_shared<Seen>();
  engine::BackgroundHold hold;
  launch(seen);
  Engine::get().Reset();  // joins: would hang if the held task could not go on
  EXPECT_TRUE(seen->worked);
}

}  // namespace
