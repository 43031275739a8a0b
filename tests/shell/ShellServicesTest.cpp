/*
 * Checks that an engine reset leaves the shell's shared state fresh. Each table row pairs a change
 * to one piece of state with a check that the change is gone, and one test takes the rows through
 * change, reset and check.
 */
#include <gtest/gtest.h>

#include <functional>

#include "shell/Currency.h"
#include "shell/Hooks.h"
#include "shell/SceneFlow.h"
#include "shell/SettingsAssets.h"
#include "support/ShellFixture.h"

namespace {

class ShellServicesTest : public testing_support::ShellFixture {};

struct ResetCase {
  const char* service;
  std::function<void()> change;
  std::function<bool()> fresh;
};

// The advert trace row has nothing to compare: its check makes a call while the old trace would
// raise FAIL(), then returns true, so only a trace that outlived the reset fails it.
const ResetCase kResetCases[] = {
    {"save data", [] { HX_SaveData::Instance().CurrentLevel = 4; },
     [] { return HX_SaveData::Instance().CurrentLevel == 1; }},
    {"default settings", [] { VL_Settings::Instance()->startCurrency = 5; },
     [] { return VL_Settings::Instance()->startCurrency == 10000; }},
    {"next scene", [] { LoadScene::SceneName = "Gameplay_2"; },
     [] { return LoadScene::SceneName.empty(); }},
    {"advert trace", [] { hooks::setTrace([](const std::string&) { FAIL() << "old trace"; }); },
     [] { return hooks::StandardInterstitialRequest(), true; }},
};

TEST_F(ShellServicesTest, ResetLeavesEachServiceFresh) {
  for (const ResetCase& c : kResetCases) {
    SCOPED_TRACE(c.service);
    c.change();
    engine::Engine::get().Reset();
    EXPECT_TRUE(c.fresh());
  }
}

TEST_F(ShellServicesTest, AMissingSettingsAssetIsReportedOncePerPlay) {
  for (int play = 0; play < 2; ++play) {
    engine::Engine::get().Reset();
    VL_Settings::Instance();
    // Asked for again in the same play, the settings must add no second message.
    VL_Settings::Instance();
    ASSERT_EQ(engine::Debug::history().size(), 1u) << "play " << play;
    EXPECT_NE(engine::Debug::history()[0].text.find("\"VL_Settings\" is missing"),
              std::string::npos);
  }
}

}  // namespace
