#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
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

  FILE* start(const std::string& args) const {
    std::string command = std::string("'") + DRIVETOWN_BINARY + "' --save-dir '" +
                          (dir / "save").string() + "' " + args + " 2>&1";
    return ::popen(command.c_str(), "r");
  }

  static RunResult finish(FILE* pipe, std::string output = "") {
    RunResult result{-1, std::move(output)};
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
      result.output.append(buffer.data(), n);
    }
    int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  RunResult run(const std::string& args) const { return finish(start(args)); }

  // Runs the game with files capped at `bytes`: writes past it fail as on a full disk. The cap
  // and the ignored SIGXFSZ are inherited by the child, so the test process holds them only for
  // the moment of starting it.
  RunResult runWithFilesCappedAt(rlim_t bytes, const std::string& args) const {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit capped = old;
    capped.rlim_cur = bytes;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &capped);
    FILE* pipe = start(args);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return finish(pipe);
  }

  fs::path scenario(const std::string& text) const {
    fs::path file = dir / "scenario.txt";
    std::ofstream(file) << text;
    return file;
  }

  fs::path dir;
};

// Lines of `output` that contain `text`.
int linesWith(const std::string& output, const std::string& text) {
  int n = 0;
  for (std::size_t at = output.find(text); at != std::string::npos;
       at = output.find(text, at + 1)) {
    ++n;
  }
  return n;
}

TEST_F(DrivetownRunTest, ImpatientPressesOnTheCarSwitchKeepOneCarAndOneDriver) {
  RunResult r = run("--script '" DRIVETOWN_CONTENT_DIR "/scenarios/car-switching.txt'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The double tap gets in once; getting back in during the exit counts as a second time.
  EXPECT_EQ(linesWith(r.output, "analytics PLAYER_HAS_ENTERED_THE_VEHICLE"), 2) << r.output;
  // The car, and the driver put out in the water.
  EXPECT_EQ(linesWith(r.output, "analytics EnterWater_Failed"), 2) << r.output;
}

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

// One game per save folder: while a game plays, a second one on the same folder is refused with
// exit 3 and the holder's process id, and the first one's save stays whole.
TEST_F(DrivetownRunTest, SecondGameOnAFolderIsRefused) {
  const std::string grant = "--script '" +
                            scenario(
                                "wait-until-scene MainMenu 15\npress GetCoins\nwait 1\n"
                                "expect-int Currency 10500\n")
                                .string() +
                            "'";
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing folder" : "new folder");
    fs::remove_all(dir / "save");
    if (existing) {
      ASSERT_EQ(run(grant).exitCode, 0);
    }
    const fs::path hold = dir / "hold.txt";
    std::ofstream(hold) << "wait 3\n";
    // The first game has the folder once it has written its id into the lock file; the one a
    // finished run left behind goes first.
    const fs::path lock = dir / "save" / "prefs.lock";
    fs::remove(lock);
    FILE* first = start("--realtime --script '" + hold.string() + "'");
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 1000 && !(fs::exists(lock) && fs::file_size(lock) > 0); ++i) {
      ::usleep(10000);
    }

    RunResult second = run(grant);
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(second.output.find("is in use by another game (process "), std::string::npos)
        << second.output;

    RunResult firstResult = finish(first);
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.output;
    for (const auto& entry : fs::directory_iterator(dir / "save")) {
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
    // What the grant gives after zero or one earlier grant run: the refused game changed nothing.
    const std::string balance = existing ? "11000" : "10500";
    RunResult after = run("--script '" +
                          scenario("wait-until-scene MainMenu 15\npress GetCoins\nwait 1\n"
                                   "expect-int Currency " +
                                   balance + "\n")
                              .string() +
                          "'");
    EXPECT_EQ(after.exitCode, 0) << after.output;
  }
}

// A save that cannot be written is said on stderr (the splash has switched the log off) and in
// the exit code, and the next run still has what reached the disk before.
TEST_F(DrivetownRunTest, UnwritableSaveIsReportedWithExitCode4) {
  ASSERT_EQ(run("").exitCode, 0);
  const rlim_t cap = fs::file_size(dir / "save" / "prefs.db");
  RunResult r = runWithFilesCappedAt(cap, "");
  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_NE(r.output.find("error: preference store: could not save"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("drivetown: the save is incomplete: "), std::string::npos) << r.output;

  RunResult next = run("");
  EXPECT_EQ(next.exitCode, 0) << next.output;
  EXPECT_NE(next.output.find("shows CoinsLabel: \"11000\""), std::string::npos) << next.output;
}

TEST_F(DrivetownRunTest, AnalyticsLogKeepsOnePreviousFile) {
  fs::create_directories(dir / "save");
  const fs::path log = dir / "save" / "analytics.jsonl";
  const std::string full((1 << 20) + 10, 'x');
  std::ofstream(log) << full;
  ASSERT_EQ(run("").exitCode, 0);
  EXPECT_EQ(fs::file_size(log.string() + ".1"), full.size());
  EXPECT_GT(fs::file_size(log), 0u);
  EXPECT_LT(fs::file_size(log), full.size());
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
  EXPECT_NE(r.output.find("4 some changes could not be written"), std::string::npos);
}

}  // namespace
