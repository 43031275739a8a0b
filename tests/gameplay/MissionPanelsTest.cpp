/*
 * Plays two mission panels through their fill time and checks what they do on the way. Both hide
 * the minimap while shown, call the ad handler once the bar is nearly full, then close and bring
 * the minimap back. The fixture supplies the recording ad handler, the ad timer and the map, and
 * the tests advance frames by hand, so each check depends on the time run before it. A panel that
 * has already filled closes on the next frame when shown again.
 */
#include <gtest/gtest.h>

#include "gameplay/MissionPanels.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "shell/GameplayStart.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using testing_support::RecordingHandler;

namespace {

class MissionPanelsTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ads = addHandler();
    timer = GameObject::Create("ad timer")->AddComponent<TimerScriptAD>();
    timer->IsMission();  // held, so only the panels' nudges move it
    map = GameObject::Create("minimap");
  }

  // The panel as the scene holds it: hidden until a level shows it.
  template <class Panel>
  Panel* makePanel() {
    // The fields are wired and the object hidden while the batch is open, so the panel does not
    // come alive half set up. Its first real showing is the SetActive(true) in a test.
    engine::Batch batch;
    auto* o = GameObject::Create("panel");
    auto* panel = o->AddComponent<Panel>();
    panel->fillBar = GameObject::Create("bar", o)->template AddComponent<ui::Image>();
    panel->map = map;
    o->SetActive(false);
    return panel;
  }

  float fill(const MissionBarPanel* panel) const { return panel->fillBar->fillAmount; }

  RecordingHandler* ads = nullptr;
  TimerScriptAD* timer = nullptr;
  GameObject* map = nullptr;
};

TEST_F(MissionPanelsTest, LoadingPanelHoldsTheCarThenStartsTheCountdown) {
  auto* countdown = GameObject::Create("countdown")->AddComponent<StartView>();
  countdown->countText = {GameObject::Create("3"), GameObject::Create("2"), GameObject::Create("1"),
                          GameObject::Create("go")};
  for (auto& t : countdown->countText) t->SetActive(false);
  GameObject* car = GameObject::Create("car");
  car->AddComponent<physics::Rigidbody>()->useGravity = false;
  car->AddComponent<vehicle::CarController>();
  auto* carBody = car->GetComponent<physics::Rigidbody>();
  carBody->isKinematic = true;
  auto* panel = makePanel<missionLoadingPanel>();
  panel->player = car;
  // Back to a moving body before the panel is shown, so the check after the first step passes only
  // if the panel itself holds the car.
  carBody->isKinematic = false;

  panel->gameObject().SetActive(true);
  EXPECT_EQ(missionLoadingPanel::instance.get(), panel);
  EXPECT_FALSE(map->activeSelf());
  step();
  EXPECT_TRUE(carBody->isKinematic) << "held from the first frame";
  // The timings fit a bar that gains a quarter each second: 0.85 falls at 3.4 s, between this run
  // and the next, and the full bar at 4 s, inside the later 0.6 s run.
  runFor(3.3f);
  EXPECT_LT(fill(panel), 0.85f);
  EXPECT_TRUE(carBody->isKinematic);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 0);
  runFor(0.2f);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(timer->myFloat, 45) << "a nudge only when the timed interstitial is near";
  EXPECT_FALSE(carBody->isKinematic);
  // Holding the body again by hand shows that the release is repeated; a single release at the
  // threshold would leave it held.
  carBody->isKinematic = true;
  step();
  EXPECT_FALSE(carBody->isKinematic) << "released on every frame from 85 % on";
  runFor(0.6f);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(map->activeSelf());
  EXPECT_TRUE(countdown->countText[0]->activeSelf());
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);

  // Hidden again so that the last check can see the second showing start the countdown anew.
  countdown->countText[0]->SetActive(false);
  panel->gameObject().SetActive(true);
  EXPECT_FALSE(map->activeSelf());
  step();
  EXPECT_FALSE(panel->gameObject().activeSelf()) << "a second showing finds the bar full";
  EXPECT_TRUE(map->activeSelf());
  EXPECT_TRUE(countdown->countText[0]->activeSelf());
}

TEST_F(MissionPanelsTest, LoadingPanelWithoutCountdownOrCarJustCloses) {
  auto* panel = makePanel<missionLoadingPanel>();
  panel->gameObject().SetActive(true);
  // Runs past both the release point and the full bar with no player set and no StartView in the
  // scene, so both steps must cope with the absence.
  runFor(4.2f);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(map->activeSelf());
}

TEST_F(MissionPanelsTest, EndingPanelShowsAMediumBannerUntilNearlyFull) {
  auto* panel = makePanel<MissionEnding>();
  // Low enough to count as near, unlike the 45 in the loading test: the nudge adds 10, giving the
  // 22 checked below.
  timer->myFloat = 12;
  panel->gameObject().SetActive(true);
  EXPECT_FALSE(map->activeSelf());
  step();
  EXPECT_EQ(ads->count("ShowMediumBanner"), 1);
  runFor(3.3f);
  EXPECT_EQ(ads->count("HideMediumBannerEvent"), 0);
  runFor(0.2f);
  EXPECT_EQ(ads->count("HideMediumBannerEvent"), 1);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(store::Prefs::GetInt("loadInterstitialAD", 0), 5);
  EXPECT_EQ(timer->myFloat, 22);
  runFor(0.6f);
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_TRUE(map->activeSelf());

  panel->gameObject().SetActive(true);
  step();
  EXPECT_FALSE(panel->gameObject().activeSelf()) << "a second showing closes at once";
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(ads->count("ShowMediumBanner"), 1);
}

}  // namespace
