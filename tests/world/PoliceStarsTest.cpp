/*
 * Plays out the wanted level from a witness's death to the fine, then checks the wear bar of a car
 * and the flight of the helicopter. A dying PoliceCaller pays the hub and raises the star level;
 * the manager changes the scene at once and sends its units 3 s later, so tests look both before
 * and after that delay. Paying the fine or releasing the player undoes the changes and drops the
 * calls still pending. Several tests loop over cases and rebuild the whole scene for each one by
 * calling SetUp and TearDown themselves.
 */
#include "world/PoliceStars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/GameControllers.h"
#include "platform/analytics/Analytics.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/CarController.h"
#include "shell/Currency.h"
#include "support/ShellFixture.h"
#include "world/PursuitUnits.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;

namespace {

class PoliceStarsTest : public testing_support::ShellFixture {
 protected:
  // Tests with case loops call this again after the framework's own call, so it must bear running
  // twice in a row and has to renew every pointer the fixture keeps.
  void SetUp() override {
    ShellFixture::SetUp();
    player = GameObject::Create("player");
    traffic = GameObject::Create("traffic")->AddComponent<traffic::TrafficSpawner>();
    // Differs from the 2 that the police step sets, so a check can tell a lowered cap from an
    // untouched or restored one.
    traffic->maxActiveVehicles = 7;
    hub = GameObject::Create("hub")->AddComponent<gameManager>();
    {
      // The manager must not start before all its links are set.
      engine::Batch batch;
      police = GameObject::Create("police")->AddComponent<PoliceStarsManage>();
      police->_TrafficSpawner = traffic;
      police->playerTransform = player;
      for (int i = 0; i < PoliceStarsManage::kIcons; ++i)
        police->stars.emplace_back(hidden("star"));
      // Two cars in the first group and one in the second, so the expected counts also tell which
      // group came.
      police->policeCarPrefabs = {hidden("first A"), hidden("first B")};
      police->policeCarPrefabs_1 = {hidden("second")};
      GameObject* heli = hidden("heli");
      police->policeHelicopter = heli->AddComponent<HeliChase>();
      // What a wanted level hides starts shown, and what it shows starts hidden, so no check
      // passes on an object nobody touched.
      police->cars = shown("cars");
      police->civilians = shown("civilians");
      police->Missions = shown("missions");
      police->Coins = shown("coins");
      police->Stars = hidden("stars HUD");
      police->susMusic = hidden("music");
      // Starts open, as if the player were already in the dialog, so that the tests can see it
      // close.
      police->finePanel = shown("fine");
      police->notenoughCoins = hidden("not enough");
    }
    // Lets the components start before the first star comes.
    step();
  }

  static GameObject* shown(const char* name) { return GameObject::Create(name); }
  static GameObject* hidden(const char* name) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    return o;
  }
  static int shownOf(const std::vector<Ref<GameObject>>& group) {
    int n = 0;
    for (const auto& o : group) n += o->activeSelf() ? 1 : 0;
    return n;
  }
  // Each call makes a new witness, and its stars are added to the level: 1 and then 2 give 3.
  // IsDead() is the command that reports the death, not a question.
  void callerDies(int stars) {
    auto* caller = GameObject::Create("witness")->AddComponent<PoliceCaller>();
    caller->stars = stars;
    caller->IsDead();
  }
  int firstGroup() const { return shownOf(police->policeCarPrefabs); }
  int secondGroup() const { return shownOf(police->policeCarPrefabs_1); }
  bool heliShown() const { return police->policeHelicopter->gameObject().activeSelf(); }

  GameObject* player = nullptr;
  traffic::TrafficSpawner* traffic = nullptr;
  gameManager* hub = nullptr;
  PoliceStarsManage* police = nullptr;
};

// Each kill runs the step of the level it reaches, not the ones it jumps over.
TEST_F(PoliceStarsTest, TheEscalationRunsTheStepOfTheLevelReached) {
  struct Case {
    std::vector<int> kills;  // the stars each caller brings
    int level;
    bool carsShown, civiliansShown;
    int trafficCap, firstGroup, secondGroup;
    bool heli;
  };
  // Stars add up, so {1, 2, 2} passes through levels 1, 3 and 5 and runs the step of each. Level 7
  // expects the same scene as level 5.
  const Case cases[] = {
      {{1}, 1, true, true, 2, 2, 0, false},        {{1, 1}, 2, true, true, 2, 2, 0, false},
      {{1, 2}, 3, false, true, 2, 2, 1, false},  // 1 -> 3: only the 3-star step for the jump
      {{2, 1}, 3, false, true, 2, 2, 1, false},  // 2 is "any other": the first group too
      {{3}, 3, false, true, 7, 0, 1, false},     // straight to 3: the traffic is left alone
      {{1, 2, 2}, 5, false, false, 2, 2, 1, true}, {{1, 2, 2, 2}, 7, false, false, 2, 2, 1, true},
  };
  for (const Case& c : cases) {
    SetUp();
    std::string label = "kills";
    for (int k : c.kills) {
      callerDies(k);
      label += " " + std::to_string(k);
    }
    EXPECT_EQ(police->starActiveNumber, c.level) << label;
    EXPECT_EQ(police->cars->activeSelf(), c.carsShown) << label;
    EXPECT_EQ(police->civilians->activeSelf(), c.civiliansShown) << label;
    EXPECT_EQ(traffic->maxActiveVehicles, c.trafficCap) << label;
    EXPECT_EQ(firstGroup(), 0) << label << ": the units come 3 s later";
    EXPECT_TRUE(police->Stars->activeSelf()) << label;
    EXPECT_FALSE(police->Coins->activeSelf()) << label;
    EXPECT_FALSE(police->Missions->activeSelf()) << label;
    // Just past the 3 s delay, counted from the last kill.
    runFor(3.1f);
    EXPECT_EQ(firstGroup(), c.firstGroup) << label;
    EXPECT_EQ(secondGroup(), c.secondGroup) << label;
    EXPECT_EQ(heliShown(), c.heli) << label;
    // The level may exceed the number of icons, so the expected count is capped.
    EXPECT_EQ(shownOf(police->stars), std::min(c.level, PoliceStarsManage::kIcons)) << label;
    TearDown();
  }
}

// The first group is placed where the player was when the star came, 10 m behind, side by
// side; the second group behind where the player is when it comes.
TEST_F(PoliceStarsTest, TheUnitsComeBehindThePlayer) {
  callerDies(1);
  // The player moves after the star. Cars at z = -10 therefore prove that the place was taken at
  // the kill, when the player stood at the origin; otherwise they would be at 40.
  player->transform().setPosition({0, 0, 50});
  runFor(3.1f);
  for (const auto& car : police->policeCarPrefabs) {
    EXPECT_NEAR(car->transform().position().z, -10, 1e-3);
  }
  EXPECT_NEAR(police->policeCarPrefabs[0]->transform().position().x, -2, 1e-3);
  EXPECT_NEAR(police->policeCarPrefabs[1]->transform().position().x, 2, 1e-3);

  // Goes from level 1 to 3, which calls the second group.
  callerDies(2);
  // Moved before the group comes: 80 less 10 gives the 70 expected below, so this group uses the
  // position at its arrival.
  player->transform().setPosition({0, 0, 80});
  runFor(3.1f);
  EXPECT_NEAR(police->policeCarPrefabs_1[0]->transform().position().z, 70, 1e-3);
}

// The icons stop at the last one; a short icon list is never read past.
TEST_F(PoliceStarsTest, TheIconsStopAtTheLastOne) {
  // Shorter than the list SetUp made, and the level then jumps to 9, three times its length.
  police->stars.resize(3);
  callerDies(9);
  EXPECT_EQ(shownOf(police->stars), 3);
  police->deactivatePoliceStars();
  EXPECT_EQ(shownOf(police->stars), 0);
}

TEST_F(PoliceStarsTest, TheFineWithCoins) {
  struct Case {
    int balance;
    bool paid;
  };
  // The fine is 1000, so these balances lie on either side of the edge: 999 is refused and leaves
  // everything as it was, 1000 is taken down to 0.
  for (Case c : {Case{999, false}, Case{1000, true}}) {
    SetUp();
    auto* handler = addHandler();
    store::Prefs::SetInt("Currency", c.balance);
    callerDies(3);
    runFor(3.1f);
    // This is the call that pays with coins; it does not just close the dialog.
    police->cancel();
    step();
    const std::string label = std::to_string(c.balance) + " coins";
    EXPECT_EQ(VL_API::GetCurrency(), c.paid ? 0 : c.balance) << label;
    EXPECT_EQ(police->notenoughCoins->activeSelf(), !c.paid) << label;
    EXPECT_EQ(police->finePanel->activeSelf(), !c.paid) << label;
    EXPECT_EQ(police->starActiveNumber, c.paid ? 0 : 3) << label;
    EXPECT_EQ(handler->count("showWaitInterstitial"), c.paid ? 1 : 0) << label;
    EXPECT_EQ(analytics::Analytics::count("Fine_Is_Payed"), 1) << label;
    EXPECT_EQ(analytics::Analytics::count("Fine_Is_Payed_By_Watch_Video"), c.paid ? 1 : 0) << label;
    if (c.paid) {
      EXPECT_EQ(traffic->maxActiveVehicles, 7) << "the cap from the start, not 2";
      EXPECT_TRUE(police->cars->activeSelf());
      EXPECT_TRUE(police->Coins->activeSelf());
      EXPECT_FALSE(police->Stars->activeSelf());
      EXPECT_EQ(secondGroup(), 1) << "the second group goes 3 s after the rest";
      // The second group is still out right after the payment and leaves on its own delay.
      runFor(3.1f);
      EXPECT_EQ(secondGroup(), 0);
    }
    TearDown();
  }
}

// Nothing is owed while nobody is wanted (the star pickup opens the dialog at any level).
TEST_F(PoliceStarsTest, NoFineIsTakenWhileNotWanted) {
  // At level 0 both ways of paying must close the dialog without taking coins or counting a
  // payment.
  police->cancel();
  police->watcvideoforfine();
  step();
  EXPECT_EQ(VL_API::GetCurrency(), 10000);
  EXPECT_FALSE(police->finePanel->activeSelf());
  EXPECT_EQ(analytics::Analytics::count("Fine_Is_Payed"), 0);
}

TEST_F(PoliceStarsTest, TheFineByVideo) {
  callerDies(1);
  police->watcvideoforfine();  // no advert service: the dialog closes and the stars stay
  EXPECT_FALSE(police->finePanel->activeSelf());
  EXPECT_EQ(police->starActiveNumber, 1);

  auto* handler = addHandler();
  police->watcvideoforfine();
  EXPECT_EQ(police->starActiveNumber, 1) << "paid only once the video is watched";
  // Stands for the video having been watched to its end; the release must wait for this callback.
  handler->pay();
  EXPECT_EQ(police->starActiveNumber, 0);
  // The video takes the place of the coins, so the balance stays as it was.
  EXPECT_EQ(VL_API::GetCurrency(), 10000);
}

// A release takes back the calls its stars scheduled; a later star schedules its own.
TEST_F(PoliceStarsTest, AReleaseCancelsTheCallsStillToCome) {
  callerDies(1);
  runFor(1);
  // At t = 1 the level goes to 3 and then 5, which puts the second group and the helicopter at t =
  // 4, while the first group was due at t = 3. The release comes before either time, so both are
  // checked below.
  callerDies(2);
  callerDies(2);
  police->deactivatePoliceStars();
  runFor(2.1f);  // t = 3
  EXPECT_EQ(firstGroup(), 0);
  EXPECT_EQ(secondGroup(), 0);
  EXPECT_FALSE(heliShown());
  runFor(1);  // t = 4
  EXPECT_EQ(secondGroup(), 0);

  // A fresh star must still bring its two cars: the release drops the old calls without blocking
  // new ones.
  callerDies(1);
  runFor(3.1f);
  EXPECT_EQ(firstGroup(), 2);
}

// The car the player gets into is what the police chase, the helicopter included.
TEST_F(PoliceStarsTest, TheChaseFollowsTheCarThePlayerGetsInto) {
  // The driver sits under a police car that is still hidden, so the new target must reach inactive
  // cars too, or they would later come out chasing the old one.
  auto* driver = GameObject::Create("AI", police->policeCarPrefabs[0].get())
                     ->AddComponent<vehicle::AIDriver>();
  GameObject* car = GameObject::Create("car");
  police->ChaseCar(*car);
  EXPECT_EQ(police->playerTransform.get(), car);
  EXPECT_EQ(police->policeHelicopter->ChaseTarget.get(), car);
  // Exactly one entry: the list holds the new car alone. The assertion also guards the index on
  // the next line.
  ASSERT_EQ(driver->targets.size(), 1u);
  EXPECT_EQ(driver->targets[0].get(), car);
}

TEST_F(PoliceStarsTest, ACallerPaysTheLevelHubBeforeTheStars) {
  callerDies(1);
  // The hub is new for this test, so equal amounts mean that one death pays exactly once.
  EXPECT_EQ(hub->stuntLevelsCoins, PoliceCaller::kStuntCoins);
  EXPECT_EQ(hub->stuntLevelsPoints, PoliceCaller::kStuntPoints);
}

// The pop-up is a copy laid over the dialogue layer that goes by itself; a scene without the
// layer skips it and still gives the star.
TEST_F(PoliceStarsTest, TheRewardPopUpCoversTheDialogueLayerForAWhile) {
  for (bool layered : {true, false}) {
    SetUp();
    GameObject* popUp = GameObject::CreateTemplate("popup");
    // Size and offset differ from the layer's, so the copy must really be stretched to 1920 by
    // 1080 and moved to the centre to pass.
    popUp->AddComponent<ui::Rect>()->size = {10, 10};
    popUp->transform().setLocalPosition({30, 40, 0});
    GameObject* layer = GameObject::Create("dialogues");
    layer->AddComponent<ui::Rect>()->size = {1920, 1080};
    auto* level = GameObject::Create("level")->AddComponent<GameManager>();
    // The layer object exists in both cases; only the level's link to it is left out, and then
    // nothing may be put under it.
    if (layered) level->uiElements._DialoguePopup = layer->AddComponent<ui::Canvas>();
    auto* caller = GameObject::Create("witness")->AddComponent<PoliceCaller>();
    caller->particle = popUp;
    caller->IsDead();
    EXPECT_EQ(police->starActiveNumber, 1) << layered;
    // Without a child the GetChild(0) below would have nothing to return.
    ASSERT_EQ(layer->transform().childCount(), layered ? 1 : 0);
    if (layered) {
      GameObject& shown = layer->transform().GetChild(0)->gameObject();
      EXPECT_EQ(shown.GetComponent<ui::Rect>()->size, (math::Vector2{1920, 1080}));
      EXPECT_EQ(shown.transform().localPosition(), Vector3::zero());
      // Looks 0.1 s before and 0.1 s after the end of the pop-up's time.
      runFor(PoliceCaller::kPopUpSeconds - 0.1f);
      EXPECT_EQ(layer->transform().childCount(), 1);
      runFor(0.2f);
      EXPECT_EQ(layer->transform().childCount(), 0);
    }
    TearDown();
  }
}

// ---- the wear bar ----

class WearBarTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    GameObject* car = GameObject::Create("car");
    wear = car->AddComponent<ParticalsEmissionReduction>();
    wear->filler = car->AddComponent<ui::Image>();
    // Neither empty nor full, so both a repair and an untouched bar can be recognised.
    wear->filler->fillAmount = 0.3f;
    for (int i = 0; i < 3; ++i) {
      auto* smoke = GameObject::Create("smoke", car)->AddComponent<render::ParticleSystem>();
      // Alpha differs from the other channels, so the test can see that a repair lowers alpha and
      // leaves the colour alone.
      smoke->startColor = {0.5f, 0.5f, 0.5f, 1.5f};
      wear->ps.emplace_back(smoke);
    }
    hub = GameObject::Create("hub")->AddComponent<gameManager>();
  }

  ParticalsEmissionReduction* wear = nullptr;
  gameManager* hub = nullptr;
};

TEST_F(WearBarTest, OnlyThePlayersCarIsRepairedOrFails) {
  for (bool player : {false, true}) {
    SetUp();
    wear->Player = player;
    wear->OnRepaire();
    EXPECT_FLOAT_EQ(wear->filler->fillAmount, player ? 1 : 0.3f);
    EXPECT_FLOAT_EQ(wear->hSliderValue_1, player ? 0.01f : 1);
    // The last of the three systems, so a repair that stopped after the first would fail here.
    EXPECT_FLOAT_EQ(wear->ps[2]->startColor.a, player ? 0.5f : 1.5f);
    EXPECT_FLOAT_EQ(wear->ps[2]->startColor.r, 0.5f);
    wear->OnFillerComplete();
    EXPECT_EQ(hub->levelFailed, player);
    // Failing replaces the whole colour, alpha included. On a car that is not the player's,
    // neither the repair nor the failure may have changed anything.
    const math::Color failed{100, 100, 100, 1}, untouched{0.5f, 0.5f, 0.5f, 1.5f};
    EXPECT_EQ(wear->ps[0]->startColor, player ? failed : untouched);
    TearDown();
  }
}

// ---- the helicopter ----

class HeliChaseTest : public testing_support::EngineFixture {};

// The goal takes only R.x and F.z (and F.x ahead), so heading +X puts it level with the
// target beside it and 2 behind ahead of it.
TEST_F(HeliChaseTest, ItSettlesWhereTheTargetsAxesPutIt) {
  struct Case {
    float heading;
    bool front;
    float dx, dz;
  };
  // At heading 0 the right axis has x = 1 and the forward axis z = 1, giving 2 on each. At 90 both
  // of those parts are 0, so beside means level with the target; ahead takes off 2 times the
  // forward x of 1, giving -2.
  for (Case c :
       {Case{0, false, 2, 2}, Case{0, true, 2, 2}, Case{90, false, 0, 0}, Case{90, true, -2, 0}}) {
    SetUp();
    GameObject* target = GameObject::Create("car");
    target->transform().setPosition({10, 3, 20});
    target->transform().setRotation(math::Quaternion::Euler(0, c.heading, 0));
    auto* heli = GameObject::Create("heli")->AddComponent<HeliChase>();
    heli->ChaseTarget = target;
    heli->front = c.front;
    // Hovering would keep the height moving, and there would be no settled value to compare.
    heli->hoverAmplitude = 0;
    // The helicopter eases towards its goal, so it gets ample time to come within a hundredth.
    runFor(10);
    const Vector3 at = heli->transform().position();
    const std::string label = std::to_string(c.heading) + (c.front ? " ahead" : " beside");
    EXPECT_NEAR(at.x, 10 + c.dx, 1e-2) << label;
    EXPECT_NEAR(at.z, 20 + c.dz, 1e-2) << label;
    // The target is at height 3 and the helicopter settles 1 above it.
    EXPECT_NEAR(at.y, 4, 1e-2) << label;
    EXPECT_NEAR(heli->transform().rotation().eulerAngles().y, c.heading, 0.5f) << label;
    TearDown();
  }
}

TEST_F(HeliChaseTest, WithoutATargetItStaysPut) {
  auto* heli = GameObject::Create("heli")->AddComponent<HeliChase>();
  heli->transform().setPosition({1, 2, 3});
  // Hovering is left at its default here, so the exact comparison also shows that it does not bob
  // without a target.
  runFor(1);
  EXPECT_EQ(heli->transform().position(), (Vector3{1, 2, 3}));
}

}  // namespace
