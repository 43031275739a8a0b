/*
 * Runs the built game as a child process and judges it from outside, by its exit code, its printed
 * output and the files in its save folder. Each test has a temporary folder of its own holding the
 * save and the scripts it writes. A run is started through a pipe, read to its end and then
 * reaped; the two halves are separate so that a test can act while a game is still playing. The
 * tests expect 0 for a script that plays out, 1 for a step that fails, 2 for an unusable script or
 * command line, 3 for a save folder it cannot have and 4 for changes it could not write.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/store/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

// The exit code is -1 when the pipe could not be opened or the command did not end by exiting, for
// instance on a signal.
struct RunResult {
  int exitCode;
  std::string output;  // stdout and stderr together
};

class DrivetownRunTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart, and the test's name separates
  // the tests within one process.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("drivetown-e2e-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A process id can come round again, so a folder left by an earlier process may already bear
    // this name.
    fs::remove_all(dir);
    // A parameterised test's name contains a slash, as in ReportsTheLineAndExitCode/UnknownStep,
    // so more than one level may have to be made.
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns as soon as the command is started; the caller must pass the pipe to finish() once. The
  // quotes keep paths with spaces whole for the shell, and 2>&1 is needed because the pipe carries
  // only standard output. The save folder is named but not created here, so a test may leave it
  // absent or prepare it first.
  FILE* start(const std::string& args) const {
    std::string command = std::string("'") + DRIVETOWN_BINARY + "' --save-dir '" +
                          (dir / "save").string() + "' " + args + " 2>&1";
    return ::popen(command.c_str(), "r");
  }

  static RunResult finish(FILE* pipe, std::string output = "") {
    RunResult result{-1, std::move(output)};
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    // Read to the end before closing: a game with much to say would block on a full pipe, and
    // closing early would cut its output off.
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
      result.output.append(buffer.data(), n);
    }
    // Waits for the command to end, so after finish() the files it wrote can be examined.
    int status = ::pclose(pipe);
    // The wait status packs more than the exit code: on Linux an exit with 3 arrives as 768, which
    // is 3 x 256.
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
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // can raise the soft one again afterwards.
    capped.rlim_cur = bytes;
    // By default this signal ends the process; ignored, it lets the write fail with an error that
    // the game can report. It is ignored before the cap is set and restored after the cap is
    // lifted, so the test process is never under the cap with the default action.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &capped);
    // The child takes its copy of the limit and of the ignored signal here, so restoring both in
    // the test process does not affect it.
    FILE* pipe = start(args);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return finish(pipe);
  }

  // The id the game that holds `lock` wrote into it, once it has; 0 if none did within a minute.
  static pid_t waitForHolder(const fs::path& lock) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < giveUp) {
      std::string id;
      // A lock file that does not exist yet leaves the string empty, and the loop tries again.
      std::ifstream(lock) >> id;
      // Digits only, since std::stol would throw on text that does not start with a number.
      if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) {
        return static_cast<pid_t>(std::stol(id));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  // Each call writes the same file, so a later scenario replaces an earlier one, and a script that
  // must stay as it is needs another name. The fixed name is also what the expected messages begin
  // with, as in "scenario.txt:3:".
  fs::path scenario(const std::string& text) const {
    fs::path file = dir / "scenario.txt";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the path is handed out.
    std::ofstream(file) << text;
    return file;
  }

  fs::path dir;
};

// Lines of `output` that contain `text`.
int linesWith(const std::string& output, const std::string& text) {
  // The search resumes one character after each hit, so a text standing twice in one line counts
  // twice.
  int n = 0;
  for (std::size_t at = output.find(text); at != std::string::npos;
       at = output.find(text, at + 1)) {
    ++n;
  }
  return n;
}

// The scenario presses the switch buttons faster than the switch completes, so the counts would
// rise if a press during a change were taken as a new one.
TEST_F(DrivetownRunTest, ImpatientPressesOnTheCarSwitchKeepOneCarAndOneDriver) {
  RunResult r = run("--script '" DRIVETOWN_CONTENT_DIR "/scenarios/car-switching.txt'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The double tap gets in once; getting back in during the exit counts as a second time.
  EXPECT_EQ(linesWith(r.output, "analytics PLAYER_HAS_ENTERED_THE_VEHICLE"), 2) << r.output;
  // The car, and the driver put out in the water.
  EXPECT_EQ(linesWith(r.output, "analytics EnterWater_Failed"), 2) << r.output;
}

TEST_F(DrivetownRunTest, TourPlaysToTheCountdownAndTheSaveCarriesOver) {
  // With no script given the game plays its own tour, which passes through the scenes listed
  // below.
  RunResult first = run("");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  for (const char* seen :
       {"scene Splash opens", "scene MainMenu opens", "scene FakeLoading opens",
        "scene PlayerSelection opens", "scene CharacterSelection opens",
        "scene ModeSelection opens", "scene Gameplay_1 opens", "analytics ENTER_IN_MAIN_MENU",
        "analytics ENTER_IN_MODE_SELECTION", "shows CoinsLabel: \"10500\"",
        "shows CountGO!: \"GO!\"", "advert LoadInterstitialAd", "master volume 0.00"}) {
    EXPECT_NE(first.output.find(seen), std::string::npos) << seen;
  }
  EXPECT_TRUE(fs::exists(dir / "save" / "prefs.db"));
  EXPECT_TRUE(fs::exists(dir / "save" / "analytics.jsonl"));

  // The second run opens on the balance the first one ended with, and the menu grants 500 more.
  const std::string label = "shows CoinsLabel: \"";
  // The temporary store is gone when this statement ends, before the second run opens the same
  // folder.
  const int ended = store::PreferenceStore(dir / "save").GetInt("Currency");
  const std::size_t city = first.output.find("scene Gameplay_1 opens");
  // Finds the first balance shown after the city opens. If the city never opened, the search
  // starts at npos and finds nothing, so the one check below covers both cases.
  const std::size_t entered = first.output.find(label, city);
  ASSERT_NE(entered, std::string::npos) << first.output;
  // std::stoi stops at the closing quote, so a label reading "10500" gives 10500.
  EXPECT_GT(ended, std::stoi(first.output.substr(entered + label.size())))
      << "after the garage, the stunt course, the race and the spots pay";
  RunResult second = run("");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // The closing quote is part of the searched text, so 10500 is not found inside a longer number
  // such as 105000.
  for (int balance : {ended, ended + 500}) {
    EXPECT_NE(second.output.find(label + std::to_string(balance) + "\""), std::string::npos)
        << balance;
  }
}

struct ScriptCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  // A std::string and not a literal, because the case for an overlong line builds its text at run
  // time.
  std::string text;
  int exitCode;
  // A fragment that must occur somewhere in the output, not the whole message.
  const char* says;
};

// Inherits the folder and the run helpers, so each case plays on a new save.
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
        // The clock keeps to years 1 to 9999, so every date it gives reads back.
        ScriptCase{
            "ClockPastTheLastYear", "set-clock 9999-12-31T12:00:00\nadvance-clock 1d\n", 2,
            "scenario.txt:2: advance-clock 1d would move the clock past the years 1 to 9999"},
        ScriptCase{"ClockPastTheLastYearInOneStep", "advance-clock 999999999d\n", 2,
                   "scenario.txt:1: advance-clock 999999999d would move the clock past"},
        ScriptCase{"ClockBeforeTheFirstYear", "set-clock 0000-12-31T12:00:00\n", 2,
                   "scenario.txt:1: '0000-12-31T12:00:00' is not a time"},
        ScriptCase{"ClockSteps", "set-clock 2026-12-24T08:00:00+01:00\nadvance-clock 1d\n", 0,
                   "done"},
        ScriptCase{"Passes", "wait-until-scene MainMenu 12\nexpect-missing Currency\n", 0, "done"},
        // Numbers are read into their kind exactly, or the line is refused.
        ScriptCase{"WaitBeyondFloat", "wait 1\nwait 1e39\n", 2,
                   "scenario.txt:2: '1e39' is out of range"},
        ScriptCase{"WaitBeyondDouble", "wait 1e400\n", 2,
                   "scenario.txt:1: '1e400' is out of range"},
        ScriptCase{"WaitTiny", "wait 1e-40\n", 0, "done"},
        ScriptCase{"WaitOverADay", "wait 1e12\n", 2, "scenario.txt:1: '1e12' is too long"},
        ScriptCase{"WaitNegative", "wait -1\n", 2, "'-1' must not be negative"},
        ScriptCase{"WaitNotFinite", "wait inf\n", 2, "'inf' is not a number"},
        ScriptCase{"TimeoutBeyondFloat", "wait-until-scene MainMenu 1e39\n", 2,
                   "'1e39' is out of range"},
        ScriptCase{"HeadingBeyondFloat", "spawn-car Hatchback 0 0 1e39\n", 2,
                   "'1e39' is out of range"},
        ScriptCase{"IntAtTheTop", "set-int y 2147483647\nexpect-int y 2147483647\n", 0, "done"},
        ScriptCase{"IntBeyondFloatPrecision", "set-int Big 16777217\nexpect-int Big 16777217\n", 0,
                   "done"},
        ScriptCase{"IntOutOfRange", "set-int x 3000000000\n", 2,
                   "scenario.txt:1: '3000000000' is out of range"},
        ScriptCase{"IntBelowRange", "set-int x -2147483649\n", 2, "is out of range"},
        ScriptCase{"IntWithFraction", "set-int x 1.5\n", 2, "'1.5' is not a whole number"},
        ScriptCase{"FloatWithinTolerance", "set-float f 0.5\nexpect-float f 0.52 0.05\n", 0,
                   "done"},
        ScriptCase{"FloatOutsideDefaultTolerance", "set-float f 0.5\nexpect-float f 0.5002\n", 1,
                   "scenario.txt:2: f is 0.5, expected 0.5002"},
        ScriptCase{"FloatFailureNamesBoth", "set-float f 0.5\nexpect-float f 0.52 0.01\n", 1,
                   "scenario.txt:2: f is 0.5, expected 0.52 within 0.01"},
        ScriptCase{"MissingFloat", "expect-float nothing 1\n", 1, "nothing is missing, expected 1"},
        ScriptCase{"BadColour", "expect-color CoinsLabel #12345G\n", 2,
                   "'#12345G' is not a colour like #FF8800"},
        ScriptCase{"TimeScaleTooBig", "set-timescale 1000\n", 2,
                   "the time scale goes from 0 to 100"},
        ScriptCase{
            "EventCountIsExact",
            "wait-until-scene MainMenu 12\nexpect-event ENTER_IN_MAIN_MENU 2\n", 1,
            "expected analytics event ENTER_IN_MAIN_MENU 2 times, but it was logged 1 times"},
        ScriptCase{"NoEventSeen",
                   "wait-until-scene MainMenu 12\nexpect-no-event ENTER_IN_MAIN_MENU\n", 1,
                   "expected no analytics event ENTER_IN_MAIN_MENU, but it was logged 1 times"},
        ScriptCase{
            "LogReadOnce",
            "wait-until-scene MainMenu 12\npress Privacy\nexpect-log privacy\nexpect-log privacy\n",
            1, "scenario.txt:4: expected a log line with \"privacy\" among the 0 new lines"},
        ScriptCase{"NoLinkOpened", "expect-url https://example.org\n", 1, "none was opened"},
        ScriptCase{"VisibleButtonIsNotRefused",
                   "wait-until-scene MainMenu 12\nexpect-refused Play\n", 1,
                   "button Play took the press"},
        ScriptCase{"SpeedWithoutCar", "expect-speed-below 10\n", 1, "no car has been spawned"},
        ScriptCase{"DriveToNowhere", "load-scene TestGround\nspawn-car Van 0 0\ndrive-to Moon\n", 1,
                   "there is no shown object Moon"},
        ScriptCase{"DriveToOnKeys",
                   "load-scene TestGround\nspawn-car Hatchback -30 0 90\ndrive-to Wall 40\n"
                   "expect-speed-below 1\nexpect-near Wall Hatchback(Clone) 8.5\n",
                   0, "done"},
        ScriptCase{"TimerOutsideGameplay", "set-timer 5\n", 1, "there is no advert timer"},
        ScriptCase{"TextNeverShown", "wait-until-text CoinsLabel 99 0.5\n", 1,
                   "label CoinsLabel did not read \"99\" within 0.5 s; it is not shown"},
        ScriptCase{"HashInsideAWordIsNotAComment", "say #1 of 2 # this part is a comment\n", 0,
                   "#1 of 2\n"},
        ScriptCase{"LineTooLong", "say " + std::string(5000, 'x') + "\n", 2,
                   "scenario.txt:1: the line is over 4096 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

// What --script names must be a short regular file: anything else is refused before it is read.
TEST_F(DrivetownRunTest, ScriptThatIsNotAShortFileIsRefused) {
  const fs::path big = dir / "big.txt";
  {
    // The inner block closes the stream, so the whole file is on disk before the game looks at its
    // size.
    std::ofstream out(big);
    const std::string line = "wait 0\n";
    // Each line is a valid step, which leaves the size as the only ground for refusal. The loop
    // writes 149797 lines of 7 bytes, 1048579 in all, just 3 over 1 MiB.
    for (std::size_t size = 0; size <= (1u << 20); size += line.size()) out << line;
  }
  struct Case {
    fs::path script;
    const char* says;
  };
  // /dev/zero has no end, so a game that read first and checked later would not come back from it.
  for (const Case& c :
       {Case{dir, "it is a folder"}, Case{"/dev/zero", "it is not a regular file"},
        Case{dir / "absent.txt", "no such file"}, Case{big, "the file is over 1 MiB"}}) {
    SCOPED_TRACE(c.script.string());
    RunResult r = run("--script '" + c.script.string() + "'");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
}

// The scenario of the observation steps plays through on a new save.
TEST_F(DrivetownRunTest, ObservationStepsScenarioPlays) {
  // The scenario comes from the content folder and not from scenario(), so it is the shipped file
  // that is played.
  RunResult r = run(std::string("--script '") + DRIVETOWN_CONTENT_DIR + "/scenarios/steps.txt'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  for (const char* seen : {"press Privacy", "drive to ParkedVan", "shows CoinsLabel: \"10500\"",
                           "scene Gameplay_1 opens", "done"}) {
    EXPECT_NE(r.output.find(seen), std::string::npos) << seen;
  }
}

TEST_F(DrivetownRunTest, BadCommandLineAndUnusableSaveFolder) {
  EXPECT_EQ(run("--fly").exitCode, 2);
  EXPECT_EQ(run("--script").exitCode, 2);
  // A date alone is not enough; the option wants the time of day as well.
  RunResult badClock = run("--clock 2026-12-24");
  EXPECT_EQ(badClock.exitCode, 2);
  EXPECT_NE(badClock.output.find("--clock takes a time"), std::string::npos) << badClock.output;
  EXPECT_EQ(run("--clock 0000-06-01T00:00:00").exitCode, 2);
  // Puts a plain file where the folder belongs, so the folder can be neither opened nor made. This
  // works only while no save folder exists, so the refused command lines above must not have
  // created one.
  std::ofstream(dir / "save") << "a file where the folder should be";
  RunResult r = run("");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.output.find("cannot use the save folder"), std::string::npos) << r.output;
}

TEST_F(DrivetownRunTest, CorruptSaveIsMovedAsideAndTheGameStartsClean) {
  // No game has run in this test yet, so the folder has to be made before the noise can be put in
  // it.
  fs::create_directories(dir / "save");
  std::ofstream(dir / "save" / "prefs.db") << "this is not a database at all, just noise";
  RunResult r = run("--script '" + scenario("wait-until-scene MainMenu 12\n").string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Exactly one file must be set aside: none would mean the noise was lost without a copy, and two
  // that the new database was rejected as well.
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
  // This holds only the path of scenario.txt. The new-folder pass ends by rewriting that file with
  // a balance of 10500, the same text as here, so the grant still fits when the second pass runs
  // it.
  const std::string grant = "--script '" +
                            scenario(
                                "wait-until-scene MainMenu 15\npress GetCoins\nwait 1\n"
                                "expect-int Currency 10500\n")
                                .string() +
                            "'";
  // The new folder has no save when the first game takes it, while the existing one already holds
  // the result of one grant.
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "existing folder" : "new folder");
    fs::remove_all(dir / "save");
    if (existing) {
      ASSERT_EQ(run(grant).exitCode, 0);
    }
    // The first game holds the folder until the test kills it: no race against its clock.
    const fs::path hold = dir / "hold.txt";
    // 86400 seconds is the longest wait a step accepts. It goes to a file of its own because
    // scenario.txt is needed by the other runs.
    std::ofstream(hold) << "wait 86400\n";
    const fs::path lock = dir / "save" / "prefs.lock";
    // A leftover file still holds the finished run's id. waitForHolder() would return that id at
    // once, and the kill below would go to the wrong process.
    fs::remove(lock);  // the one a finished run left behind
    FILE* first = start("--realtime --script '" + hold.string() + "'");
    ASSERT_NE(first, nullptr);
    const pid_t holder = waitForHolder(lock);
    ASSERT_GT(holder, 0) << "the first game never took the folder";

    // This script would raise the balance if it were played, so the balance checked at the end
    // shows whether the refused game touched the save.
    RunResult second = run(grant);
    EXPECT_EQ(second.exitCode, 3) << second.output;
    EXPECT_NE(
        second.output.find("is in use by another game (process " + std::to_string(holder) + ")"),
        std::string::npos)
        << second.output;

    ::kill(holder, SIGKILL);
    // Called for its waiting, not its result: the killed game must be gone before the folder is
    // examined and used again.
    finish(first);
    for (const auto& entry : fs::directory_iterator(dir / "save")) {
      EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
    }
    // What the grant gives after zero or one earlier grant run: the refused game changed nothing.
    const std::string balance = existing ? "11000" : "10500";
    // Plays one more grant of 500 on the same folder: 10500 if it is the first there, 11000 if it
    // follows the one made before the lock was tested.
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
  const std::string toMenu = "wait-until-scene MainMenu 15\npress GetCoins\nwait 1\n";
  ASSERT_EQ(run("--script '" + scenario(toMenu).string() + "'").exitCode, 0);
  // The cap is the database's present size, so its pages can still be overwritten but the file
  // cannot grow by a single byte. It holds for each file the game writes, not for their sum.
  const rlim_t cap = fs::file_size(dir / "save" / "prefs.db");
  // More than the cap lets through: another grant and rows too big for the room left.
  std::string more = toMenu;
  // Eight rows of 4000 characters add 32000 bytes. Each line is 4019 characters long, which stays
  // under the script's limit of 4096, so the script itself is accepted.
  for (int i = 0; i < 8; ++i) {
    more += "set-string Filler" + std::to_string(i) + " " + std::string(4000, 'x') + "\n";
  }
  RunResult r = runWithFilesCappedAt(cap, "--script '" + scenario(more).string() + "'");
  EXPECT_EQ(r.exitCode, 4) << r.output;
  EXPECT_NE(r.output.find("error: preference store: could not save"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("drivetown: the save is incomplete: "), std::string::npos) << r.output;

  // The next run opens on the balance that reached the disk (the capped run may have saved some
  // of its own), and the save still reads.
  const int saved = store::PreferenceStore(dir / "save").GetInt("Currency");
  RunResult next = run("--script '" + scenario("wait-until-scene MainMenu 15\n").string() + "'");
  EXPECT_EQ(next.exitCode, 0) << next.output;
  const std::string label = "shows CoinsLabel: \"";
  // The first balance printed is the one the game opened with.
  const std::size_t at = next.output.find(label);
  ASSERT_NE(at, std::string::npos) << next.output;
  EXPECT_EQ(std::stoi(next.output.substr(at + label.size())), saved) << next.output;
}

TEST_F(DrivetownRunTest, AnalyticsLogKeepsOnePreviousFile) {
  fs::create_directories(dir / "save");
  const fs::path log = dir / "save" / "analytics.jsonl";
  // 2^20 + 10 bytes, just over 1 MiB, which is enough for the game to start a new log.
  const std::string full((1 << 20) + 10, 'x');
  std::ofstream(log) << full;
  ASSERT_EQ(run("--script '" + scenario("wait-until-scene MainMenu 15\n").string() + "'").exitCode,
            0);
  // The previous file keeps its full size, so the old log was set aside whole; the new one holds
  // something but is smaller, so it did not continue the old one.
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
    // "] car " is 6 characters long, so the number starts at at + 6, and std::stof stops at the
    // space after it: "] car 19 km/h" gives 19.
    fastest = std::max(fastest, std::stof(r.output.substr(at + 6)));
  }
  // The script waits 6 seconds under throttle and 1 after release, which makes at least 7 reports
  // at one a second.
  EXPECT_GE(reports, 7);
  EXPECT_GT(fastest, 30.0f) << r.output;
  EXPECT_NE(r.output.find(" rpm"), std::string::npos);
}

TEST_F(DrivetownRunTest, HelpDescribesEveryOption) {
  RunResult r = run("--help");
  EXPECT_EQ(r.exitCode, 0);
  // The options are looked up by name only, so their descriptions can be reworded without breaking
  // this test.
  for (const char* option : {"--script", "--save-dir", "--realtime", "--log", "--memory"}) {
    EXPECT_NE(r.output.find(option), std::string::npos) << option;
  }
  // Every step of every table, with its arguments.
  for (const char* step :
       {"  wait SECONDS", "  expect-float KEY VALUE [TOLERANCE]", "  expect-event NAME [COUNT]",
        "  drive-to OBJECT [TIMEOUT]", "  walk-to OBJECT [WITHIN]", "  expect-color LABEL #RRGGBB",
        "  hold CONTROL VALUE ...", "  set-timer SECONDS"}) {
    // The two leading spaces tie the match to the step's own entry in the list, and the argument
    // names must agree with it to the letter.
    EXPECT_NE(r.output.find(step), std::string::npos) << step;
  }
  // The help must explain the exit codes too; this is the code that the unwritable save ends with.
  EXPECT_NE(r.output.find("4 some changes could not be written"), std::string::npos);
}

}  // namespace
