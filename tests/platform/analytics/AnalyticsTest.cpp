#include "platform/analytics/Analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Log.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using analytics::Analytics;

class AnalyticsTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    folder_ = fs::temp_directory_path() / ("drivetown-analytics-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    engine::Debug::clearHistory();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    fs::remove_all(folder_);
  }

  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static int linesSaying(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::Debug::history())
      n += line.text.find(text) != std::string::npos;
    return n;
  }

  fs::path folder_;
};

// A frame's events reach the file together once the frame has run, after what was there.
TEST_F(AnalyticsTest, EventsAreAppendedOnceAFrame) {
  const fs::path file = folder_ / "analytics.jsonl";
  std::ofstream(file) << "{\"event\":\"earlier run\"}\n";
  Analytics::setLogFile(file);
  Analytics::LogEvent("A");
  Analytics::LogEvent("B", "level", 2);
  EXPECT_EQ(read(file), "{\"event\":\"earlier run\"}\n");
  step();
  EXPECT_EQ(read(file),
            "{\"event\":\"earlier run\"}\n{\"event\":\"A\",\"time\":0.0}\n"
            "{\"event\":\"B\",\"params\":{\"level\":2},\"time\":0.0}\n");
}

// A FIFO would block the game on every event (or on the open); it and any other non-regular
// file are refused with a line, and the events are kept in memory as without a file.
TEST_F(AnalyticsTest, AFileThatIsNotRegularIsRefused) {
  const fs::path fifo = folder_ / "analytics.jsonl";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  Analytics::setLogFile(fifo);
  Analytics::LogEvent("A");
  step();
  EXPECT_EQ(Analytics::count("A"), 1);
  EXPECT_EQ(linesSaying("is not a regular file"), 1);
}

// A write the device refuses (here: past the file-size limit) is reported once, not every frame,
// and the file is opened again once it can be written.
TEST_F(AnalyticsTest, ARefusedWriteIsReportedOnceAndTheLogPicksUpAgain) {
  const fs::path file = folder_ / "analytics.jsonl";
  Analytics::setLogFile(file);
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit none = before;
  none.rlim_cur = 0;
  sighandler_t handler = ::signal(SIGXFSZ, SIG_IGN);
  // The limit holds for every file of the process: a log line to a stderr redirected to a file
  // would fail too and leave std::cerr broken for every later test.
  engine::Debug::setSink([](const engine::LogLine&) {});
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  for (int frame = 0; frame < 3; ++frame) {
    Analytics::LogEvent("A");
    step();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, handler);
  engine::Debug::setSink(nullptr);
  EXPECT_EQ(linesSaying("could not append to " + file.string()), 1);
  EXPECT_EQ(Analytics::count("A"), 3);
  Analytics::LogEvent("B");
  step();
  EXPECT_EQ(read(file).rfind("{\"event\":\"B\",", 0), 0u) << read(file);
}

// A file that cannot be opened (its folder is missing) is reported once; the events after the
// folder is back reach it.
TEST_F(AnalyticsTest, AFileThatCannotBeOpenedIsTriedAgain) {
  const fs::path file = folder_ / "later" / "analytics.jsonl";
  Analytics::setLogFile(file);
  for (int frame = 0; frame < 3; ++frame) {
    Analytics::LogEvent("A");
    step();
  }
  EXPECT_EQ(linesSaying("cannot open " + file.string()), 1);
  fs::create_directories(file.parent_path());
  Analytics::LogEvent("B");
  step();
  EXPECT_EQ(read(file).rfind("{\"event\":\"B\",", 0), 0u) << read(file);
  EXPECT_EQ(Analytics::count("A"), 3);
}

// The file is capped: a full one becomes file.1 and the next events start a new one.
TEST_F(AnalyticsTest, AFullFileIsRotated) {
  const fs::path file = folder_ / "analytics.jsonl";
  std::ofstream(file) << std::string(1 << 20, 'x');
  Analytics::setLogFile(file);
  Analytics::LogEvent("A");
  step();
  EXPECT_EQ(fs::file_size(folder_ / "analytics.jsonl.1"), 1u << 20);
  EXPECT_EQ(read(file), "{\"event\":\"A\",\"time\":0.0}\n");
}

}  // namespace
