#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Picture.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;
using picture::Rgb;

namespace {

struct Png {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
  Rgb at(int x, int y) const {
    const unsigned char* p = rgb.get() + (static_cast<std::size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

Png load(const fs::path& file) {
  Png png;
  int channels = 0;
  png.rgb.reset(stbi_load(file.c_str(), &png.width, &png.height, &channels, 3));
  return png;
}

class PictureRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("drivetown-picture-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  testing_support::CommandResult run(const std::string& script, const fs::path& out) const {
    return testing_support::RunCommand(std::string("'") + DRIVETOWN_BINARY + "' --save-dir '" +
                                       (dir / "save").string() + "' --script '" + script +
                                       "' --picture '" + out.string() + "'");
  }

  fs::path dir;
};

// A drive straight along one road: the car's route is a narrow upright band on the map, with
// road on both sides of it all the way.
TEST_F(PictureRunTest, TheDriveAlongOneRoadIsDrawnOnThatRoad) {
  const fs::path out = dir / "run.png";
  auto result = run(std::string(DRIVETOWN_CONTENT_DIR) + "/scenarios/picture.txt", out);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("picture of the run in " + out.string()), std::string::npos);

  Png png = load(out);
  ASSERT_TRUE(png.rgb) << stbi_failure_reason();
  ASSERT_EQ(png.width, picture::kWidth);
  ASSERT_EQ(png.height, picture::kHeight);

  // Only the car's route has no blue on the map.
  int left = png.width, right = -1, top = png.height, bottom = -1, count = 0;
  for (int y = 0; y < picture::kMapHeight; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const Rgb c = png.at(x, y);
      if (c.b != 0 || (c.r != 255 && c.g != 255)) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_GT(count, 0) << "no car route on the map";
  EXPECT_LE(right - left, 8) << "the route leaves its lane";
  EXPECT_GE(bottom - top, 40) << "the route is too short for the drive";
  for (int y = top; y <= bottom; ++y) {
    // The start of the drive carries the got-in marker and the end of the walk up to the car;
    // past them there is only road beside.
    if (y > bottom - 40) continue;
    // Just beside the lane: the parked sports car's entry spot is a few metres to the right.
    EXPECT_EQ(png.at(left - 2, y), picture::kRoad) << "row " << y;
    EXPECT_EQ(png.at(right + 2, y), picture::kRoad) << "row " << y;
  }
}

// The same drive, then the level loaded again: the player is put back at the start, which the
// route leaves as a gap rather than a walk back down the road. Under the map, the legend shows
// every mark's colour and the route's; the chart has its axes and their ticks.
TEST_F(PictureRunTest, AReloadIsAGapAndTheLegendAndAxesAreDrawn) {
  const fs::path script = dir / "reload.txt";
  {
    std::ifstream drive(std::string(DRIVETOWN_CONTENT_DIR) + "/scenarios/picture.txt");
    std::ofstream(script) << drive.rdbuf()
                          << "load-scene Gameplay_1\nwait-until-shown CountGO! 15\nwait 1\n";
  }
  const fs::path out = dir / "run.png";
  auto result = run(script.string(), out);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Png png = load(out);
  ASSERT_TRUE(png.rgb) << stbi_failure_reason();
  ASSERT_EQ(png.height, picture::kHeight);

  auto rowsOf = [&](Rgb colour, int fromY, int toY, int& top, int& bottom) {
    top = toY;
    bottom = -1;
    for (int y = fromY; y < toY; ++y) {
      for (int x = 0; x < png.width; ++x) {
        if (png.at(x, y) != colour) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    return bottom >= 0;
  };
  // The walk is the short one up to the van, beside the drive's start: none of it runs up the
  // road to where the drive ended.
  int walkTop = 0, walkBottom = 0;
  ASSERT_TRUE(rowsOf(picture::kWalk, 0, picture::kMapHeight, walkTop, walkBottom));
  int driveTop = picture::kMapHeight, driveBottom = -1;
  for (int y = 0; y < picture::kMapHeight; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const Rgb c = png.at(x, y);
      if (c.b == 0 && (c.r == 255 || c.g == 255)) {
        driveTop = std::min(driveTop, y);
        driveBottom = std::max(driveBottom, y);
      }
    }
  }
  ASSERT_GE(driveBottom - driveTop, 40);
  EXPECT_GT(walkTop, (driveTop + driveBottom) / 2) << "a walk drawn up the road";

  int top = 0, bottom = 0;
  for (auto event : {picture::Recorder::Event::GotIn, picture::Recorder::Event::GotOut,
                     picture::Recorder::Event::Coins, picture::Recorder::Event::MissionComplete,
                     picture::Recorder::Event::Crash, picture::Recorder::Event::Water,
                     picture::Recorder::Event::Advert}) {
    EXPECT_TRUE(
        rowsOf(picture::MarkColour(event), picture::kMapHeight, picture::kChartTop, top, bottom))
        << "no legend for mark " << static_cast<int>(event);
  }
  for (Rgb route :
       {picture::CarRouteColour(0), picture::CarRouteColour(picture::kFastKmh), picture::kWalk}) {
    EXPECT_TRUE(rowsOf(route, picture::kMapHeight, picture::kChartTop, top, bottom));
  }

  // The three axes run the plot's length, and the time axis has several ticks under it.
  int axisRows = 0, ticks = 0;
  for (int y = picture::kPlotTop; y <= picture::kPlotBottom; ++y) {
    axisRows += png.at(picture::kPlotLeft, y) == picture::kAxis &&
                png.at(picture::kPlotRight, y) == picture::kAxis;
  }
  for (int x = picture::kPlotLeft; x <= picture::kPlotRight; ++x) {
    ticks += png.at(x, picture::kPlotBottom + 2) == picture::kAxis;
  }
  EXPECT_GT(axisRows, (picture::kPlotBottom - picture::kPlotTop) * 9 / 10);
  EXPECT_GE(ticks, 4);
}

TEST_F(PictureRunTest, AnUnwritablePictureIsAnErrorAndTheRunStillEnds) {
  const fs::path script = dir / "short.txt";
  std::ofstream(script) << "wait 1\n";
  auto result = run(script.string(), dir / "no-such-folder" / "run.png");
  EXPECT_EQ(result.exitCode, 5) << result.output;
  EXPECT_NE(result.output.find("cannot write the picture"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("done"), std::string::npos) << result.output;
}

}  // namespace
