/*
 * Checks that background work runs off the main thread and its continuation on it in a later
 * frame, unless the task is cancelled or the engine reset first. Atomics carry the results between
 * the threads.
 */
#include "platform/engine/Background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/EngineFixture.h"

using engine::Engine;

namespace {

class BackgroundTest : public testing_support::EngineFixture {};

TEST_F(BackgroundTest, WorkRunsOffTheMainThreadAndTheContinuationOnIt) {
  // Each flag starts at the opposite of its expected end value, so a call that never ran fails the
  // test.
  std::atomic<bool> workOnMain{true}, continuedOnMain{false}, done{false};
  engine::RunInBackground([&] { workOnMain = Engine::onMainThread(); },
                          [&] {
                            continuedOnMain = Engine::onMainThread();
                            done = true;
                          });
  EXPECT_FALSE(done);  // never within the call
  stepUntil([&] { return done.load(); }, "the continuation");
  EXPECT_FALSE(workOnMain);
  EXPECT_TRUE(continuedOnMain);
}

TEST_F(BackgroundTest, ACancelledTaskSkipsItsContinuation) {
  std::atomic<bool> release{false}, worked{false}, continued{false};
  engine::CancellationSource cancel;
  engine::RunInBackground(
      [&] {
        while (!release) std::this_thread::yield();
        worked = true;
      },
      [&] { continued = true; }, cancel);
  // The work is still spinning on release, so the cancel surely comes before the continuation
  // could be queued.
  cancel.Cancel();
  release = true;
  stepUntil([&] { return worked.load(); }, "the work");
  step(3);
  EXPECT_FALSE(continued);
}

TEST_F(BackgroundTest, AContinuationFromBeforeAResetIsDropped) {
  std::atomic<bool> continued{false};
  engine::RunInBackground([] {}, [&] { continued = true; });
  Engine::get().Reset();
  step(5);
  EXPECT_FALSE(continued);
}

}  // namespace
