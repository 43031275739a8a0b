/*
 * Runs the game with --car-sheet, parses the printed table into rows of cells and holds the
 * figures to road test limits. The suite runs the full sheet once and keeps its exit code, text
 * and rows in static members, which the tests read but do not change. Runs for one car or with
 * upgrades are parsed into local sheets and compared with the shared one. Cars are known by column
 * number, so the order of the targets must match the printed order.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/RunCommand.h"

namespace {

// The printed sheet: each row's label and its cells, one per car.
using Sheet = std::map<std::string, std::vector<std::string>>;

// Hands the printed text back through `output` even when the run fails, so that callers can show
// it in their failure message.
int runSheet(const std::string& args, std::string& output) {
  auto result =
      testing_support::RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --car-sheet " + args);
  output = std::move(result.output);
  return result.exitCode;
}

// Labels are the first 24 columns; cells follow, separated by spaces.
Sheet parse(const std::string& text) {
  Sheet sheet;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A line of 24 characters or fewer has no room for a cell, so headings and blank lines of that
    // length drop out.
    if (line.size() <= 24) continue;
    std::string label = line.substr(0, 24);
    // For a label of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // label becomes empty.
    label.erase(label.find_last_not_of(' ') + 1);
    std::istringstream cells(line.substr(24));
    // Cells are appended, so a label printed twice collects the cells of both lines in one row.
    for (std::string cell; cells >> cell;) sheet[label].push_back(cell);
  }
  return sheet;
}

class CarSheetRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    exitCode_ = runSheet("", output_);
    sheet_ = parse(output_);
  }
  // The figure in `row` for the car in column `car`.
  static float figure(const std::string& row, int car) {
    auto it = sheet_.find(row);
    if (it == sheet_.end() || car >= int(it->second.size())) {
      // Records the failure without ending the test. The 0 returned might satisfy an upper limit,
      // but the test has already failed by then.
      ADD_FAILURE() << "no " << row << " for car " << car << " in\n" << output_;
      return 0;
    }
    return std::stof(it->second[car]);
  }
  static std::string cell(const std::string& row, int car) {
    auto it = sheet_.find(row);
    // A missing cell reads as empty text, so a comparison with an expected word fails instead of
    // reading past the row.
    return it == sheet_.end() || car >= int(it->second.size()) ? "" : it->second[car];
  }

  static inline int exitCode_ = -1;
  static inline std::string output_;
  static inline Sheet sheet_;
};

struct Target {
  const char* car;
  float fastest100, slowest100;     // s, 0-100 km/h
  float shortestStop, longestStop;  // m, 100-0 with ABS
  float leastRoll, mostRoll;        // degrees at 0.8 g
};

// Entry i is compared with column i of the sheet. The "road test" row is checked against the name
// first, so a changed car order shows up there.
const Target kTargets[] = {
    {"Hatchback", 9, 12, 36, 42, 3, 6},
    {"SportsCar", 4.5f, 5.5f, 33, 37, 3, 6},
    {"Van", 12, 16, 40, 46, 5, 8},
};

TEST_F(CarSheetRunTest, EveryCarMeetsItsKindsRoadTestTargets) {
  ASSERT_EQ(exitCode_, 0) << output_;
  for (int i = 0; i < int(std::size(kTargets)); ++i) {
    const Target& t = kTargets[i];
    SCOPED_TRACE(t.car);
    EXPECT_EQ(cell("road test", i), t.car);
    EXPECT_GE(figure("0-100 km/h s", i), t.fastest100);
    EXPECT_LE(figure("0-100 km/h s", i), t.slowest100);
    float stop = figure("100-0 ABS on m", i);
    EXPECT_GE(stop, t.shortestStop);
    EXPECT_LE(stop, t.longestStop);
    // Without ABS the stop must be at least a tenth longer: a car that stops in 40 m with it needs
    // 44 m or more without.
    EXPECT_GE(figure("100-0 ABS off m", i), stop * 1.1f);
    EXPECT_LE(stop, figure("100-0 half pedal m", i));
    EXPECT_LT(figure("locked share %", i), 20);
    EXPECT_GE(figure("roll at 0.8 g deg", i), t.leastRoll);
    EXPECT_LE(figure("roll at 0.8 g deg", i), t.mostRoll);
    EXPECT_LT(figure("25% throttle shift %", i), 60);
    EXPECT_GT(figure("reverse top km/h", i), 20);
    EXPECT_LE(figure("reverse top km/h", i), 60);
    EXPECT_LT(figure("slope hold 20 s m", i), 0.05f);
    EXPECT_LT(figure("idle drift 30 s m", i), 0.5f);
    EXPECT_EQ(cell("wall 400 km/h held", i), "5/5");
    EXPECT_EQ(cell("fall 500 m", i), "lands");
    EXPECT_EQ(cell("finite", i), "yes");
  }
}

TEST_F(CarSheetRunTest, OneCarByNameAndAnUnknownNameIsAUsageError) {
  std::string one;
  ASSERT_EQ(runSheet("Van", one), 0) << one;
  Sheet sheet = parse(one);
  ASSERT_EQ(sheet["road test"], std::vector<std::string>{"Van"});
  // Each run starts from a fresh test ground, so the van's figures do not depend on the others.
  EXPECT_EQ(sheet["100-0 ABS on m"], std::vector<std::string>{cell("100-0 ABS on m", 2)});

  std::string unknown;
  EXPECT_EQ(runSheet("Tractor", unknown), 2);
  EXPECT_NE(unknown.find("no car named Tractor"), std::string::npos) << unknown;
}

// Level 5 of a class beats the stock car on that class's figure, for every car.
TEST_F(CarSheetRunTest, TopLevelUpgradesBeatTheStockFigures) {
  struct Case {
    const char* upgrades;
    const char* row;
  };
  for (Case c : {Case{"engine=5", "0-100 km/h s"}, Case{"brake=5", "100-0 ABS on m"}}) {
    std::string out;
    ASSERT_EQ(runSheet(std::string("--upgrades ") + c.upgrades, out), 0) << out;
    Sheet upgraded = parse(out);
    for (int i = 0; i < int(std::size(kTargets)); ++i) {
      // Guards the index below: a row missing from the upgraded sheet is created empty by
      // operator[], and reading a cell of it would be out of bounds.
      ASSERT_LT(i, int(upgraded[c.row].size())) << out;
      EXPECT_LT(std::stof(upgraded[c.row][i]), figure(c.row, i))
          << kTargets[i].car << " " << c.upgrades;
    }
  }
}

}  // namespace
