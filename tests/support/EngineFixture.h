#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/engine/Engine.h"

namespace testing_support {

// A clean engine with one empty scene and fresh services, stepped by hand.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::get().Reset(); }
  void TearDown() override { engine::Engine::get().Reset(); }

  static void step(int frames = 1) { engine::Engine::get().StepFrames(frames); }
  static void runFor(float seconds) { engine::Engine::get().RunFor(seconds); }

  // Steps frames until `done`, for what another thread hands to the main thread: however slow
  // the machine, a minute of real time without it fails the test.
  static bool stepUntil(const std::function<bool()>& done, const std::string& what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "waited a minute for " << what;
        return false;
      }
      step();
    }
    return true;
  }
};

}  // namespace testing_support
