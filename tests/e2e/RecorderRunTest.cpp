#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/ScriptRun.h"

namespace {

using testing_support::FreshSave;
using testing_support::InOrder;
using testing_support::PlayScenario;
using testing_support::RunCommand;

testing_support::CommandResult replay(const std::string& clip, const FreshSave& save) {
  return RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --replay '" + clip + "' --save-dir '" +
                    save.path().string() + "'");
}

// Plays content/scenarios/replay-accuracy.txt: a minute's drive on the empty test ground,
// replayed from the same start from its inputs and velocities alone, ends within 0.5 m and 2°
// of where the drive ended.
TEST(RecorderRunTest, AReplayOfAMinutesDriveEndsWhereTheDriveEnded) {
  FreshSave save("replay-accuracy");
  auto [exitCode, out] = PlayScenario("replay-accuracy.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(InOrder(out, {"Record saved!", "done"}));
}

// Plays content/scenarios/recorder.txt in the city, then replays the stored clip in a new run
// with `--replay`: a damaged clip file beside it is refused with a line and the good one plays;
// a clip of a car the game does not have and an unknown clip are refused.
TEST(RecorderRunTest, AClipRecordedInTheCityReplaysInALaterRun) {
  FreshSave save("recorder");
  {
    auto [exitCode, out] = PlayScenario("recorder.txt", save.path());
    ASSERT_EQ(exitCode, 0) << out;
    EXPECT_TRUE(InOrder(out, {"press Record", "press Replay", "done"}));
  }
  const std::filesystem::path clips = save.path() / "clips";
  ASSERT_TRUE(std::filesystem::exists(clips / "0_DriveHatchback(Clone).clip"));
  std::ofstream(clips / "1_Broken.clip") << "drivetown-clip 1\nname 1_Broken\n";
  {
    auto [exitCode, out] = replay("0_DriveHatchback(Clone)", save);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_TRUE(InOrder(out, {"refused clip file", "1_Broken.clip (line 3: expected 'model')",
                              "replay 0_DriveHatchback(Clone) on the Hatchback", "done"}));
  }
  std::ofstream(clips / "2_Tank.clip")
      << "drivetown-clip 1\nname 2_Tank\nmodel Tank\ninputs 0\ntransforms 0\nvelocities 0\nend\n";
  for (auto [clip, says] : {std::pair{"2_Tank", "a car this game does not have (Tank)"},
                            std::pair{"9_Nothing", "there is no stored clip 9_Nothing"}}) {
    auto [exitCode, out] = replay(clip, save);
    EXPECT_EQ(exitCode, 1) << out;
    EXPECT_NE(out.find(says), std::string::npos) << out;
  }
  // Nothing stored was lost to the refusals.
  EXPECT_TRUE(std::filesystem::exists(clips / "0_DriveHatchback(Clone).clip"));
  EXPECT_TRUE(std::filesystem::exists(clips / "1_Broken.clip"));
}

TEST(RecorderRunTest, ReplayRefusesANameThatIsNotAClipsName) {
  FreshSave save("replay-name");
  auto [exitCode, out] = replay("x\"\nset-int Currency 1", save);
  EXPECT_EQ(exitCode, 2) << out;
  EXPECT_NE(out.find("--replay takes a clip's name"), std::string::npos) << out;
}

}  // namespace
