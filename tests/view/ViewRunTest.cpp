#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>

#include "Ui.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

struct Png {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
  const unsigned char* at(int x, int y) const {
    return rgb.get() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

Png load(const fs::path& file) {
  Png png;
  int channels = 0;
  png.rgb.reset(stbi_load(file.c_str(), &png.width, &png.height, &channels, 3));
  return png;
}

// The window tests run on Mesa's software renderer, under a virtual X server when there is no
// display.
class ViewRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("drivetown-view-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  testing_support::CommandResult shoot(const std::string& script, const fs::path& out,
                                       const std::string& at) const {
    const fs::path file = dir / "scenario.txt";
    std::ofstream(file) << script;
    return view("--save-dir '" + (dir / ("save-" + at)).string() + "' --script '" + file.string() +
                "' --screenshot '" + out.string() + "'" + (at.empty() ? "" : " --at " + at));
  }

  static testing_support::CommandResult view(const std::string& arguments) {
    const char* display = std::getenv("DISPLAY");
    const std::string wrap = display && *display ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ";
    return testing_support::RunCommand(
        // SDL's D-Bus link and Mesa's unloaded driver leak at exit, outside our code; the game
        // code's leaks are checked by the drivetown runs and the unit tests.
        "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + wrap + "'" +
        DRIVETOWN_VIEW_BINARY + "' " + arguments);
  }

  fs::path dir;
};

constexpr const char* kToTheCity = R"(wait-until-scene MainMenu 15
press Play
wait-until-scene PlayerSelection 10
press Next
wait-until-scene CharacterSelection 10
press Next
wait-until-scene ModeSelection 10
press Mode1
wait-until-scene Gameplay_1 10
wait 7
walk-to ParkedHatchback
wait-until-shown EnterCar 5
press EnterCar
wait-until-shown ExitCar 3
touch Gas
wait 6
)";

TEST_F(ViewRunTest, TheMainMenuShowsItsButtonsWhereTheyAre) {
  const fs::path out = dir / "menu.png";
  auto result = shoot("wait-until-scene MainMenu 15\nwait 0.5\n", out, "");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Png png = load(out);
  ASSERT_TRUE(png.rgb) << stbi_failure_reason();
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 720);

  // The button colour fills the middle of each button's rect, and Play is among them.
  const unsigned colour = view::kButtonColour;
  const unsigned char r = colour & 0xFF, g = colour >> 8 & 0xFF, b = colour >> 16 & 0xFF;
  const std::regex line("screenshot button (\\w+) at ([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)");
  bool play = false;
  for (std::sregex_iterator it(result.output.begin(), result.output.end(), line), end; it != end;
       ++it) {
    const std::smatch& m = *it;
    play = play || m[1] == "Play";
    const float x = std::stof(m[2]), y = std::stof(m[3]), w = std::stof(m[4]);
    const float h = std::stof(m[5]);
    // Right of the name, inside the rounded corners.
    for (float fx : {0.6f, 0.9f}) {
      const unsigned char* p = png.at(static_cast<int>(x + w * fx), static_cast<int>(y + h * 0.5f));
      EXPECT_TRUE(std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2)
          << m[1] << " at " << fx << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
  }
  EXPECT_TRUE(play) << result.output;
}

// Driving, the picture is of something (not one flat colour) and two seconds later it has moved.
TEST_F(ViewRunTest, TheCityWhileDrivingIsDrawnAndMoves) {
  auto first = shoot(kToTheCity, dir / "a.png", "55");
  auto second = shoot(kToTheCity, dir / "b.png", "57");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(second.exitCode, 0) << second.output;
  ASSERT_NE(first.output.find("touch Gas"), std::string::npos) << first.output;
  Png a = load(dir / "a.png"), b = load(dir / "b.png");
  ASSERT_TRUE(a.rgb && b.rgb);
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);

  long differing = 0, unlikeCorner = 0;
  const long pixels = static_cast<long>(a.width) * a.height;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) ++differing;
      if (std::memcmp(a.at(x, y), a.at(0, a.height - 1), 3) != 0) ++unlikeCorner;
    }
  }
  EXPECT_GT(unlikeCorner, pixels / 10) << "the frame is nearly blank";
  EXPECT_GT(differing, pixels / 50) << "nothing moved in two seconds of driving";
}

// Driving, the picture shows a city: sky above, a road with white lines below, and the car in
// the middle with its paint and black tyres. Each region is read as a share of pixels of a kind,
// so the test holds wherever the drive and the controls put things.
TEST_F(ViewRunTest, TheCityWhileDrivingShowsSkyRoadAndACar) {
  auto result = shoot(kToTheCity, dir / "city.png", "55");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Png png = load(dir / "city.png");
  ASSERT_TRUE(png.rgb) << stbi_failure_reason();

  using Kind = bool (*)(int r, int g, int b);
  struct Case {
    const char* what;
    float x0, y0, x1, y1;  // the region, in shares of the frame
    Kind kind;
    float atLeast;  // share of the region's pixels
  };
  static const Case cases[] = {
      {"sky", 0, 0, 1, 0.12f, [](int r, int, int b) { return b > 180 && b > r + 40; }, 0.05f},
      {"asphalt", 0, 0.55f, 1, 1,
       [](int r, int g, int b) {
         return r > 40 && r < 100 && std::abs(r - g) < 8 && std::abs(g - b) < 10;
       },
       0.15f},
      {"road lines", 0, 0.45f, 1, 1,
       [](int r, int g, int b) {
         return std::min({r, g, b}) > 200;
       },
       0.002f},
      {"car paint", 0.35f, 0.3f, 0.65f, 0.6f,
       [](int r, int g, int b) {
         return std::max({r, g, b}) - std::min({r, g, b}) > 60;
       },
       0.02f},
      {"tyres", 0.35f, 0.4f, 0.65f, 0.7f,
       [](int r, int g, int b) {
         return std::max({r, g, b}) < 28 && std::abs(r - b) < 8;
       },
       0.002f},
  };
  for (const Case& c : cases) {
    long inside = 0, of = 0;
    for (int y = static_cast<int>(c.y0 * png.height); y < static_cast<int>(c.y1 * png.height);
         ++y) {
      for (int x = static_cast<int>(c.x0 * png.width); x < static_cast<int>(c.x1 * png.width);
           ++x) {
        const unsigned char* p = png.at(x, y);
        inside += c.kind(p[0], p[1], p[2]);
        ++of;
      }
    }
    EXPECT_GE(static_cast<float>(inside) / static_cast<float>(of), c.atLeast)
        << c.what << ": " << inside << " of " << of << " pixels";
  }
}

// A drive recorded in the window replays there in a later run, drawn; an unknown clip is
// refused.
TEST_F(ViewRunTest, AStoredDriveReplaysInTheWindow) {
  const std::string record =
      std::string(kToTheCity) + "press Record\nwait 3\nrecord\nwait 0.1\nexpect-clip-count 1\n";
  auto recorded = shoot(record, dir / "recorded.png", "");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;

  const std::string save = "--save-dir '" + (dir / "save-").string() + "'";
  const fs::path out = dir / "replay.png";
  auto replayed =
      view(save + " --replay '0_DriveHatchback(Clone)' --screenshot '" + out.string() + "'");
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  const std::string says = "replay 0_DriveHatchback(Clone) on the Hatchback";
  EXPECT_NE(replayed.output.find(says), std::string::npos) << replayed.output;
  EXPECT_LT(replayed.output.find(says), replayed.output.find("done")) << replayed.output;
  Png png = load(out);
  ASSERT_TRUE(png.rgb) << stbi_failure_reason();
  long unlikeCorner = 0;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      unlikeCorner += std::memcmp(png.at(x, y), png.at(0, png.height - 1), 3) != 0;
    }
  }
  EXPECT_GT(unlikeCorner, static_cast<long>(png.width) * png.height / 10) << "a blank frame";

  auto unknown = view(save + " --replay 9_Nothing --screenshot '" + out.string() + "'");
  EXPECT_EQ(unknown.exitCode, 1) << unknown.output;
  EXPECT_NE(unknown.output.find("there is no stored clip 9_Nothing"), std::string::npos)
      << unknown.output;
}

}  // namespace
