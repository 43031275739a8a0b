/*
 * Writes settings through the vehicle and paint wrappers and reads them back, partly through the
 * plain integer store to show how a boolean is kept. The paint format is also checked against a
 * fixed string in both directions. The last test covers JSON parsing and template lookup, where a
 * failure shows up as an empty result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/store/Json.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PreferenceUtilities.h"
#include "platform/store/Resources.h"
#include "support/EngineFixture.h"

using math::Color;
using store::PaintPrefs;
using store::Prefs;
using store::VehiclePrefs;

namespace {

class PreferenceUtilitiesTest : public testing_support::EngineFixture {};

TEST_F(PreferenceUtilitiesTest, BooleanIsTrueOnlyForExactlyOne) {
  EXPECT_TRUE(VehiclePrefs::GetBool("AntiAliasing", true));
  VehiclePrefs::SetBool("Shadows", true);
  EXPECT_EQ(Prefs::GetInt("Shadows"), 1);
  EXPECT_TRUE(VehiclePrefs::GetBool("Shadows"));
  // The key exists, so the default of true is not used, and 2 reads as false although it is
  // non-zero.
  Prefs::SetInt("Shadows", 2);
  EXPECT_FALSE(VehiclePrefs::GetBool("Shadows", true));
}

TEST_F(PreferenceUtilitiesTest, ColoursRoundTripExactly) {
  // 0.1f and a third have no exact short decimal form, so they test the round trip harder than 0
  // or 1 would.
  Color odd{0.1f, 1.0f / 3.0f, 0.0f, 0.999999f};
  VehiclePrefs::SetColor("CarSelectedColor", odd);
  EXPECT_EQ(VehiclePrefs::GetColor("CarSelectedColor", Color{}), odd);
  EXPECT_EQ(VehiclePrefs::GetColor("Missing", Color{0.5f, 0.5f, 0.5f, 1}),
            (Color{0.5f, 0.5f, 0.5f, 1}));
  PaintPrefs::SetColor("CarColor", odd);
  EXPECT_EQ(PaintPrefs::GetColor("CarColor"), odd);
}

TEST_F(PreferenceUtilitiesTest, PaintEncodingIsBase64OfATaggedFloatArray) {
  // 0x00 tag, then 1.0f = 00 00 80 3f, 0.0f, 0.5f = 00 00 00 3f, 1.0f.
  EXPECT_EQ(PaintPrefs::Encode(Color{1, 0, 0.5f, 1}), "AAAAgD8AAAAAAAAAPwAAgD8=");
  EXPECT_EQ(PaintPrefs::Decode("AAAAgD8AAAAAAAAAPwAAgD8="), (Color{1, 0, 0.5f, 1}));
  // A full colour is one tag byte and four 4-byte floats, 17 bytes in all. Malformed or short text
  // gives the clear colour, not a partly filled one.
  for (const char* bad : {"", "AAAA", "not base64 at all!", "AAAAgD8AAAAA"}) {
    EXPECT_EQ(PaintPrefs::Decode(bad), Color::clear()) << bad;
  }
}

TEST_F(PreferenceUtilitiesTest, JsonAndResources) {
  EXPECT_EQ((*store::ParseJson(R"({"a": 1})", "test"))["a"], 1);
  EXPECT_FALSE(store::ParseJson("{broken", "the damage record"));
  EXPECT_TRUE(engine::Debug::contains("the damage record"));

  auto* tpl = engine::GameObject::CreateTemplate("Van");
  store::Resources::AddTemplate("Van", tpl);
  EXPECT_EQ(store::Resources::Load<engine::GameObject>("Van"), tpl);
  EXPECT_EQ(store::Resources::Load<engine::GameObject>("Bus"), nullptr);
  // Reset also empties the template registry, so templates must be added again after it.
  engine::Engine::get().Reset();
  EXPECT_EQ(store::Resources::Load<engine::GameObject>("Van"), nullptr);
}

}  // namespace
