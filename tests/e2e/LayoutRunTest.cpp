/*
 * Runs the game binary on scripted scenarios and judges it by exit code and printed output alone.
 * One test plays the shipped layout scenario through its scenes in order; the other writes a
 * one-check script per case and expects the run to fail with a message naming the element.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunCommand.h"
#include "support/ScriptRun.h"

namespace {

// The layout road of the shipped scenario: every screen's elements where its builder put them.
TEST(LayoutRunTest, EveryScreenPlacesItsElements) {
  testing_support::FreshSave save("layout");
  auto [exitCode, out] = testing_support::PlayScenario("layout.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(out, {"scene MainMenu opens", "scene PlayerSelection opens",
                                             "scene Gameplay_1 opens", "done"}));
}

// A wrong place names where the element is; an element no builder placed says so.
TEST(LayoutRunTest, AMisplacedOrUnplacedElementFailsTheStep) {
  struct Case {
    const char* step;
    const char* failure;
  };
  // The second case gives x as 690 where Play is at 680, so being 10 off must fail even with the
  // trailing 5.
  for (const Case& c :
       {Case{"expect-rect Play 0 0 560 200", "Play is at 680 480 560 200"},
        Case{"expect-rect Play 690 480 560 200 5", "Play is at 680 480 560 200"},
        Case{"expect-rect MenuRoot 0 0 1 1", "MenuRoot is not placed by the layout"},
        Case{"expect-rect Nothing 0 0 1 1", "Nothing is not shown"}}) {
    SCOPED_TRACE(c.step);
    testing_support::FreshSave save("layout-fail");
    const std::filesystem::path script = save.path().string() + ".txt";
    // The temporary stream closes at the end of this statement, so the whole script is on disk
    // before the game starts.
    std::ofstream(script) << "wait-until-scene MainMenu 15\nwait 0.5\n" << c.step << "\n";
    auto [exitCode, out] = testing_support::RunCommand(
        std::string("'") + DRIVETOWN_BINARY + "' --script '" + script.string() + "' --save-dir '" +
        save.path().string() + "'");
    std::filesystem::remove(script);
    EXPECT_NE(exitCode, 0);
    EXPECT_NE(out.find(c.failure), std::string::npos) << out;
  }
}

}  // namespace
