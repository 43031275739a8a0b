/*
 * Checks how a character is dressed, from the stored keys up to the shop panel, then the car paint
 * tool, the colour picker and the choice of material by memory size. A test writes preferences,
 * builds or loads the objects, steps a frame where they need to start, and reads back materials,
 * visible objects and keys. Preferences are the state the layers share: a choice stored by one
 * call decides what a later enable or load shows. The chosen style and the purchase mark are
 * separate keys, and both are checked.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/menus/Customization.h"
#include "garage/Customization.h"
#include "garage/PaintTool.h"
#include "garage/PlayerSelection.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PreferenceUtilities.h"
#include "platform/ui/UI.h"
#include "shell/Currency.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using garage::Dress;
using math::Color;
using store::Prefs;

namespace {

bool shown(const char* name) { return GameObject::Find(name) != nullptr; }

// ---- the stored keys ----

class DressKeysTest : public testing_support::EngineFixture {};

TEST_F(DressKeysTest, ItemZeroIsFreeAndMarksNeverShareAKey) {
  EXPECT_TRUE(garage::DressBought(Dress::Spoilers, 1, 0));
  garage::MarkDressBought(Dress::Tyres, 1, 12);
  // The separator keeps id and item apart: character 1 with item 12 is written as 1_12, while
  // character 11 with item 2 would be 11_2. Plain joining gives 112 for both.
  EXPECT_EQ(Prefs::GetInt("tyrePurchased1_12"), 2);
  EXPECT_TRUE(garage::DressBought(Dress::Tyres, 1, 12));
  EXPECT_FALSE(garage::DressBought(Dress::Tyres, 11, 2));
  EXPECT_FALSE(garage::DressBought(Dress::Colour, 1, 12)) << "each category keeps its own marks";
  // An older save's joined mark reads both ways; a mark other than 2 buys nothing.
  Prefs::SetInt("colorPurchased112", 2);
  EXPECT_TRUE(garage::DressBought(Dress::Colour, 1, 12));
  EXPECT_TRUE(garage::DressBought(Dress::Colour, 11, 2));
  Prefs::SetInt("decalsPurchased3_1", 1);
  EXPECT_FALSE(garage::DressBought(Dress::Decals, 3, 1));
  EXPECT_EQ(garage::ChosenKey(Dress::Colour, 3), "PlayerColor3playerStats");
}

// ---- one dressed character ----

class PlayerCustomizationTest : public testing_support::EngineFixture {
 protected:
  // The id picks the keys the character reads, 7 giving PlayerTyres7 and its like. Choices are
  // read as the character is enabled, so a test stores them before calling this or switches the
  // object off and on afterwards.
  PlayerCustomization* model(int playerID = 7) {
    engine::Batch batch;
    return content::CharacterModel("Rico", playerID, nullptr)->GetComponent<PlayerCustomization>();
  }
};

TEST_F(PlayerCustomizationTest, InstanceIsTheOneEnabledLast) {
  PlayerCustomization* first = model(1);
  PlayerCustomization* second = model(2);
  EXPECT_EQ(PlayerCustomization::instance.get(), second);
  // Going off and on makes the first one the latest to be enabled. Once it is off again, instance
  // has to fall back to the character still enabled, not to null.
  first->gameObject().SetActive(false);
  first->gameObject().SetActive(true);
  EXPECT_EQ(PlayerCustomization::instance.get(), first);
  first->gameObject().SetActive(false);
  EXPECT_EQ(PlayerCustomization::instance.get(), second);
}

TEST_F(PlayerCustomizationTest, ShowsTheStoredStylesTyresAlwaysSpoilersOnlyOnceChosen) {
  PlayerCustomization* dress = model();
  EXPECT_TRUE(shown("TyresStreet"));
  EXPECT_FALSE(shown("TyresSport"));
  EXPECT_FALSE(shown("SpoilerDuck")) << "a spoiler key never written shows none, not style 0";
  EXPECT_FALSE(shown("DecalStar"));
  EXPECT_EQ(dress->stats.playerMat[0]->color, dress->defaultColor);

  // The character is already enabled here, so these values show only after the off and on below.
  // The stored 0 for spoilers is a real choice, unlike the missing key checked above.
  Prefs::SetInt("PlayerTyres7", 1);
  Prefs::SetInt("PlayerSpoilers7", 0);
  Prefs::SetInt("PlayerColor7playerStats", 2);
  dress->gameObject().SetActive(false);
  dress->gameObject().SetActive(true);
  EXPECT_TRUE(shown("TyresSport"));
  EXPECT_FALSE(shown("TyresStreet"));
  EXPECT_TRUE(shown("SpoilerDuck"));
  EXPECT_EQ(dress->stats.playerMat[0]->color, dress->palette[2]);
}

TEST_F(PlayerCustomizationTest, AStoredChoiceBeyondTheListFallsBackWithALogLine) {
  // -3 tries the lower bound, 9 and 40 the upper one. Each kind falls back in its own way: tyres
  // to the first style, decals to none, the colour to the character's default.
  Prefs::SetInt("PlayerTyres7", -3);
  Prefs::SetInt("PlayerDecals7", 9);
  Prefs::SetInt("PlayerColor7playerStats", 40);
  PlayerCustomization* dress = model();
  EXPECT_TRUE(shown("TyresStreet"));
  EXPECT_FALSE(shown("DecalStar"));
  EXPECT_EQ(dress->stats.playerMat[0]->color, dress->defaultColor);
  EXPECT_TRUE(engine::Debug::contains("PlayerTyres7 names style -3"));
  EXPECT_TRUE(engine::Debug::contains("PlayerDecals7 names style 9"));
  EXPECT_TRUE(engine::Debug::contains("character 7 has no colour 40"));
}

TEST_F(PlayerCustomizationTest, BuyingShowsStoresAndMarksThePreviewedStyle) {
  PlayerCustomization* dress = model();
  dress->activeDecalsID = 2;
  dress->updateDecals();
  EXPECT_TRUE(shown("DecalSkull"));
  EXPECT_FALSE(Prefs::HasKey("PlayerDecals7")) << "a preview stores nothing";
  dress->buyDecals();
  // The two values are equal by coincidence. The first 2 is the chosen style, the second is the
  // mark that means bought, the same mark that tyre item 12 got above.
  EXPECT_EQ(Prefs::GetInt("PlayerDecals7"), 2);
  EXPECT_EQ(Prefs::GetInt("decalsPurchased7_2"), 2);
}

// ---- the panel on the real character selection ----

class CustomizationPanelTest : public testing_support::ShellFixture {
 protected:
  // Content is registered before the scene that uses it is loaded, and the panel is looked up only
  // after Customize is clicked. A failed ASSERT here makes gtest skip the test body, so the tests
  // use shop without a null check.
  void SetUp() override {
    ShellFixture::SetUp();
    content::RegisterGameContent();
    engine::SceneManager::LoadScene("CharacterSelection");
    step(2);
    ASSERT_TRUE(ui::FindButton("Customize")->Click());
    shop = engine::Find<HX_Customization>();
    ASSERT_NE(shop, nullptr);
  }
  static void setCoins(int coins) { HX_SaveData::Instance().setCoins(coins); }
  static int coins() { return HX_SaveData::Instance().Coins(); }
  static std::string label(const char* name) {
    GameObject* o = GameObject::Find(name);
    return o ? o->GetComponent<ui::Text>()->text : "(not shown)";
  }
  Color body() const { return shop->Shown()->stats.playerMat[0]->color; }
  HX_Customization* shop = nullptr;
};

TEST_F(CustomizationPanelTest, AColourNotBoughtIsPreviewedUntilTheBackButton) {
  Color own = body();
  EXPECT_EQ(shop->allColors[0], own) << "entry 0 is the character's own colour";
  shop->updateColor(2);
  EXPECT_EQ(body(), shop->allColors[2]);
  EXPECT_TRUE(shown("BuyColour"));
  EXPECT_FALSE(Prefs::HasKey("PlayerColor0playerStats"));
  shop->backBtn();
  EXPECT_EQ(body(), own);
}

TEST_F(CustomizationPanelTest, ExactlyThePriceBuysOneItemAndOneCoinLessBuysNothing) {
  setCoins(99);
  shop->updateColor(1);
  shop->buyColor();
  EXPECT_TRUE(shown("InsufficientCoins"));
  EXPECT_EQ(coins(), 99);
  EXPECT_FALSE(Prefs::HasKey("PlayerColor0playerStats"));
  EXPECT_EQ(label("PickColour1Price"), "Price:100");

  // No new updateColor is needed: the refused colour 1 is still the one previewed, and buyColor
  // acts on the preview. 100 - 100 then leaves 0.
  setCoins(100);
  shop->buyColor();
  EXPECT_EQ(coins(), 0);
  EXPECT_TRUE(shown("PurchaseDone"));
  EXPECT_FALSE(shown("InsufficientCoins"));
  EXPECT_FALSE(shown("BuyColour"));
  EXPECT_EQ(Prefs::GetInt("PlayerColor0playerStats"), 1);
  EXPECT_EQ(label("PickColour1Price"), "Purchased");
  shop->backBtn();
  EXPECT_EQ(body(), shop->allColors[1]) << "a bought colour is the one kept";
}

TEST_F(CustomizationPanelTest, ItemZeroIsChosenWithoutBuyingAndKeepsItsLabel) {
  // Starting from a stored 2 shows that choosing item 0 overwrites an earlier choice. The default
  // of -1 in the read below tells a stored 0 from a missing key.
  Prefs::SetInt("PlayerTyres0", 2);
  ASSERT_TRUE(ui::FindButton("TyreBarTab")->Click());
  shop->updateTyres(0);
  EXPECT_EQ(Prefs::GetInt("PlayerTyres0", -1), 0);
  EXPECT_FALSE(shown("BuyTyres"));
  EXPECT_EQ(label("PickTyres0Price"), "Free");
  shop->updateSpoiler(2);
  EXPECT_TRUE(shown("BuySpoiler"));
  EXPECT_FALSE(Prefs::HasKey("PlayerSpoilers0"));
}

// The panel dresses the character the selection shows, whichever was enabled last.
TEST_F(CustomizationPanelTest, DressesTheShownCharacter) {
  // Moves from character 0 to 1. The purchase must then write PlayerSpoilers1; the keys of
  // character 0, just left, and of character 3 are read to catch a write to the wrong one.
  HX_PlayerSelection::instance->Next();
  ASSERT_EQ(shop->Shown()->playerID, 1);
  setCoins(100);
  shop->updateSpoiler(1);
  shop->buySpoiler();
  EXPECT_EQ(Prefs::GetInt("PlayerSpoilers1", -1), 1);
  EXPECT_FALSE(Prefs::HasKey("PlayerSpoilers0"));
  EXPECT_FALSE(Prefs::HasKey("PlayerSpoilers3"));
}

// A preview stays with its character: the arrows still work with the panel open, and the next
// character starts with no buy button, so its free item 0 is never charged for.
TEST_F(CustomizationPanelTest, AnotherCharacterShownDropsThePreviewsBuyButton) {
  setCoins(100);
  ASSERT_TRUE(ui::FindButton("TyreBarTab")->Click());
  shop->updateTyres(2);
  ASSERT_TRUE(shown("BuyTyres"));
  shop->updateColor(2);
  ASSERT_TRUE(shown("BuyColour"));

  ASSERT_TRUE(ui::FindButton("NextCharacter")->Click());
  ASSERT_EQ(shop->Shown()->playerID, 1);
  EXPECT_FALSE(shown("BuyTyres"));
  EXPECT_FALSE(shown("BuyColour"));
  EXPECT_EQ(shop->allColors[0], shop->Shown()->defaultColor);
  EXPECT_EQ(coins(), 100);
}

// ---- the paint tool ----

class PaintToolTest : public testing_support::EngineFixture {
 protected:
  // The tool on two meshes with two finishes and five decals; its Start runs on the next step.
  void build() {
    engine::Batch batch;
    GameObject* car = GameObject::Create("Car");
    tool = car->AddComponent<ChangeColor>();
    // The position in this list is the number SetBodyMaterial takes from an object's name, so
    // gloss is 0 and matte is 1. The materials are fixture members because the tool is given their
    // addresses.
    tool->bodyMaterials = {&gloss, &matte};
    for (auto& t : textures) tool->decalTextures.emplace_back(&t);
    for (const char* part : {"Body", "Doors"}) {
      auto* mesh = GameObject::Create(part, car)->AddComponent<render::MeshRenderer>();
      mesh->sharedMaterials = {&gloss};
      tool->paintableMeshes.emplace_back(mesh);
    }
    tool->CarColorPickerToUse =
        GameObject::Create("BodyPicker", car)->AddComponent<ui::ColorPicker>();
    tool->DecalColorPickerToUse =
        GameObject::Create("DecalPicker", car)->AddComponent<ui::ColorPicker>();
    tool->decalSizeSlider = GameObject::Create("Size", car)->AddComponent<ui::Slider>();
    tool->decalSizeSlider->maxValue = 30;
  }
  // A finger on the picker, moved to `colour`, for one frame.
  void drag(ui::ColorPicker& picker, Color colour) {
    // The order matters: painting happens during the step and needs the pointer down. Lifting it
    // before the step would leave the material as it was.
    picker.OnPointerDown({});
    picker.setColor(colour);
    step();
    picker.OnPointerUp({});
  }
  static GameObject* named(const char* name) { return GameObject::Create(name); }

  render::Material gloss{"Gloss"}, matte{"Matte"};
  render::Texture textures[5] = {render::Texture("Flames"), render::Texture("Stripes"),
                                 render::Texture("Stars"), render::Texture("Camo"),
                                 render::Texture("Wood")};
  ChangeColor* tool = nullptr;
};

TEST_F(PaintToolTest, ReadsTheStoredColoursOnceBeforeItsFirstFrame) {
  // Both keys are stored before the tool is built, because its start is when it reads them.
  // CarColor stays unwritten, which covers the missing key.
  store::PaintPrefs::SetColor("DecalColor", Color{0, 0, 1, 1});
  Prefs::SetInt("DecalID", 3);
  build();
  step();
  EXPECT_EQ(gloss.GetColor("_Color"), Color::clear()) << "a missing colour reads as (0, 0, 0, 0)";
  EXPECT_EQ(gloss.GetColor("_DecalColor"), (Color{0, 0, 1, 1}));
  EXPECT_EQ(gloss.GetTexture("_Decal"), &textures[3]);

  tool->CarColorPickerToUse->setColor(Color::red());
  tool->SaveColor();
  tool->CarColorPickerToUse->setColor(Color::green());
  tool->SaveColor();
  EXPECT_EQ(store::PaintPrefs::GetColor("CarColor"), Color::green()) << "the last save wins";
  step();
  EXPECT_EQ(gloss.GetColor("_Color"), Color::clear()) << "read only before the first frame";
}

TEST_F(PaintToolTest, ADragPaintsTheCurrentMaterialBodyPearlOrDecal) {
  build();
  step();
  drag(*tool->CarColorPickerToUse, Color{0.8f, 0, 0, 1});
  EXPECT_EQ(gloss.GetColor("_Color"), (Color{0.8f, 0, 0, 1}));
  EXPECT_EQ(gloss.GetColor("_PearlescentColor"), (Color{0.8f, 0, 0, 1}));
  tool->IsPearl();
  // (0.8, 0, 0.4) has the hue (1, 0, 0.5), and one minus each channel gives (0, 1, 0.5). The body
  // takes the picked colour in this mode too, as the later check on _Color shows.
  drag(*tool->CarColorPickerToUse, Color{0.8f, 0, 0.4f, 1});
  EXPECT_EQ(gloss.GetColor("_PearlescentColor"), (Color{0, 1, 0.5f, 1})) << "the hue's complement";
  tool->IsDecalColor();
  drag(*tool->DecalColorPickerToUse, Color::white());
  EXPECT_EQ(gloss.GetColor("_DecalColor"), Color::white());
  EXPECT_EQ(gloss.GetColor("_Color"), (Color{0.8f, 0, 0.4f, 1}));
  tool->CarColorPickerToUse->setColor(Color::black());
  step();
  EXPECT_EQ(gloss.GetColor("_Color"), (Color{0.8f, 0, 0.4f, 1})) << "no finger, no paint";
}

TEST_F(PaintToolTest, BodyMaterialsAndDecalsAreChosenByTheObjectsName) {
  build();
  step();
  tool->decalSizeSlider->setValue(6);
  // The newly chosen material must take over the slider's size and the current decal, here texture
  // 0 because no DecalID was stored.
  tool->SetBodyMaterial(named("1"));
  for (auto& mesh : tool->paintableMeshes) EXPECT_EQ(mesh->MaterialAt(0), &matte);
  EXPECT_FLOAT_EQ(matte.GetFloat("_DecalUVScale"), 6);
  EXPECT_EQ(matte.GetTexture("_Decal"), &textures[0]);
  tool->SetBodyMaterial(named("Chrome"));
  EXPECT_EQ(tool->Current(), &gloss) << "a name that is not a number reads as 0";
  tool->SetBodyMaterial(named("5"));
  EXPECT_EQ(tool->Current(), &gloss);
  EXPECT_TRUE(engine::Debug::contains("no body material 5"));

  tool->SetDecal(named("2"));
  EXPECT_EQ(gloss.GetTexture("_Decal"), &textures[2]);
  EXPECT_EQ(Prefs::GetInt("DecalID"), 2);
  // Five textures end at index 4, so 9 is refused and the stored 2 is kept.
  tool->SetDecal(named("9"));
  EXPECT_EQ(Prefs::GetInt("DecalID"), 2);
  tool->IsWood();
  EXPECT_EQ(gloss.GetTexture("_Decal"), &textures[4]);
  EXPECT_FLOAT_EQ(gloss.GetFloat("_DecalUVScale"), 25);
}

TEST_F(PaintToolTest, AStoredDecalBeyondTheListShowsTheFirstWithALogLine) {
  Prefs::SetInt("DecalID", 12);
  build();
  step();
  EXPECT_EQ(gloss.GetTexture("_Decal"), &textures[0]);
  EXPECT_TRUE(engine::Debug::contains("DecalID 12 is beyond the decal textures"));
}

// ---- the colour picker and the memory switch ----

TEST(ColorPickerTest, TheHueIsTheColourAtFullSaturationAndBrightness) {
  struct Case {
    Color picked, hue;
  };
  // Take the smallest channel off and divide by the spread: (0.5, 0.25, 0.5) becomes (0.25, 0,
  // 0.25) / 0.25 = (1, 0, 1). The third case shows that the hue's alpha is 1 whatever was picked.
  // A grey has no spread to divide by, and red is expected for it.
  for (Case c : {Case{{0.8f, 0, 0, 1}, {1, 0, 0, 1}}, Case{{0.5f, 0.25f, 0.5f, 1}, {1, 0, 1, 1}},
                 Case{{0.25f, 0.75f, 0.5f, 0.5f}, {0, 1, 0.5f, 1}},
                 Case{{0.3f, 0.3f, 0.3f, 1}, {1, 0, 0, 1}}}) {
    ui::ColorPicker picker;
    picker.setColor(c.picked);
    EXPECT_EQ(picker.color(), c.picked);
    EXPECT_EQ(picker.hueColor(), c.hue) << c.picked.ToString();
  }
}

class MaterialManagerTest : public testing_support::EngineFixture {
 protected:
  // The memory size belongs to the application, not to the fixture. The value saved when the
  // fixture was constructed is put back, or later tests would run with the last size set here.
  void TearDown() override {
    engine::Application::setSystemMemorySize(memory);
    EngineFixture::TearDown();
  }
  // A body whose manager puts its material at `index` on a device of `megabytes`.
  void build(int megabytes, int index = 1) {
    engine::Application::setSystemMemorySize(megabytes);
    engine::Batch batch;
    GameObject* o = GameObject::Create("Body");
    auto* mesh = o->AddComponent<render::MeshRenderer>();
    mesh->sharedMaterials = {&paint, &stock};
    auto* manager = o->AddComponent<MaterialManager>();
    manager->material1 = &low;
    manager->material2 = &high;
    manager->targetRenderer = mesh;
    manager->materialIndex = index;
    renderer = mesh;
  }
  int memory = engine::Application::systemMemorySize();
  render::Material paint{"Paint"}, stock{"Stock"}, low{"Low"}, high{"High"};
  render::MeshRenderer* renderer = nullptr;
};

TEST_F(MaterialManagerTest, FourGigabytesOrMoreGetTheSecondMaterial) {
  struct Case {
    int megabytes;
    const char* material;
  };
  // 4095 and 4096 stand on either side of the limit, 4 * 1024 megabytes. Each round builds another
  // Body and points renderer at it, so the checks read the newest one.
  for (Case c : {Case{1024, "Low"}, Case{4095, "Low"}, Case{4096, "High"}, Case{8192, "High"}}) {
    build(c.megabytes);
    step();
    EXPECT_EQ(renderer->MaterialAt(1)->name, c.material) << c.megabytes;
    EXPECT_EQ(renderer->MaterialAt(0), &paint);
  }
}

TEST_F(MaterialManagerTest, AnIndexOutsideTheListWarnsAndChangesNothing) {
  // Two materials make 0 and 1 valid, so 2 is the first index outside. With 8192 megabytes the
  // manager would have picked High, so an unchanged slot shows that the index check stopped it.
  build(8192, 2);
  step();
  EXPECT_EQ(renderer->MaterialAt(1), &stock);
  EXPECT_TRUE(engine::Debug::contains("Material index out of range!"));
}

}  // namespace
