#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode;
  std::string output;  // stdout and stderr together
};

class DrivetownRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("drivetown-e2e-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  RunResult run(const std::string& args) const {
    std::string command = std::string("'") + DRIVETOWN_BINARY + "' --save-dir '" +
                          (dir / "save").string() + "' " + args + " 2>&1";
    RunResult result{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
      result.output.append(buffer.data(), n);
    }
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  fs::path scenario(const std::string& text) const {
    fs::path file = dir / "scenario.txt";
    std::ofstream(file) << text;
    return file;
  }

  fs::path dir;
};

TEST_F(DrivetownRunTest, TourPlaysToTheCountdownAndTheSaveCarriesOver) {
  RunResult first = run("");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  for (const char* seen :
       {"scene Splash opens", "scene MainMenu opens", "scene FakeLoading opens",
        "scene PlayerSelection opens", "scene CharacterSelection opens",
        "scene ModeSelection opens", "scene Gameplay_1 opens", "analytics ENTER_IN_MAIN_MENU",
        "analytics ENTER_IN_MODE_SELECTION", "shows CoinsLabel: \"10500\"",
        "shows CountGO!: \"GO!\"", "no advert service: skipped", "master volume 0.00"}) {
    EXPECT_NE(first.output.find(seen), std::string::npos) << seen;
  }
  EXPECT_TRUE(fs::exists(dir / "save" / "prefs.db"));
  EXPECT_TRUE(fs::exists(dir / "save" / "analytics.jsonl"));

  RunResult second = run("");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("shows CoinsLabel: \"11000\""), std::string::npos);
}

struct ScriptCase {
  const char* name;
  const char* text;
  int exitCode;
  const char* says;
};

class ScenarioErrorTest : public DrivetownRunTest,
                          public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScenarioErrorTest, ReportsTheLineAndExitCode) {
  const ScriptCase& c = GetParam();
  RunResult r = run("--script '" + scenario(c.text).string() + "'");
  EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
  EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScenarioErrorTest,
    ::testing::Values(
        ScriptCase{"UnknownStep", "wait 1\n# fine\njump 3\n", 2,
                   "scenario.txt:3: unknown step 'jump'"},
        ScriptCase{"BadNumber", "wait soon\n", 2, "scenario.txt:1: 'soon' is not a number"},
        ScriptCase{"MissingArgument", "\n\npress\n", 2, "scenario.txt:3: usage: press"},
        ScriptCase{"UnclosedQuote", "say \"hello\n", 2, "scenario.txt:1: unclosed quote"},
        ScriptCase{"FailedExpectation", "wait 0.1\nexpect-scene MainMenu\n", 1, "FAILED"},
        ScriptCase{"SceneNeverOpens", "wait-until-scene Nowhere 1\n", 1,
                   "scene Nowhere did not open within 1.0 s"},
        ScriptCase{"MissingButton", "press Fly\n", 1, "there is no button Fly"},
        ScriptCase{"UnknownControl", "hold throttle 1 wings 1\n", 2,
                   "scenario.txt:1: hold: unknown control 'wings'"},
        ScriptCase{"ControlOutOfRange", "hold steer -2\n", 2, "hold: steer goes from -1 to 1"},
        ScriptCase{"HoldWithoutCar", "hold throttle 1\n", 1, "no car has been spawned"},
        ScriptCase{"UnknownCar", "load-scene TestGround\nspawn-car Tank 0 0\n", 1,
                   "there is no car Tank"},
        ScriptCase{"BadClockTime", "wait 1\nset-clock 2026-13-01T08:00:00\n", 2,
                   "scenario.txt:2: '2026-13-01T08:00:00' is not a time"},
        ScriptCase{"BadClockDuration", "advance-clock 3w\n", 2,
                   "scenario.txt:1: '3w' is not a duration"},
        ScriptCase{"ClockSteps", "set-clock 2026-12-24T08:00:00+01:00\nadvance-clock 1d\n", 0,
                   "done"},
        ScriptCase{"Passes", "wait-until-scene MainMenu 12\nexpect-missing Currency\n", 0, "done"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivetownRunTest, BadCommandLineAndUnusableSaveFolder) {
  EXPECT_EQ(run("--fly").exitCode, 2);
  EXPECT_EQ(run("--script").exitCode, 2);
  RunResult badClock = run("--clock 2026-12-24");
  EXPECT_EQ(badClock.exitCode, 2);
  EXPECT_NE(badClock.output.find("--clock takes a time"), std::string::npos) << badClock.output;
  std::ofstream(dir / "save") << "a file where the folder should be";
  RunResult r = run("");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.output.find("cannot use the save folder"), std::string::npos) << r.output;
}

TEST_F(DrivetownRunTest, CorruptSaveIsMovedAsideAndTheGameStartsClean) {
  fs::create_directories(dir / "save");
  std::ofstream(dir / "save" / "prefs.db") << "this is not a database at all, just noise";
  RunResult r = run("--script '" + scenario("wait-until-scene MainMenu 12\n").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  int asides = 0;
  for (const auto& entry : fs::directory_iterator(dir / "save")) {
    if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) ++asides;
  }
  EXPECT_EQ(asides, 1);
  EXPECT_NE(r.output.find("prefs.db.corrupt-"), std::string::npos) << r.output;
}

TEST_F(DrivetownRunTest, DrivingScenarioReportsTheCarEachSecond) {
  RunResult r = run("--script '" +
                    scenario("load-scene TestGround\nspawn-car Hatchback 0 0 90\n"
                             "hold throttle 1\nwait 6\nrelease\nwait 1\n")
                        .string() +
                    "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  int reports = 0;
  float fastest = 0;
  for (std::size_t at = r.output.find("] car "); at != std::string::npos;
       at = r.output.find("] car ", at + 1)) {
    ++reports;
    fastest = std::max(fastest, std::stof(r.output.substr(at + 6)));
  }
  EXPECT_GE(reports, 7);
  EXPECT_GT(fastest, 30.0f) << r.output;
  EXPECT_NE(r.output.find(" rpm"), std::string::npos);
}

TEST_F(DrivetownRunTest, HelpDescribesEveryOption) {
  RunResult r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--script", "--save-dir", "--realtime", "--log", "--memory"}) {
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
  }
}

}  // namespace
