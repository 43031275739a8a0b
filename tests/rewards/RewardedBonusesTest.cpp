/*
 * Exercises small reward components one at a time: video bonuses that pay coins or unlock an item,
 * an overlay, a pickup, a floating coin and a marker that faces the player. For the video ones a
 * test asks for the advert, and the reward lands when the recording handler reports it paid, so
 * nothing is credited between those two points. Trigger handlers are called directly, which makes
 * a body's position irrelevant to whether it counts as inside.
 */
#include "rewards/RewardedBonuses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Collider.h"
#include "shell/Currency.h"
#include "shell/SettingsAssets.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using store::Prefs;
using testing_support::RecordingHandler;

namespace {

class RewardedBonusesTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store::Resources::Add("VL_Settings", std::make_unique<VL_Settings>());
    base = VL_API::GetCurrency();
  }
  int paid() const { return VL_API::GetCurrency() - base; }
  int base = 0;
};

TEST_F(RewardedBonusesTest, CoinBonusPaysOncePerWatchedVideoWithABurst) {
  auto* bonus = GameObject::Create("Bonus")->AddComponent<GetReward>();
  bonus->GetRew();  // no advert service: nothing
  step();
  EXPECT_EQ(paid(), 0);

  RecordingHandler* ads = addHandler();
  GameObject* burst = GameObject::CreateTemplate("CoinBurst");
  bonus->particle = burst;
  bonus->parentObject = GameObject::Create("Screen");
  bonus->GetRew();
  ads->pay();
  ads->pay();  // a reward runs once
  EXPECT_EQ(paid(), 5000);
  EXPECT_EQ(analytics::Analytics::count("Gameplay_Reward_Is_Done"), 1);
  EXPECT_EQ(bonus->parentObject->transform().childCount(), 1);
  // The burst is made as a child of parentObject and removed within 2.1 seconds, so repeated
  // bonuses do not pile up there.
  runFor(2.1f);
  EXPECT_EQ(bonus->parentObject->transform().childCount(), 0) << "the burst goes when done";
}

TEST_F(RewardedBonusesTest, DoubleRewardIsAFixedThousandAndDroppedForAGoneButton) {
  RecordingHandler* ads = addHandler();
  auto* button = GameObject::Create("Double")->AddComponent<RewadVideo>();
  button->doubleRewardBtn();
  ads->pay();
  EXPECT_EQ(paid(), 1000);

  // The advert outlives the button here: a reward whose component is destroyed must neither pay
  // nor touch it.
  button->doubleRewardBtn();
  engine::Destroy(&button->gameObject());
  step();
  ads->pay();
  EXPECT_EQ(paid(), 1000);
}

TEST_F(RewardedBonusesTest, AnItemWatchedOnceStaysUnlocked) {
  RecordingHandler* ads = addHandler();
  int unlocks = 0;
  // Builds the same item twice under one name and number; the second stands for a later visit and
  // finds the unlock in the store.
  auto make = [&] {
    engine::Batch batch;
    GameObject* item = GameObject::Create("Guns");
    auto* unlock = item->AddComponent<rewardVideo>();
    unlock->itemNum = 2;
    unlock->locked = GameObject::Create("Lock", item);
    unlock->rewardFunction = [&] { ++unlocks; };
    return unlock;
  };
  rewardVideo* first = make();
  step();
  EXPECT_TRUE(first->locked->activeSelf());
  first->watchVideo();
  EXPECT_EQ(unlocks, 0);
  ads->pay();
  EXPECT_EQ(unlocks, 1);
  // The key ends in the object's name and the item number, Guns and 2, which is how the second
  // object finds the same unlock.
  EXPECT_EQ(Prefs::GetInt("unlockAllGuns2"), 5);
  EXPECT_FALSE(first->locked->activeSelf());

  rewardVideo* later = make();
  step();
  EXPECT_FALSE(later->locked->activeSelf());
  // Two kinds of rewarded advert are added up, as either may be the one shown; an unlocked item
  // must request neither.
  int videos = ads->count("ShowRewardedVideo") + ads->count("ShowRewardedInterstitialAd");
  later->watchVideo();
  EXPECT_EQ(unlocks, 2) << "unlocked at once";
  EXPECT_EQ(ads->count("ShowRewardedVideo") + ads->count("ShowRewardedInterstitialAd"), videos);
}

TEST_F(RewardedBonusesTest, OverlayHidesItsObjectsWhileShown) {
  GameObject* hud = GameObject::Create("Hud");
  GameObject* overlay = GameObject::Create("Overlay");
  // Hidden while it is put together, so that the activation below finds the list of objects
  // already filled.
  overlay->SetActive(false);
  overlay->AddComponent<doubleCoinReward>()->allObjects = {hud};
  overlay->SetActive(true);
  EXPECT_FALSE(hud->activeSelf());
  overlay->SetActive(false);
  EXPECT_TRUE(hud->activeSelf());
}

TEST_F(RewardedBonusesTest, PickupLookHidesForTargetsOnlyAndComesBack) {
  GameObject* pickup = GameObject::Create("Pickup");
  GameObject* look = GameObject::Create("Coin", pickup);
  auto* coins = pickup->AddComponent<RewardedCoins>();
  GameObject* walker = GameObject::Create("Walker");
  auto* body = walker->AddComponent<physics::SphereCollider>();
  GameObject* other = GameObject::Create("Stranger");
  auto* strangerBody = other->AddComponent<physics::SphereCollider>();
  walker->tag = "Player";

  coins->OnTriggerEnter(*strangerBody);
  EXPECT_TRUE(look->activeSelf());
  coins->OnTriggerEnter(*body);
  EXPECT_FALSE(look->activeSelf());
  EXPECT_TRUE(pickup->activeSelf()) << "the trigger stays to see the player leave";
  coins->OnTriggerExit(*body);
  EXPECT_TRUE(look->activeSelf());
}

TEST_F(RewardedBonusesTest, FloatingCoinBobsHalfAMetreAndTurnsAHundredDegreesASecond) {
  GameObject* coin = GameObject::Create("Coin");
  coin->transform().setPosition({2, 1, 3});
  coin->AddComponent<FloatingCoin>();
  step();
  // Both start from the coin's initial height of 1, so half a metre either way is measured as 0.5
  // to 1.5.
  float low = 1, high = 1;
  for (int i = 0; i < 60 * 14; ++i) {  // a whole bob at 0.5 rad/s is 12.6 s
    step();
    low = std::min(low, coin->transform().position().y);
    high = std::max(high, coin->transform().position().y);
  }
  EXPECT_NEAR(high, 1.5f, 0.01f);
  EXPECT_NEAR(low, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(coin->transform().position().x, 2);

  float before = coin->transform().eulerAngles().y;
  runFor(0.5f);
  // The added turn keeps the difference positive when the angle wraps: from 340 to 30 it gives 30
  // - 340 + 360 = 50.
  float turned = std::fmod(coin->transform().eulerAngles().y - before + 360.0f, 360.0f);
  EXPECT_NEAR(turned, 50, 1);
}

TEST_F(RewardedBonusesTest, MarkerFacesThePlayerUnlessThePlayerIsInside) {
  GameObject* player = GameObject::Create("Player");
  player->tag = "Player";
  auto* playerBody = player->AddComponent<physics::SphereCollider>();
  player->transform().setPosition({10, 3, 0});
  GameObject* marker = GameObject::Create("Marker");
  auto* face = marker->AddComponent<RotateItself>();
  face->player = player;
  step();
  EXPECT_NEAR(marker->transform().forward().x, 1, 1e-3) << "at once, level";
  EXPECT_NEAR(marker->transform().forward().y, 0, 1e-3);

  face->OnTriggerEnter(*playerBody);
  // With the player marked as inside, 2.1 seconds pass without a turn; after the exit the same
  // time is enough to face -z.
  player->transform().setPosition({0, 0, -10});
  runFor(2.1f);
  EXPECT_NEAR(marker->transform().forward().x, 1, 1e-3) << "holds while the player is inside";
  face->OnTriggerExit(*playerBody);
  runFor(2.1f);
  EXPECT_NEAR(marker->transform().forward().z, -1, 1e-3);
}

}  // namespace
