/*
 * Checks the upgrade arithmetic, then buys cars, upgrades, paint and parts in the loaded showroom,
 * and ends with the keys that record a purchase. A showroom test sets the coins, finds a button by
 * its object name, presses it, and compares the balance, the stored key and what the car shows.
 * Loading the scene again proves that a choice comes back from the preferences and not from
 * objects still alive. Pointers into the old scene are therefore fetched anew after each load, and
 * so is the showroom itself where it is used again.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "garage/Cosmetics.h"
#include "garage/Paint.h"
#include "garage/PlayerSelection.h"
#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "support/ShellFixture.h"
#include "widgets/Panels.h"

using engine::GameObject;
using store::Prefs;

namespace {

struct LevelCase {
  float stock, maximum;
  int level;
  float value;
};

TEST(GarageUpgradeTest, EachLevelMovesAFifthOfTheWayAndClampsAtTheEnds) {
  // The value is stock + (maximum - stock) * level / 5, so level 3 between 300 and 500 gives 300 +
  // 200 * 3 / 5 = 420. Level 9 counts as 5 and gives 500, level -2 counts as 0 and gives 300.
  for (LevelCase c :
       {LevelCase{300, 500, 3, 420}, LevelCase{1000, 5000, 5, 5000}, LevelCase{300, 500, 0, 300},
        LevelCase{300, 500, 9, 500}, LevelCase{300, 500, -2, 300}}) {
    EXPECT_FLOAT_EQ(garage::LevelValue(c.stock, c.maximum, c.level), c.value) << c.level;
  }
}

TEST(GarageUpgradeTest, TheFinalDriveFallsTowardsItsTarget) {
  // With a first argument of 4 and 5 as the last, a middle argument of 1 changes nothing, 1.2
  // takes 0.32 off and 3 takes 1.6 off. The drop is not proportional over the whole range: ten
  // times the excess over 1 lowers the ratio only five times as much.
  EXPECT_NEAR(MOTX_VehicleUpgrade_Speed::Ratio(4.0f, 1.2f, 5), 3.68f, 1e-5);
  EXPECT_NEAR(MOTX_VehicleUpgrade_Speed::Ratio(4.0f, 3.0f, 5), 2.4f, 1e-5);
  EXPECT_NEAR(MOTX_VehicleUpgrade_Speed::Ratio(4.0f, 1.0f, 5), 4.0f, 1e-5);
}

// The manager's mirrors follow a member's level as it is set, with no frame in between, and
// keep it over frames: the manager no longer reads its members every frame.
TEST(GarageUpgradeTest, TheManagersMirrorsFollowEachMembersLevel) {
  // The engine is one shared object and this test has no fixture, so it is reset here and again at
  // the end to keep objects from leaking between tests.
  engine::Engine::get().Reset();
  using Class = VL_VehicleUpgrade_UpgradeManager::Class;
  GameObject* upgrades = GameObject::Create("Upgrades");
  auto* manager = upgrades->AddComponent<VL_VehicleUpgrade_UpgradeManager>();
  GameObject::Create("Engine", upgrades)->AddComponent<VL_VehicleUpgrade_Engine>();
  GameObject::Create("Brake", upgrades)->AddComponent<VL_VehicleUpgrade_Brake>();
  GameObject::Create("Handling", upgrades)->AddComponent<VL_VehicleUpgrade_Handling>();
  engine::Engine::get().StepFrames(1);
  struct Case {
    Class which;
    int level;
    // A pointer to member lets one loop check three different mirror fields against the class each
    // belongs to.
    int VL_VehicleUpgrade_UpgradeManager::*mirror;
  };
  for (Case c : {Case{Class::Engine, 3, &VL_VehicleUpgrade_UpgradeManager::engineLevel},
                 Case{Class::Brake, 5, &VL_VehicleUpgrade_UpgradeManager::brakeLevel},
                 Case{Class::Handling, 1, &VL_VehicleUpgrade_UpgradeManager::handlingLevel}}) {
    manager->Member(c.which)->setLevel(c.level);
    EXPECT_EQ(manager->*c.mirror, c.level) << int(c.which);
    // A level past the top is refused, not clamped: the engine class stays at 3 and does not jump
    // to the maximum. The frames that follow show that nothing puts the mirror back or overwrites
    // it later.
    manager->Member(c.which)->setLevel(VL_VehicleUpgrade::kMaxLevel + 1);  // ignored
    engine::Engine::get().StepFrames(2);
    EXPECT_EQ(manager->*c.mirror, c.level) << int(c.which);
    EXPECT_EQ(manager->Level(c.which), c.level) << int(c.which);
  }
  engine::Engine::get().Reset();
}

// The showroom on the real content, with coins set by each case.
class ShowroomTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    content::RegisterGameContent();
    engine::SceneManager::LoadScene("PlayerSelection");
    step(2);
    showroom = VL_MainMenuManager::Instance();
    ASSERT_NE(showroom, nullptr);
  }
  // Writes the stored balance directly, past the purchase code, so the change has to be announced
  // by a call of its own.
  static void setCoins(int coins) {
    Prefs::SetInt("Currency", coins);
    VL_API::OnPlayerCoinsChanged();
  }
  std::string shownName() const { return garage::CarKey(*showroom->currentCar); }
  VL_MainMenuManager* showroom = nullptr;
};

TEST_F(ShowroomTest, BrowsingWrapsBothWaysAndOnlyTheShownCarIsThePlayers) {
  EXPECT_EQ(shownName(), "Hatchback");
  // The hatchback is first and the van last, so one step back from the start wraps to the van and
  // one step on wraps back again.
  showroom->SelectPrevious();
  EXPECT_EQ(shownName(), "Van");
  showroom->SelectNext();
  EXPECT_EQ(shownName(), "Hatchback");
  showroom->SelectNext();
  EXPECT_EQ(vehicle::SceneManager::Instance()->activePlayerVehicle.get(),
            showroom->currentCar.get());
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerCarIndex", 0), 0) << "browsing alone chooses nothing";
}

// The animated rig's field of view reaches a camera under it, never one elsewhere; the template's
// rewarded-advert button hides itself.
TEST_F(ShowroomTest, TheRigsFieldOfViewReachesOnlyACameraUnderIt) {
  GameObject* rig = GameObject::Create("Rig");
  auto* animated = rig->AddComponent<render::Camera>();
  auto* follower = rig->AddComponent<VL_SetFOVFromAnim>();
  auto* under = GameObject::Create("Under", rig)->AddComponent<render::Camera>();
  auto* elsewhere = GameObject::Create("Elsewhere")->AddComponent<render::Camera>();
  animated->fieldOfView = 35;
  follower->targetCamera = under;
  step();
  EXPECT_FLOAT_EQ(under->fieldOfView, 35);
  // After the switch the first camera must keep the 35 it was last given, and the new target must
  // keep the 60 it was created with, because it is not below the rig. The step is needed, as the
  // value is passed on per frame.
  follower->targetCamera = elsewhere;
  animated->fieldOfView = 20;
  step();
  EXPECT_FLOAT_EQ(elsewhere->fieldOfView, 60);
  EXPECT_FLOAT_EQ(under->fieldOfView, 35);

  GameObject* button = GameObject::Create("RewardedAd");
  button->AddComponent<VL_UI_RewardedAd>();
  EXPECT_FALSE(button->activeSelf());
}

TEST_F(ShowroomTest, BuyingNeedsThePriceAndSaysWhatIsMissing) {
  showroom->SelectNext();  // the sports car, 25000
  // The message names the gap, not the price: 25000 - 24900 = 100.
  setCoins(24900);
  showroom->BuyCar();
  EXPECT_FALSE(VL_MainMenuManager::Owned(1));
  EXPECT_EQ(VL_InfoDisplayer::Instance()->notEnoughMoneyDescText->text,
            "You have to earn 100 more coins to buy this car");
  setCoins(25000);
  showroom->BuyCar();
  EXPECT_TRUE(VL_MainMenuManager::Owned(1));
  EXPECT_EQ(VL_API::GetCurrency(), 0);
}

TEST_F(ShowroomTest, TheUpgradeButtonRaisesTheShownCarUntilItIsFull) {
  setCoins(100000);
  auto* button =
      engine::GameObject::Find("UpgradeEngine")->GetComponent<VL_UIModificationUpgrade>();
  // Seven presses are two more than there are levels. The last two must neither raise the level
  // nor cost anything, so five prices are taken off.
  for (int i = 0; i < 7; ++i) button->OnClick();
  step();
  VL_VehicleUpgrade_UpgradeManager* upgrades = garage::ShownApplier()->UpgradeManager();
  EXPECT_EQ(upgrades->Level(VL_VehicleUpgrade_UpgradeManager::Class::Engine), 5);
  EXPECT_EQ(Prefs::GetInt("HatchbackEngineLevel"), 5);
  EXPECT_EQ(VL_API::GetCurrency(), 100000 - 5 * button->upgradePrice);
  EXPECT_EQ(button->priceLabel->text, "UPGRADED");
}

// A buy at the edges of its price and of the levels: the price itself is enough, one coin less
// is not, the fifth level is the last.
TEST_F(ShowroomTest, AnUpgradeBuyAtItsEdges) {
  using Class = VL_VehicleUpgrade_UpgradeManager::Class;
  struct Case {
    const char* name;
    // coinsOverPrice is added to the button's own price, so the rows hold whatever the price is: 0
    // is exactly enough and -1 is one coin short. The label is the one expected after the press.
    int levelBefore, coinsOverPrice, levelAfter;
    bool paid;
    const char* label;
  };
  for (Case c : {Case{"exactly the price", 0, 0, 1, true, "800"},
                 Case{"one coin short", 0, -1, 0, false, "800"},
                 Case{"exactly the price for the last level", 4, 0, 5, true, "UPGRADED"},
                 Case{"already full", 5, 5000, 5, false, "UPGRADED"}}) {
    SCOPED_TRACE(c.name);
    auto* button =
        engine::GameObject::Find("UpgradeBrake")->GetComponent<VL_UIModificationUpgrade>();
    VL_VehicleUpgrade_UpgradeManager* upgrades = garage::ShownApplier()->UpgradeManager();
    ASSERT_TRUE(button && upgrades);
    // The level is set directly, without paying, because the rows share one car and the row before
    // may have raised it. The step lets the button catch up before it is pressed.
    upgrades->Member(Class::Brake)->setLevel(c.levelBefore);
    step();
    const int coins = button->upgradePrice + c.coinsOverPrice;
    setCoins(coins);
    button->OnClick();
    step();
    EXPECT_EQ(upgrades->Level(Class::Brake), c.levelAfter);
    EXPECT_EQ(VL_API::GetCurrency(), c.paid ? coins - button->upgradePrice : coins);
    EXPECT_EQ(button->priceLabel->text, c.label);
  }
}

// The brake class sets the rear axle as well as the front one, from the front's stock torque
// even when the rear's differs.
TEST_F(ShowroomTest, TheBrakeUpgradeSetsBothAxles) {
  using Class = VL_VehicleUpgrade_UpgradeManager::Class;
  setCoins(100000);
  auto* button = engine::GameObject::Find("UpgradeBrake")->GetComponent<VL_UIModificationUpgrade>();
  VL_VehicleUpgrade_UpgradeManager* upgrades = garage::ShownApplier()->UpgradeManager();
  ASSERT_TRUE(button && upgrades);
  VL_VehicleUpgrade* brake = upgrades->Member(Class::Brake);
  vehicle::CarController* car = showroom->currentCar.get();
  ASSERT_TRUE(brake && car && car->FrontAxle() && car->RearAxle());
  // Read before the first press, since each press changes the torque. Halving the rear's value
  // makes a rear computed from its own stock come out different from the front.
  const float stock = car->FrontAxle()->maxBrakeTorque;
  car->RearAxle()->maxBrakeTorque = stock / 2;
  for (int level = 1; level <= 5; ++level) {
    button->OnClick();
    // Each level is measured from the original stock and not from the previous result: level 2 is
    // two fifths of the way to the maximum, not a further fifth of what was left after level 1.
    const float expected = stock + (brake->maximum - stock) * level / 5;
    EXPECT_FLOAT_EQ(car->FrontAxle()->maxBrakeTorque, expected) << level;
    EXPECT_FLOAT_EQ(car->RearAxle()->maxBrakeTorque, expected) << level;
  }
  EXPECT_FLOAT_EQ(car->RearAxle()->maxBrakeTorque, brake->maximum);
}

// The paint shows at the same shade after a reload as right after it was chosen.
TEST_F(ShowroomTest, PaintLooksTheSameAfterAReload) {
  setCoins(10000);
  auto* red = engine::GameObject::Find("PaintRed")->GetComponent<VL_UIModificationColor>();
  red->Upgrade();
  auto* paint = garage::ShownApplier()->PaintManager()->Paints().front();
  // Copied by value, because the paint object belongs to the scene that is replaced below. Red 1
  // is shown as 0.75, while the purchase key holds the chosen colour, 1.000. Applying the shade
  // again on reload would give 0.75 * 0.75 = 0.5625, which the last checks would catch.
  math::Color fresh = paint->material.color;
  EXPECT_FLOAT_EQ(fresh.r, 0.75f);
  EXPECT_FLOAT_EQ(fresh.a, 0.75f);
  EXPECT_TRUE(Prefs::HasKey("HatchbackSelectedColorRGBA(1.000, 0.000, 0.000, 1.000)"));
  int balance = VL_API::GetCurrency();
  red->CheckPurchase();
  red->Upgrade();
  EXPECT_EQ(VL_API::GetCurrency(), balance) << "a bought colour is applied for free";

  engine::SceneManager::LoadScene("PlayerSelection");
  step(2);
  auto* again = garage::ShownApplier()->PaintManager()->Paints().front();
  EXPECT_FLOAT_EQ(again->material.color.r, fresh.r);
  EXPECT_FLOAT_EQ(again->material.color.a, fresh.a);
}

struct LockCase {
  const char* stored;  // null: never written
  bool locked;
};

TEST_F(ShowroomTest, OnlyThePurchasedMarkUnlocksACharacter) {
  for (LockCase c : {LockCase{nullptr, true}, LockCase{"", true}, LockCase{"purchased", true},
                     LockCase{"Purchased", false}}) {
    // The key is removed first, or the row for a missing key would read a value left by an earlier
    // run of the loop. The lock is read as the scene loads, so each row loads it again.
    Prefs::DeleteKey(HX_PlayerSelection::UnlockKey(2));
    if (c.stored) Prefs::SetString(HX_PlayerSelection::UnlockKey(2), c.stored);
    engine::SceneManager::LoadScene("CharacterSelection");
    step(2);
    HX_PlayerSelection* picker = HX_PlayerSelection::instance.get();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Players[2].Locked, c.locked) << (c.stored ? c.stored : "(none)");
    EXPECT_FALSE(picker->Players[0].Locked) << "the first keeps the scene's lock";
  }
}

TEST_F(ShowroomTest, ThePickerInstanceIsTheOneMadeLastShownOrNot) {
  auto* first = engine::GameObject::Create("first")->AddComponent<HX_PlayerSelection>();
  auto* second = engine::GameObject::Create("second")->AddComponent<HX_PlayerSelection>();
  // Being inactive does not cost the second picker its place, unlike PlayerCustomization, whose
  // instance follows enabling. Only its destruction, completed by the step below, hands the place
  // back to the first.
  second->gameObject().SetActive(false);
  EXPECT_EQ(HX_PlayerSelection::instance.get(), second);
  engine::Destroy(&second->gameObject());
  step();
  EXPECT_EQ(HX_PlayerSelection::instance.get(), first);
}

TEST_F(ShowroomTest, CharacterBrowsingStopsAtTheEnds) {
  engine::SceneManager::LoadScene("CharacterSelection");
  step(2);
  HX_PlayerSelection* picker = HX_PlayerSelection::instance.get();
  picker->Previous();
  EXPECT_EQ(picker->current, 0);
  EXPECT_FALSE(picker->Selection_UI.PrevBtn->interactable);
  // Four characters end at index 3, so six presses run past the end and must stay there. Cars wrap
  // around, characters do not.
  for (int i = 0; i < 6; ++i) picker->Next();
  EXPECT_EQ(picker->current, 3);
  EXPECT_FALSE(picker->Selection_UI.NextBtn->interactable);
}

VL_UIBuyPart* partButton(const char* name) {
  return engine::GameObject::Find(name)->GetComponent<VL_UIBuyPart>();
}

// The choice is the part's index in its own list, so 0 is a valid value and says nothing about
// whether a key exists.
struct PartCase {
  const char* button;
  const char* choiceKey;  // where the car's choice is stored
  int choice;
};

// Each cosmetic is paid once, then applied for free, and stays bought after the showroom reloads.
TEST_F(ShowroomTest, EachPartIsBoughtOnceAndStaysBought) {
  for (PartCase c : {PartCase{"WheelSport", "HatchbackSelectedWheel", 0},
                     PartCase{"NeonBlue", "HatchbackSelectedNeon", 2},
                     PartCase{"DecalFlames", "HatchbackDecalFront", 0},
                     PartCase{"SpoilerWing", "HatchbackSelectedSpoiler", 1},
                     PartCase{"SirenRed", "HatchbackSelectedSiren", 0}}) {
    // Refilled in each round, because the balance carries over and the round before has spent some
    // of it.
    setCoins(5000);
    VL_UIBuyPart* button = partButton(c.button);
    EXPECT_EQ(button->priceLabel->text, std::to_string(button->price)) << c.button;
    button->Upgrade();
    EXPECT_EQ(VL_API::GetCurrency(), 5000 - button->price) << c.button;
    // No part has index -9, so a key that was never written cannot pass for a choice of 0.
    EXPECT_EQ(Prefs::GetInt(c.choiceKey, -9), c.choice) << c.button;
    button->Upgrade();
    EXPECT_EQ(VL_API::GetCurrency(), 5000 - button->price) << c.button << " charged twice";

    engine::SceneManager::LoadScene("PlayerSelection");
    step(2);
    // The old showroom and button went with the replaced scene, so both are looked up again before
    // use.
    showroom = VL_MainMenuManager::Instance();
    button = partButton(c.button);
    EXPECT_TRUE(button->purchased) << c.button;
    EXPECT_FALSE(button->priceLabel->gameObject().activeSelf()) << c.button;
  }
}

// A button decides on the car shown when it is pressed, not on the one shown when its panel
// opened: the van pays for what only the hatchback owns, and the hatchback never pays twice.
TEST_F(ShowroomTest, BrowsingToAnotherCarRefreshesEveryBuyButton) {
  for (const char* name :
       {"PaintRed", "WheelSport", "NeonBlue", "DecalFlames", "SpoilerWing", "SirenRed"}) {
    engine::SceneManager::LoadScene("PlayerSelection");
    step(2);
    showroom = VL_MainMenuManager::Instance();
    setCoins(20000);
    VL_UIBuyPart* button = partButton(name);
    ASSERT_TRUE(button) << name;
    button->Upgrade();
    ASSERT_EQ(VL_API::GetCurrency(), 20000 - button->price) << name;

    // One step back from the hatchback wraps to the van. Purchases belong to a car, so the same
    // button must show its price again and charge a second time, and then be free once the
    // hatchback returns. That makes two prices in all, never three.
    showroom->SelectPrevious();  // the van
    EXPECT_FALSE(button->purchased) << name;
    EXPECT_TRUE(button->priceLabel->gameObject().activeSelf()) << name;
    button->Upgrade();
    EXPECT_EQ(VL_API::GetCurrency(), 20000 - 2 * button->price) << name << ": free for the van";

    showroom->SelectNext();  // the hatchback again
    EXPECT_TRUE(button->purchased) << name;
    button->Upgrade();
    EXPECT_EQ(VL_API::GetCurrency(), 20000 - 2 * button->price) << name << ": charged twice";
  }
}

TEST_F(ShowroomTest, APartTooDearSaysWhatIsMissingAndChangesNothing) {
  setCoins(1000);
  // The wing costs 1400, so 1000 coins fall 400 short. A refused part must not be stored as the
  // choice either, or the next load would fit it.
  partButton("SpoilerWing")->Upgrade();
  EXPECT_EQ(VL_InfoDisplayer::Instance()->notEnoughMoneyDescText->text,
            "You have to earn 400 more coins to purchase this spoiler");
  EXPECT_EQ(VL_API::GetCurrency(), 1000);
  EXPECT_FALSE(Prefs::HasKey("HatchbackSelectedSpoiler"));
}

// A chosen neon light is on, the others off, and the choice comes back with the car; "off" is free.
TEST_F(ShowroomTest, NeonShowsOneLightAndOffIsFree) {
  setCoins(5000);
  partButton("NeonRed")->Upgrade();
  auto* neon = garage::ShownApplier()->Manager<VL_VehicleUpgrade_NeonManager>();
  std::vector<GameObject*> lights = neon->Parts();
  EXPECT_TRUE(lights[0]->activeSelf());
  EXPECT_FALSE(lights[2]->activeSelf());
  // The purchase mark carries the light's name, Red, while the choice is stored as an index under
  // another key. Switching the light off can therefore change the choice and leave the mark.
  EXPECT_TRUE(Prefs::HasKey("HatchbackNeon_Red"));

  engine::SceneManager::LoadScene("PlayerSelection");
  step(2);
  neon = garage::ShownApplier()->Manager<VL_VehicleUpgrade_NeonManager>();
  EXPECT_TRUE(neon->Parts()[0]->activeSelf()) << "the choice is re-applied";

  int balance = VL_API::GetCurrency();
  partButton("NeonOff")->Upgrade();
  EXPECT_EQ(VL_API::GetCurrency(), balance);
  // Off is stored as -1 and not by removing the key, which the default of 9 would reveal.
  EXPECT_EQ(Prefs::GetInt("HatchbackSelectedNeon", 9), -1);
  for (GameObject* light : neon->Parts()) EXPECT_FALSE(light->activeSelf()) << light->name;
}

// Choosing another siren never makes the first cost again.
TEST_F(ShowroomTest, ABoughtSirenStaysBoughtWhenAnotherIsChosen) {
  setCoins(5000);
  partButton("SirenRed")->Upgrade();
  // The blue siren overwrites the one stored choice. The red one can still be known as bought
  // after the reload only because its mark is kept apart from that choice.
  partButton("SirenBlue")->Upgrade();
  engine::SceneManager::LoadScene("PlayerSelection");
  step(2);
  VL_UIBuyPart* red = partButton("SirenRed");
  EXPECT_TRUE(red->purchased);
  int balance = VL_API::GetCurrency();
  red->Upgrade();
  EXPECT_EQ(VL_API::GetCurrency(), balance);
  EXPECT_EQ(Prefs::GetInt("HatchbackSelectedSiren"), 0);
}

TEST_F(ShowroomTest, ADecalGoesToTheSelectedSlotAndAStoredOneBeyondTheListShowsNone) {
  setCoins(5000);
  // Slot 2 is stored under HatchbackDecalLeft and slot 1 under HatchbackDecalBack. The mark
  // HatchbackDecal_1 names the decal and no slot, so the purchase is not tied to where the decal
  // was put.
  VL_ModHandler::Instance()->SetDecalIndex(2);
  partButton("DecalStripes")->Upgrade();
  auto* decals = garage::ShownApplier()->Manager<VL_VehicleUpgrade_DecalManager>();
  EXPECT_EQ(decals->Slots()[2]->shown, "Stripes");
  EXPECT_EQ(decals->Slots()[0]->shown, "NoDecal");
  EXPECT_EQ(Prefs::GetInt("HatchbackDecalLeft", -9), 1);
  EXPECT_TRUE(Prefs::HasKey("HatchbackDecal_1"));

  Prefs::SetInt("HatchbackDecalBack", 7);
  // Earlier log lines are dropped, so the message found below must come from this load. The bad
  // value in the back slot must not disturb the left one.
  engine::Debug::clearHistory();
  engine::SceneManager::LoadScene("PlayerSelection");
  step(2);
  decals = garage::ShownApplier()->Manager<VL_VehicleUpgrade_DecalManager>();
  EXPECT_EQ(decals->Slots()[1]->shown, "NoDecal");
  EXPECT_EQ(decals->Slots()[2]->shown, "Stripes");
  EXPECT_TRUE(engine::Debug::contains("HatchbackDecalBack names decal 7"));
}

TEST_F(ShowroomTest, TheMenuShowsOnePanelAndMarksItsTab) {
  VL_ModHandler* menu = VL_ModHandler::Instance();
  menu->ChooseClass(menu->neonsClass.panel.get());
  EXPECT_TRUE(menu->neonsClass.panel->activeSelf());
  EXPECT_FALSE(menu->colorClass.panel->activeSelf());
  EXPECT_FALSE(menu->upgradesClass.panel->activeSelf());
  menu->CheckButtonColors(menu->neonsClass.button.get());
  // The second call has to give the first button its initial colour back, so that one tab at a
  // time is marked.
  menu->CheckButtonColors(menu->sirenClass.button.get());
  auto colour = [](VL_ModHandler::Kind& k) { return k.button->GetComponent<ui::Image>()->color; };
  EXPECT_EQ(colour(menu->sirenClass), VL_ModHandler::kChosen);
  EXPECT_EQ(colour(menu->neonsClass), menu->initialColor);
  step();
  EXPECT_TRUE(menu->sirenClass.button->interactable) << "the shown car has sirens";
  EXPECT_EQ(menu->speedUpgradeLevel->text, "0");
}

// The model each wheel of the shown car shows, and its physics radius.
std::vector<std::pair<std::string, float>> shownWheels() {
  std::vector<std::pair<std::string, float>> wheels;
  auto* car = VL_MainMenuManager::Instance()->currentCar.get();
  for (const auto& wheel : car->AllWheelColliders()) {
    std::string model = wheel->wheelModel ? wheel->wheelModel->name : "none";
    // The suffix makes a model that is attached but hidden fail a comparison by name. A wheel
    // without a model reads as "none" for the same reason.
    if (wheel->wheelModel && !wheel->wheelModel->activeInHierarchy()) model += " (hidden)";
    wheels.emplace_back(model, wheel->wheelCollider()->radius);
  }
  return wheels;
}

int childrenNamed(const GameObject& car, const std::string& name) {
  int count = 0;
  // Passing true includes inactive wheels, and the loop over children counts hidden models too. A
  // replaced model that was only switched off, and not removed, would therefore still be counted.
  for (const auto& wheel : car.GetComponentsInChildren<vehicle::WheelCollider>(true)) {
    for (int i = 0; i < wheel->transform().childCount(); ++i)
      count += wheel->transform().GetChild(i)->gameObject().name == name;
  }
  return count;
}

// Bought wheels show on every wheel of the car without touching its physics, come back with the
// car, and the stock choice brings back the car's own; a stored wheel not on sale keeps them.
TEST_F(ShowroomTest, WheelsSwapOnEveryWheelAndComeBackWithTheCar) {
  setCoins(5000);
  float radius = shownWheels().front().second;
  partButton("WheelSport")->Upgrade();
  std::vector<std::pair<std::string, float>> wheels = shownWheels();
  ASSERT_EQ(wheels.size(), 4u);
  for (auto& [model, r] : wheels) {
    EXPECT_EQ(model, "Wheel_Sport");
    EXPECT_FLOAT_EQ(r, radius);
  }
  partButton("WheelChrome")->Upgrade();
  // Replaced models are removed by the end of the frame, so they are counted after a step. Four
  // wheels then carry one chrome model each.
  step();
  GameObject& car = showroom->currentCar->gameObject();
  EXPECT_EQ(childrenNamed(car, "Wheel_Sport"), 0) << "the replaced model is gone";
  EXPECT_EQ(childrenNamed(car, "Wheel_Chrome"), 4);

  engine::SceneManager::LoadScene("PlayerSelection");
  step(2);
  for (auto& wheel : shownWheels()) EXPECT_EQ(wheel.first, "Wheel_Chrome");
  partButton("WheelStock")->Upgrade();
  for (auto& wheel : shownWheels()) EXPECT_EQ(wheel.first, "Wheel_Stock");

  Prefs::SetInt("HatchbackSelectedWheel", 7);
  engine::Debug::clearHistory();
  engine::SceneManager::LoadScene("PlayerSelection");
  step(2);
  for (auto& wheel : shownWheels()) EXPECT_EQ(wheel.first, "Wheel_Stock");
  EXPECT_TRUE(engine::Debug::contains("Wheel 7 is not on sale"));
}

std::vector<audio::AudioSource*> purchaseSounds() {
  std::vector<audio::AudioSource*> playing;
  for (audio::AudioSource* source : engine::All<audio::AudioSource>()) {
    // Sources without a clip are passed over before the name is read. A match means the source
    // exists, not that it is playing, which the test checks separately.
    if (source->clip && source->clip->name == "PurchaseSound") playing.push_back(source);
  }
  return playing;
}

// A purchase plays the sound once, flat, on the button; applying a bought part or failing to buy
// one is silent.
TEST_F(ShowroomTest, APurchasePlaysItsSoundOnceAndOnlyThen) {
  setCoins(1000);
  VL_UIBuyPart* neon = partButton("NeonRed");
  neon->Upgrade();
  std::vector<audio::AudioSource*> sounds = purchaseSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(sounds[0]->isPlaying());
  EXPECT_EQ(sounds[0]->spatialBlend, 0);
  EXPECT_FALSE(sounds[0]->loop);
  // The source sits two levels below the button, under an object in between.
  EXPECT_EQ(sounds[0]->transform().parent()->parent(), &neon->transform());
  runFor(sounds[0]->clip->length + 0.1f);
  EXPECT_TRUE(purchaseSounds().empty()) << "the source goes when the clip ends";

  // This press only applies the neon that is already bought. The wing at 1400 cannot be paid from
  // what is left of 1000, so neither press may add a source.
  neon->Upgrade();
  partButton("SpoilerWing")->Upgrade();  // too dear
  step();
  EXPECT_TRUE(purchaseSounds().empty());
}

// The vehicle package's customizer buttons act on the active car: a spoiler fits once bought in
// the garage, and a neon material leaves the bought light as it is.
TEST_F(ShowroomTest, TheCustomizerFitsOnlyBoughtSpoilersAndLeavesTheNeon) {
  auto* spoilers = garage::ShownApplier()->Manager<VL_VehicleUpgrade_SpoilerManager>();
  auto customizer = [](const char* name) {
    return engine::GameObject::Find(name)->GetComponent<MOTX_UI_Spoiler>();
  };
  customizer("CustomizerSpoilerWing")->OnClick();
  EXPECT_FALSE(spoilers->Parts()[1]->activeSelf()) << "not bought yet";
  EXPECT_FALSE(Prefs::HasKey("HatchbackSelectedSpoiler"));

  setCoins(5000);
  partButton("SpoilerWing")->Upgrade();
  // Taking the spoiler off does not undo the purchase, so the wing can be fitted again on the next
  // click without the garage button.
  customizer("CustomizerSpoilerNone")->OnClick();
  EXPECT_FALSE(spoilers->Parts()[1]->activeSelf());
  customizer("CustomizerSpoilerWing")->OnClick();
  EXPECT_TRUE(spoilers->Parts()[1]->activeSelf());
  EXPECT_EQ(Prefs::GetInt("HatchbackSelectedSpoiler"), 1);

  partButton("NeonRed")->Upgrade();
  engine::GameObject::Find("CustomizerNeonBlue")->GetComponent<MOTX_UI_Neon>()->Upgrade();
  auto* neon = garage::ShownApplier()->Manager<VL_VehicleUpgrade_NeonManager>();
  EXPECT_TRUE(neon->Parts()[0]->activeSelf());
  EXPECT_FALSE(neon->Parts()[2]->activeSelf());

  // The wing is still fitted here, so a click on None that did act would be visible.
  vehicle::SceneManager::Instance()->activePlayerVehicle = nullptr;
  customizer("CustomizerSpoilerNone")->OnClick();
  EXPECT_TRUE(spoilers->Parts()[1]->activeSelf()) << "no active car, nothing changes";
}

struct ItemCase {
  const char* stored;  // a key written before the check
  int id, n;
  bool bought;
};

// New marks carry a separator; an old joined mark counts for every reading of it.
using GarageItemKeyTest = testing_support::ShellFixture;

TEST_F(GarageItemKeyTest, TwoItemsNeverShareAKeyAndOldMarksStillCount) {
  EXPECT_NE(garage::ItemKey("colorPurchased", 1, 12), garage::ItemKey("colorPurchased", 11, 2));
  // The joined mark 112 can be read as 1 and 12 or as 11 and 2, so it counts for both. It does not
  // count for 1 and 1, whose joined form is 11: the whole key has to match, not its beginning.
  for (ItemCase c :
       {ItemCase{"colorPurchased1_12", 1, 12, true}, ItemCase{"colorPurchased1_12", 11, 2, false},
        ItemCase{"colorPurchased112", 1, 12, true}, ItemCase{"colorPurchased112", 11, 2, true},
        ItemCase{"colorPurchased112", 1, 1, false}}) {
    // Each row starts from an empty store, or the mark of an earlier row could make a later one
    // count as bought.
    Prefs::DeleteAll();
    Prefs::SetInt(c.stored, 2);
    EXPECT_EQ(garage::ItemMarked("colorPurchased", c.id, c.n, 2), c.bought)
        << c.stored << " for " << c.id << "," << c.n;
  }
}

}  // namespace
