#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "Ui.h"
#include "support/RunCommand.h"

namespace fs = std::filesystem;

namespace {

struct Png {
  int width = 0, height = 0;
  // Holds stb's buffer with stb's own free function. The deleter is set here once, and reset()
  // keeps it.
  std::unique_ptr<unsigned char, void (*)(void*)> rgb{nullptr, stbi_image_free};
  // Rows are packed three bytes per pixel: in a 1280 wide image, pixel (2, 1) starts at byte (1280
  // + 2) * 3 = 3846. There is no bounds check, so callers stay within width and height.
  const unsigned char* at(int x, int y) const {
    return rgb.get() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

Png load(const fs::path& file) {
  Png png;
  int channels = 0;
  // The final 3 forces RGB whatever the file holds, which at() relies on. On failure stbi_load
  // returns null and rgb stays empty, so callers test it before reading pixels.
  png.rgb.reset(stbi_load(file.c_str(), &png.width, &png.height, &channels, 3));
  return png;
}

// The window tests run on Mesa's software renderer, under a virtual X server when there is no
// display.
class ViewRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // files.
    dir = fs::temp_directory_path() /
          ("drivetown-view-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  testing_support::CommandResult shoot(const std::string& script, const fs::path& out,
                                       const std::string& at) const {
    const fs::path file = dir / "scenario.txt";
    std::ofstream(file) << script;
    return view("--save-dir '" + (dir / ("save-" + out.stem().string())).string() + "' --script '" +
                file.string() + "' --screenshot '" + out.string() + "'" +
                (at.empty() ? "" : " --at " + at));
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

// An element as the window reported it drawn: its kind, rect in pixels and what it says.
struct Drawn {
  std::string kind;
  float x = 0, y = 0, width = 0, height = 0;
  std::string says;
};

std::map<std::string, Drawn> drawnElements(const std::string& output) {
  std::map<std::string, Drawn> drawn;
  const std::regex line(
      "screenshot (button|label|image) (\\w+) at ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) "
      "says \"([^\"]*)\"");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it) {
    const std::smatch& m = *it;
    drawn[m[2]] = {m[1], std::stof(m[3]), std::stof(m[4]), std::stof(m[5]), std::stof(m[6]), m[7]};
  }
  return drawn;
}

bool near(const unsigned char* p, unsigned abgr) {
  return std::abs(p[0] - int(abgr & 0xFF)) <= 3 && std::abs(p[1] - int(abgr >> 8 & 0xFF)) <= 3 &&
         std::abs(p[2] - int(abgr >> 16 & 0xFF)) <= 3;
}

// The button's colour fills it above its caption, the caption (not its object name) is what it
// says, and the caption's light pixels are inside it.
void expectButtonDrawn(const Png& png, const std::map<std::string, Drawn>& drawn,
                       const std::string& name, const std::string& caption) {
  SCOPED_TRACE(name);
  auto it = drawn.find(name);
  ASSERT_NE(it, drawn.end()) << name << " is not drawn";
  const Drawn& d = it->second;
  EXPECT_EQ(d.kind, "button");
  EXPECT_EQ(d.says, caption);
  ASSERT_GE(d.x, 0);
  ASSERT_GE(d.y, 0);
  ASSERT_LE(d.x + d.width, png.width);
  ASSERT_LE(d.y + d.height, png.height);
  const unsigned char* top = png.at(int(d.x + d.width / 2), int(d.y + d.height * 0.1f));
  EXPECT_TRUE(near(top, view::kButtonColour))
      << int(top[0]) << "," << int(top[1]) << "," << int(top[2]);
  int light = 0;
  for (int y = int(d.y + d.height * 0.3f); y < int(d.y + d.height * 0.7f); ++y) {
    for (int x = int(d.x); x < int(d.x + d.width); ++x) light += png.at(x, y)[0] > 200;
  }
  EXPECT_GT(light, 10) << "no caption is drawn on it";
}

// Each scene or button is waited for before the script acts on it. ExitCar being shown is the sign
// that the player sits in the car, so Gas is touched only after that.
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

TEST_F(ViewRunTest, TheMainMenuHasPlayLargeInTheMiddleAndTheBalanceAtTheTop) {
  const fs::path out = dir / "menu.png";
  auto result = shoot(
      "wait-until-scene MainMenu 15\nwait-until-shown CloseRewards 5\n"
      "press CloseRewards\nwait 0.5\nexpect-rect Play 680 480 560 200\n",
      out, "");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Png png = load(out);
  ASSERT_TRUE(png.rgb) << stbi_failure_reason();
  EXPECT_EQ(png.width, 1280);
  EXPECT_EQ(png.height, 720);
  const auto drawn = drawnElements(result.output);
  for (auto [name, caption] : {std::pair{"Play", "PLAY"},
                               {"SpinAndWin", "SPIN & WIN"},
                               {"UnlockEverything", "UNLOCK ALL"},
                               {"SoundOn", "SOUND ON"}}) {
    expectButtonDrawn(png, drawn, name, caption);
  }
  const Drawn& play = drawn.at("Play");
  EXPECT_NEAR(play.x + play.width / 2, 640, 2);
  EXPECT_GT(play.width * play.height, 4 * drawn.at("Exit").width * drawn.at("Exit").height);
  const Drawn& coins = drawn.at("CoinsLabel");
  EXPECT_LT(coins.y, 60);
  EXPECT_EQ(coins.says.find("CoinsLabel"), std::string::npos) << "a label shows its name";
  // No text on the screen is an element's object name, as it would be drawn in its stead.
  for (const auto& [name, element] : drawn) {
    for (const auto& [other, unused] : drawn) EXPECT_NE(element.says, other) << "on " << name;
  }
}

// On a first run the calendar opens over the dimmed menu: seven cards in a row, the claim button
// under the first, and the menu behind it darkened.
TEST_F(ViewRunTest, TheCalendarShowsSevenDaysInARowWithTheClaimUnderTheDueDay) {
  const fs::path out = dir / "calendar.png";
  auto result =
      shoot("wait-until-scene MainMenu 15\nwait-until-shown ClaimDay0 5\nwait 0.5\n", out, "");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Png png = load(out);
  ASSERT_TRUE(png.rgb);
  const auto drawn = drawnElements(result.output);
  expectButtonDrawn(png, drawn, "ClaimDay0", "Claim");
  expectButtonDrawn(png, drawn, "CloseRewards", "Close");
  for (int n = 0; n < 7; ++n) {
    const std::string day = "Day" + std::to_string(n);
    ASSERT_TRUE(drawn.count(day)) << day;
    if (n > 0) {
      const Drawn& before = drawn.at("Day" + std::to_string(n - 1));
      EXPECT_NEAR(drawn.at(day).y, before.y, 0.5f);
      EXPECT_GT(drawn.at(day).x, before.x + before.width);
    }
    EXPECT_EQ(drawn.at("DayPrize" + std::to_string(n)).says, std::to_string(100 * (n + 1)));
  }
  const Drawn& card = drawn.at("Day0");
  const Drawn& claim = drawn.at("ClaimDay0");
  EXPECT_GT(claim.y, card.y + card.height);
  EXPECT_NEAR(claim.x + claim.width / 2, card.x + card.width / 2, 1);
  // Play, behind the calendar, is dimmed: no longer the button colour.
  const Drawn& play = drawn.at("Play");
  EXPECT_FALSE(near(png.at(int(play.x + play.width / 2), int(play.y + play.height * 0.9f)),
                    view::kButtonColour));
}

TEST_F(ViewRunTest, TheShowroomHasTheCarInTheMiddleArrowsAtTheSidesAndBuyAtTheBottom) {
  const fs::path out = dir / "showroom.png";
  auto result = shoot(
      "wait-until-scene MainMenu 15\nwait-until-shown CloseRewards 5\npress CloseRewards\n"
      "press Play\nwait-until-scene PlayerSelection 10\nwait 1\n",
      out, "");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  Png png = load(out);
  ASSERT_TRUE(png.rgb);
  const auto drawn = drawnElements(result.output);
  for (auto [name, caption] :
       {std::pair{"PreviousCar", "<"}, {"NextCar", ">"}, {"Next", "Drive"}}) {
    expectButtonDrawn(png, drawn, name, caption);
  }
  // The arrows either side of the middle, the garage's card to the left of them.
  EXPECT_LT(drawn.at("PreviousCar").x + drawn.at("PreviousCar").width, 640);
  EXPECT_GT(drawn.at("NextCar").x, 1080);
  EXPECT_LT(drawn.at("GarageMenu").x + drawn.at("GarageMenu").width, drawn.at("PreviousCar").x);
  const std::string buy = drawn.count("BuyCar") ? "BuyCar" : "SelectCar";
  expectButtonDrawn(png, drawn, buy, buy == "BuyCar" ? "Buy" : "Select");
  EXPECT_GT(drawn.at(buy).y, 720 * 0.75f);
  // Something other than the backdrop is drawn between the arrows: the car.
  const unsigned char* corner = png.at(640, 5);
  int unlike = 0;
  for (int y = 250; y < 470; y += 4) {
    for (int x = 600; x < 1000; x += 4) unlike += std::memcmp(png.at(x, y), corner, 3) != 0;
  }
  EXPECT_GT(unlike, 500) << "no car in the middle";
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

  // The pedals bottom right, the steering bottom left.
  const auto drawn = drawnElements(second.output);
  expectButtonDrawn(b, drawn, "Left", "<");
  expectButtonDrawn(b, drawn, "Brake", "BRAKE");
  expectButtonDrawn(b, drawn, "Gas", "GAS");
  EXPECT_LT(drawn.at("Left").x + drawn.at("Left").width, 640);
  EXPECT_GT(drawn.at("Gas").x, 640);
  EXPECT_GT(drawn.at("Gas").y, 360);
  EXPECT_GT(drawn.at("Left").y, 360);
}

// The drift road up to its finished race, whose rows then slide in one after the other.
std::string toTheRaceResult() {
  std::ifstream road(std::string(DRIVETOWN_CONTENT_DIR) + "/scenarios/drift.txt");
  std::string script, line;
  while (std::getline(road, line)) {
    script += line + "\n";
    if (line == "expect-shown GameOverPanel") break;
  }
  return script;
}

TEST_F(ViewRunTest, TheRaceResultRowsAreDrawnWhereTheirSlidesHaveGot) {
  const std::string road = toTheRaceResult();
  ASSERT_NE(road.find("expect-shown GameOverPanel"), std::string::npos);
  auto sliding = shoot(road + "wait 0.1\n", dir / "sliding.png", "");
  auto arrived = shoot(road + "wait 3\n", dir / "arrived.png", "");
  ASSERT_EQ(sliding.exitCode, 0) << sliding.output;
  ASSERT_EQ(arrived.exitCode, 0) << arrived.output;
  const auto during = drawnElements(sliding.output), after = drawnElements(arrived.output);
  const Drawn& panel = after.at("GameOverPanel");
  for (const char* row : {"RacePoints", "RaceAward", "RaceDistance"}) {
    SCOPED_TRACE(row);
    const Drawn& home = after.at(row);
    EXPECT_GE(home.x, panel.x);
    EXPECT_LE(home.y + home.height, panel.y + panel.height);
    const Drawn& moving = during.at(row);
    EXPECT_TRUE(std::abs(moving.x - home.x) > 100 || std::abs(moving.y - home.y) > 100)
        << "a row is drawn home while it still slides";
  }
  EXPECT_EQ(during.at("RacePoints").says, "0");
  EXPECT_NE(after.at("RacePoints").says, "0") << "the points have not counted up";
}

// Physics steps 50 times a second and the window draws 60: drawn between the last two poses, no
// frame of a drive repeats the one before.
TEST_F(ViewRunTest, EveryFrameOfADriveDiffersFromTheLast) {
  const fs::path film = dir / "drive";
  const fs::path script = dir / "drive.txt";
  std::ofstream(script) << kToTheCity;
  const char* display = std::getenv("DISPLAY");
  const std::string wrap = display && *display ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ";
  auto result = testing_support::RunCommand(
      "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + wrap + "'" +
      DRIVETOWN_VIEW_BINARY + "' --save-dir '" + (dir / "save").string() + "' --script '" +
      script.string() + "' --at 55 --frames 7 --screenshot-every 1 '" + film.string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  std::vector<Png> frames;
  for (int i = 1; i <= 7; ++i) {
    frames.push_back(load(film / ("frame-000" + std::to_string(i) + ".png")));
    ASSERT_TRUE(frames.back().rgb) << i;
  }
  for (std::size_t i = 1; i < frames.size(); ++i) {
    long differing = 0;
    // The world above the dashboard: the read-outs change on their own.
    for (int y = 0; y < 360; ++y) {
      for (int x = 0; x < frames[i].width; ++x) {
        differing += std::memcmp(frames[i].at(x, y), frames[i - 1].at(x, y), 3) != 0;
      }
    }
    EXPECT_GT(differing, 100) << "frame " << i + 1 << " repeats frame " << i;
  }
}

TEST_F(ViewRunTest, AFilmWritesEveryKthFrame) {
  const fs::path film = dir / "film";
  const fs::path script = dir / "film.txt";
  std::ofstream(script) << "wait 10\n";
  const char* display = std::getenv("DISPLAY");
  const std::string wrap = display && *display ? "" : "xvfb-run -a -s '-screen 0 1280x720x24' ";
  auto result = testing_support::RunCommand(
      "LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " + wrap + "'" +
      DRIVETOWN_VIEW_BINARY + "' --save-dir '" + (dir / "save").string() + "' --script '" +
      script.string() + "' --frames 30 --screenshot-every 10 '" + film.string() + "'");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png"}) {
    EXPECT_TRUE(load(film / name).rgb) << name;
  }
  EXPECT_FALSE(fs::exists(film / "frame-0004.png"));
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

  const std::string save = "--save-dir '" + (dir / "save-recorded").string() + "'";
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
