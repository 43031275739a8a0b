/*
 * Runs one parameterized test over a table of scenarios. Each row names a scenario file, the lines
 * its output must hold in order and the balance expected in the save. The test takes the save's
 * name from the file name, plays the scenario, checks the order and then reads the balance if the
 * row asks for one. RoadName turns the same file name into the test's name.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"
#include "support/ScriptRun.h"

namespace fs = std::filesystem;

namespace {

struct RoadRun {
  const char* scenario;
  std::vector<const char*> seenInOrder;
  int currency;  // what the save holds afterwards; -1 where the road pays nothing
};

class MissionAidRunTest : public testing::TestWithParam<RoadRun> {};

// The drift mission and the drift zone in drift trim, and the map, touch area and hazard of
// mission objects. Each road plays on a fresh save; its transcript holds the lines in order.
TEST_P(MissionAidRunTest, PlaysTheRoadInOrder) {
  const RoadRun& run = GetParam();
  testing_support::FreshSave save(fs::path(run.scenario).stem().string());
  auto [exitCode, out] = testing_support::PlayScenario(run.scenario, save.path());
  ASSERT_EQ(exitCode, 0) << out;
  ASSERT_TRUE(testing_support::InOrder(out, run.seenInOrder));
  // Zero counts as an expected balance and is compared; a negative value skips reading the save.
  if (run.currency >= 0) {
    EXPECT_EQ(store::PreferenceStore(save.path()).GetInt("Currency"), run.currency);
  }
}

// "drift-mission.txt" runs as DriftMission.
std::string RoadName(const testing::TestParamInfo<RoadRun>& info) {
  // GoogleTest accepts only letters, digits and underscores in these names, so the hyphens have to
  // go and two rows must not reduce to the same name.
  std::string name;
  // Starts true so that the first letter is raised too. In "drift-mission" the d becomes D, the
  // hyphen is dropped and sets the flag again, and the m becomes M.
  bool capital = true;
  for (char c : fs::path(info.param.scenario).stem().string()) {
    if (c == '-') {
      capital = true;
      continue;
    }
    name += capital ? static_cast<char>(std::toupper(c)) : c;
    capital = false;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, MissionAidRunTest,
    testing::Values(
        RoadRun{
            "drift-mission.txt",
            {"drift trim off", "analytics MissionCompleted (mission_index = 0)",
             "shows MissionObjective: \"Slide through the yard in drift trim\"",
             "analytics MissionAccepted (mission_index = 1)", "drift trim on",
             "shows MissionCompleteText", "drift trim off", "shows MissionCompleteReward: \"1000\"",
             "analytics MissionCompleted (mission_index = 1)"},
            11500},
        RoadRun{"drift-zone.txt",
                {"drift trim off", "shows ChallengeName: \"Drift Yard\"",
                 "shows OfferSeconds: \"6 seconds\"", "shows OfferSeconds: \"0 seconds\"",
                 "shows MissionLoadingTitle", "drift trim on", "shows TotalPointsPanelTitle",
                 "analytics Mission_Is_Complete", "shows DriftResultTitle",
                 "shows DriftResultPoints", "drift trim off"},
                -1},
        RoadRun{"mission-objects.txt",
                {"the map follows Player through FootCamera", "TouchArea is down under pointer 3",
                 "TouchArea is up", "RoadHazard hit 0 times", "walk to RoadHazard",
                 "RoadHazard hit 1 times", "press EnterCar",
                 "the map follows MOTX_Camera through MOTX_Camera", "press ExitCar",
                 "the map follows Player through FootCamera"},
                -1}),
    RoadName);

}  // namespace
