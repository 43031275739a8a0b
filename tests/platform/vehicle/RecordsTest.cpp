/*
 * Checks that recorded clips survive a restart as files, and that a file which cannot be read back
 * whole is refused without harm to its neighbours. Each test runs on a save folder with a
 * PreferenceStore installed, under which the RecordLibrary writes its clips. After restart the
 * engine is reset and a new store is opened on the same folder, so what Find then returns has come
 * from disk.
 */
#include "platform/vehicle/Records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"

namespace fs = std::filesystem;
using vehicle::GearState;
using vehicle::RecordedClip;
using vehicle::RecordLibrary;

namespace {

RecordedClip sampleClip(const std::string& name) {
  RecordedClip clip;
  clip.recordName = name;
  clip.model = "Hatchback";
  clip.inputs = {{0.1f, 0.2f, -0.3f, 0, 1, 0.7f, -1, 3, GearState::Neutral, true, true, false, true,
                  false, true},
                 {}};
  clip.transforms = {{{1.5f, 2.25f, -3e-7f}, {0.1f, 0.2f, 0.3f, 0.9273618f}}};
  clip.rigids = {{{10.123456f, 0, -1}, {0.5f, 0, 1e-9f}}, {}, {}};
  return clip;
}

// Binary mode leaves line ends as they are, since callers cut and compare exact bytes. A file that
// cannot be opened gives an empty string.
std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void spit(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A save folder with a store installed on it, so the library keeps its clips there.
class RecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::get().Reset();
    // Also removes what a broken-off run may have left under the same process number.
    fs::remove_all(save_);
    openStore();
  }
  void TearDown() override {
    // The reset comes while the store is still alive: the test owns it, and Install was handed a
    // raw pointer.
    engine::Engine::get().Reset();
    store_.reset();
    fs::remove_all(save_);
  }
  // As a restart: a fresh library on the same folder.
  void restart() {
    engine::Engine::get().Reset();
    // Dropped before the new one is made; assigning alone would build the second store on this
    // folder while the first still existed.
    store_.reset();
    openStore();
  }
  fs::path clips() const { return save_ / "clips"; }

 private:
  void openStore() {
    store_ = std::make_unique<store::PreferenceStore>(save_);
    store::Prefs::Install(store_.get());
  }
  // The process number keeps test programs that run side by side out of each other's folder.
  fs::path save_ = fs::temp_directory_path() / ("drivetown-records-" + std::to_string(getpid()));
  std::unique_ptr<store::PreferenceStore> store_;
};

TEST_F(RecordsTest, AStoredClipReadsBackExactlyAfterARestart) {
  RecordLibrary::Add(sampleClip("0_Car"));
  restart();
  const RecordedClip* clip = RecordLibrary::Find("0_Car");
  ASSERT_NE(clip, nullptr);
  RecordedClip want = sampleClip("0_Car");
  EXPECT_EQ(clip->model, "Hatchback");
  ASSERT_EQ(clip->inputs.size(), 2u);
  // Compared without a tolerance: the file must carry enough digits, as in 0.100000001 for 0.1f,
  // to give back the same float.
  EXPECT_EQ(clip->inputs[0].steerInput, want.inputs[0].steerInput);
  EXPECT_EQ(clip->inputs[0].direction, -1);
  EXPECT_EQ(clip->inputs[0].gearState, GearState::Neutral);
  EXPECT_TRUE(clip->inputs[0].indicatorsAll);
  EXPECT_FALSE(clip->inputs[0].indicatorsRight);
  ASSERT_EQ(clip->transforms.size(), 1u);
  EXPECT_EQ(clip->transforms[0].position.z, want.transforms[0].position.z);
  EXPECT_EQ(clip->transforms[0].rotation.w, want.transforms[0].rotation.w);
  ASSERT_EQ(clip->rigids.size(), 3u);
  EXPECT_EQ(clip->rigids[0].velocity.x, want.rigids[0].velocity.x);
  EXPECT_EQ(clip->rigids[0].angularVelocity.z, want.rigids[0].angularVelocity.z);
}

// Each damaged or foreign file is refused whole with a line; the good clip beside it loads and
// the refused file stays on disk.
TEST_F(RecordsTest, ADamagedClipFileIsRefusedAndNothingElseIsLost) {
  RecordLibrary::Add(sampleClip("0_Car"));
  // The cases below are cut from a file the library wrote itself. Reading it at once also shows
  // that Add writes without waiting for a restart.
  const std::string good = slurp(clips() / "0_Car.clip");
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // The reason is the part of the logged line that tells the cases apart. The last case is an
  // undamaged clip, refused because it holds 0_Car but lies under the name 1_Bad.
  const Case cases[] = {
      {"truncated",
       [&] {
         // The searched text is 13 characters long, so the second search starts at the first
         // velocity and the cut keeps one of the three announced.
         std::size_t velocities = good.find("velocities 3\n");
         return good.substr(0, good.find('\n', velocities + 13) + 1);
       }(),
       "the file ends inside the velocities"},
      {"foreign", "PK\x03\x04 not a clip\n", "expected 'drivetown-clip'"},
      {"newer version", "drivetown-clip 2\n" + good.substr(good.find('\n') + 1), "version 2"},
      {"a bad number",
       [&] {
         std::string t = good;
         t.replace(t.find("0.100000001"), 11, "0.1x");
         return t;
       }(),
       "a bad line in the inputs"},
      {"text after the end", good + "more\n", "expected 'end'"},
      {"another clip's name", good, "it holds the clip '0_Car'"},
  };
  for (const Case& c : cases) {
    // The folder is filled after the restart and before the first question to the library, which
    // is when the clips are loaded.
    restart();
    fs::remove_all(clips());
    fs::create_directories(clips());
    spit(clips() / "0_Car.clip", good);
    spit(clips() / "1_Bad.clip", c.text);
    // Otherwise a line logged for an earlier case could satisfy the checks below.
    engine::Debug::clearHistory();
    EXPECT_EQ(RecordLibrary::Clips().size(), 1u) << c.what;
    EXPECT_NE(RecordLibrary::Find("0_Car"), nullptr) << c.what;
    EXPECT_TRUE(engine::Debug::contains("refused clip file")) << c.what;
    EXPECT_TRUE(engine::Debug::contains(c.reason))
        << c.what << ": " << engine::Debug::history().back().text;
    EXPECT_EQ(slurp(clips() / "1_Bad.clip"), c.text) << c.what;
    // The refused file's name stays taken, so no new clip is written over it.
    EXPECT_TRUE(RecordLibrary::NameTaken("1_Bad")) << c.what;
  }
}

TEST_F(RecordsTest, AClipWhoseNameCannotBeAFileIsKeptForTheRunWithALine) {
  RecordLibrary::Add(sampleClip("../escape"));
  EXPECT_NE(RecordLibrary::Find("../escape"), nullptr);
  EXPECT_TRUE(engine::Debug::contains("kept for this run only"));
  EXPECT_FALSE(fs::exists(clips().parent_path().parent_path() / "escape.clip"));
  // Empty, a leading dot, a slash, a line break and a quote: each alone is enough to refuse a
  // name.
  for (const char* bad : {"", ".hidden", "a/b", "a\nb", "x\"y"}) {
    EXPECT_FALSE(RecordLibrary::ValidName(bad)) << bad;
  }
  EXPECT_TRUE(RecordLibrary::ValidName("0_DriveHatchback(Clone)"));
}

}  // namespace
