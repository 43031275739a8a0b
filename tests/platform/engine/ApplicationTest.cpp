/*
 * Checks how the engine opens addresses, passes on pause and quit, formats numbers and names
 * layers. The application tests run on the engine fixture and judge results through recorded
 * state: the list of opened addresses, the debug history, the quitting flag and what a component
 * saw. The format and layer tests are plain tests without that fixture. Formatting is checked
 * twice, first against a few literal texts and then against printf over a large set of values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Format.h"
#include "platform/engine/Layers.h"
#include "platform/math/Color.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ApplicationTest : public testing_support::EngineFixture {};

TEST_F(ApplicationTest, OpenUrlRecordsWebAndStoreAddressesOnly) {
  struct Case {
    const char* url;
    bool opened;
    bool refused;
  };
  for (Case c :
       {Case{"https://drivetown.example/privacy", true, false},
        Case{"http://a.example", true, false},
        Case{"market://details?id=example.racer", true, false},
        Case{"file:///etc/passwd", false, true}, Case{"https://a.example/x y", false, true},
        Case{"javascript:alert(1)", false, true},
        Case{"intent://scan#Intent;scheme=zxing;end", false, true}, Case{"rm -rf ~", false, true},
        Case{"HTTPS://a.example", false, true}, Case{"https://", false, true},
        Case{"", false, false}}) {
    // The list of opened addresses keeps growing over the loop, so each case measures the
    // difference. The history is cleared because an earlier refusal would otherwise satisfy the
    // check for this one.
    std::size_t before = Application::openedURLs().size();
    Debug::clearHistory();
    Application::OpenURL(c.url);
    EXPECT_EQ(Application::openedURLs().size() - before, c.opened ? 1u : 0u) << c.url;
    EXPECT_EQ(Debug::contains("refusing to open"), c.refused) << c.url;
  }
}

TEST_F(ApplicationTest, PauseReachesEveryComponentOfActiveObjects) {
  struct Pausable : Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  };
  auto* a = GameObject::Create("a")->AddComponent<Pausable>();
  auto* hidden = GameObject::Create("b")->AddComponent<Pausable>();
  // Deactivated before the first pause, so an empty list proves that neither the pause nor the
  // resume reached it.
  hidden->gameObject().SetActive(false);
  Application::Pause(true);
  Application::Pause(false);
  EXPECT_EQ(a->seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(hidden->seen.empty());
}

TEST_F(ApplicationTest, QuitIsRecorded) {
  EXPECT_FALSE(Application::isQuitting());
  Application::Quit();
  EXPECT_TRUE(Application::isQuitting());
}

TEST(FormatTest, NumberFormatsScreensUse) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 12.5 and 13.5 are exact in binary, so both are true ties and go to the even neighbour, 12 and
  // 14. -0.2 rounds to zero and must lose its sign.
  for (Case c : {Case{12.5, 0, "12"}, Case{13.5, 0, "14"}, Case{-0.2, 0, "0"},
                 Case{3.14159, 2, "3.14"}, Case{0.5, 3, "0.500"}, Case{-1.25, 2, "-1.25"}}) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(FormatTwoDigits(5), "05");
  EXPECT_EQ(FormatTwoDigits(59), "59");
  // Two digits are a minimum width, not a limit, and a minus sign is not counted in it: -3 gives
  // "-03".
  EXPECT_EQ(FormatTwoDigits(123), "123");
  EXPECT_EQ(FormatTwoDigits(-3), "-03");
  EXPECT_EQ((math::Color{0.5f, 0.5f, 0.5f, 1}).ToString(), "RGBA(0.500, 0.500, 0.500, 1.000)");
}

// The fast digits must be printf's to the character, over values screens show and the ones that
// round hardest (ties, halves of the last digit, huge, tiny, negative zero).
TEST(FormatTest, FixedDecimalsAreWhatPrintfPrints) {
  const auto printed = [](double value, int decimals) {
    // snprintf keeps at most 63 characters here. 1e300 has 301 digits before the point, so it is
    // compared by its first 63 characters, and FormatFixed must cut its text at the same length to
    // match.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Drops the sign when nothing but zeros follows: -1e-9 with two decimals prints "-0.00" and
    // becomes "0.00", while with nine decimals it keeps its sign because of the final 1. "-inf"
    // holds letters and is left alone.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
  };
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                1.5,
                                2.5,
                                -2.5,
                                0.125,
                                0.375,
                                1.005,
                                2.675,
                                1e-300,
                                -1e-9,
                                1e15,
                                1e22,
                                1e300,
                                -1e300,
                                0.045f,
                                99.995,
                                123.455f,
                                9.5e-7,
                                4.35f,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(),
                                std::nan("")};
  // The fixed seed makes the run repeatable, so a failing value turns up again.
  std::mt19937 random(25);
  for (int i = 0; i < 20000; ++i) {
    // The exponent is drawn evenly, not the value, so small magnitudes near 1e-8 are tried as
    // often as those near 1e12.
    const double magnitude = std::pow(10.0, std::uniform_real_distribution<double>(-8, 12)(random));
    const double value = std::uniform_real_distribution<double>(-1, 1)(random) * magnitude;
    values.push_back(value);
    values.push_back(static_cast<float>(value));
    // Exact ties of the last shown digit.
    values.push_back(std::round(value * 1000) / 1000 + 0.0005);
  }
  for (const double value : values) {
    // printf treats a negative precision as if none were given, so -1 must print six decimals. 17
    // and 40 ask for digits beyond what a double can hold apart, which must still be those of its
    // exact binary value.
    for (const int decimals : {0, 1, 2, 3, 4, 6, 9, 17, 40, -1}) {
      ASSERT_EQ(FormatFixed(value, decimals), printed(value, decimals)) << value << " " << decimals;
    }
  }
}

TEST(LayerTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  // -1 marks an unknown name; it is not a layer and must not be used as a shift count.
  EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
  LayerMask::SetLayerName(21, "PlayerCar");
  EXPECT_EQ(LayerMask::LayerToName(21), "PlayerCar");
  // Layer n is bit n of the mask: Default is layer 0 and PlayerCar layer 21, giving 1 + 2097152.
  EXPECT_EQ(LayerMask::GetMask({"Default", "PlayerCar"}), 1u | (1u << 21));
  // Takes the name back so this test does not leave layer 21 called PlayerCar.
  LayerMask::SetLayerName(21, "");
}

}  // namespace
