#pragma once

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace testing_support {

// A clean engine with one empty scene and fresh services, stepped by hand.
class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::get().Reset(); }
  void TearDown() override { engine::Engine::get().Reset(); }

  static void step(int frames = 1) { engine::Engine::get().StepFrames(frames); }
  static void runFor(float seconds) { engine::Engine::get().RunFor(seconds); }
};

}  // namespace testing_support
