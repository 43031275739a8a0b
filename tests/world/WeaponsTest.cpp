/*
 * Checks who gets which launcher, when it may fire and what its shot does, mostly by stepping
 * frames and reading the shot count and the last hit. The car's fire flags ask the launcher for
 * shots, and the launcher aims along +Z from the origin, so targets are set up on that axis.
 * Timing matters in two places: the launcher choice is read from the preferences as the manager
 * wakes, and the icon choice is applied as the panel closes. The last test equips a character's
 * guns and releases its aim.
 */
#include "world/Weapons.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/character/Character.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

class WeaponsTest : public testing_support::ShellFixture {
 protected:
  // A launcher at the origin aiming along +Z.
  static character::WeaponLauncher* launcher(const char* name = "Gun") {
    return GameObject::Create(name)->AddComponent<character::WeaponLauncher>();
  }
  // The object's origin is at the feet: at y = -0.9 with the capsule centre 0.9 higher, the middle
  // of the body is at y = 0, right on the launcher's line of fire.
  static GameObject* pedestrian(float z) {
    GameObject* person = GameObject::Create("Pedestrian");
    person->transform().setPosition({0, -0.9f, z});
    auto* capsule = person->AddComponent<physics::CapsuleCollider>();
    capsule->setTrigger(true);
    capsule->setRadius(0.35f);
    capsule->setHeight(1.8f);
    capsule->setCenter({0, 0.9f, 0});
    person->AddComponent<character::Health>();
    return person;
  }
  static GameObject* box(const char* name, float z, bool trigger) {
    GameObject* o = GameObject::Create(name);
    o->transform().setPosition({0, 0, z});
    auto* collider = o->AddComponent<physics::BoxCollider>();
    collider->setSize({4, 4, 1});
    collider->setTrigger(trigger);
    return o;
  }
};

// The fire buttons ask every frame; the launcher's rate and ammunition say what leaves.
TEST_F(WeaponsTest, AHeldButtonFiresAtTheLaunchersRateUntilTheAmmunitionRunsOut) {
  struct Case {
    const char* what;
    bool shooting, missile;
    float rate;
    int ammunition;
    int frames;
    int shots;
  };
  // A rate of 8 lets 8 shots go in 60 frames, and holding both buttons does not double it, since
  // they share one launcher. A rate of 1000 is faster than the frames, so there each frame may
  // fire and the 3 rounds are gone after three of the ten frames.
  for (Case c : {Case{"gun held for a second", true, false, 8, 100, 60, 8},
                 Case{"both buttons held for a second", true, true, 8, 100, 60, 8},
                 Case{"missile alone", false, true, 1000, 100, 1, 1},
                 Case{"out of ammunition", true, false, 1000, 3, 10, 3},
                 Case{"nothing held", false, false, 1000, 100, 10, 0}}) {
    SetUp();
    auto* gun = launcher();
    gun->shotsPerSecond = c.rate;
    gun->ammunition = c.ammunition;
    auto* shooter = GameObject::Create("Car")->AddComponent<CarShooterRev>();
    shooter->weapon = gun;
    if (c.shooting) shooter->SetShootingTrue();
    if (c.missile) shooter->SetMissileTrue();
    step(c.frames);
    EXPECT_EQ(gun->shotsFired(), c.shots) << c.what;
    // At 8 shots a second a shot is due each 7.5 frames, so the ten frames after the release would
    // show a button that still counted as held.
    shooter->SetShootingFalse();
    shooter->SetMissileFalse();
    step(10);
    EXPECT_EQ(gun->shotsFired(), c.shots) << c.what << ": released";
    TearDown();
  }
}

TEST_F(WeaponsTest, AShotKillsTheFirstCharacterOnItsLineAndStopsAtWalls) {
  struct Case {
    const char* what;
    bool wallBefore, zoneBefore;
    bool killed;
  };
  // The zone and the pedestrian's capsule are both triggers, so being a trigger does not decide
  // what a shot passes through. The pedestrian carries a Health and the zone does not.
  for (Case c : {Case{"in the open", false, false, true}, Case{"behind a wall", true, false, false},
                 Case{"through a trigger zone", false, true, true}}) {
    SetUp();
    GameObject* person = pedestrian(20);
    auto* health = person->GetComponent<character::Health>();
    GameObject* cover = c.wallBefore ? box("Wall", 10, false) : nullptr;
    if (c.zoneBefore) box("Zone", 10, true);
    step();
    auto* gun = launcher();
    EXPECT_TRUE(gun->Launch());
    EXPECT_EQ(health->dead(), c.killed) << c.what;
    EXPECT_EQ(gun->lastHit(), c.killed ? person : cover) << c.what;
    TearDown();
  }
}

TEST_F(WeaponsTest, AShotPushesTheBodyItHitsAndMissesWhatIsOutOfRange) {
  GameObject* crate = box("Crate", 10, false);
  auto* body = crate->AddComponent<physics::Rigidbody>();
  body->mass = 100;
  body->useGravity = false;
  step();
  auto* gun = launcher();
  // The crate is 1 deep around z = 10, so its near face is at 9.5, beyond a range of 5 and within
  // one of 50. The miss still counts as a shot fired.
  gun->range = 5;
  gun->Launch();
  EXPECT_EQ(gun->lastHit(), nullptr);
  EXPECT_EQ(gun->shotsFired(), 1);
  // A second of frames lets the launcher's rate allow another shot; without gravity the crate is
  // still on the line of fire.
  step(60);
  gun->range = 50;
  gun->Launch();
  EXPECT_EQ(gun->lastHit(), crate);
  step();
  EXPECT_GT(body->velocity().z, 1);
}

// The choice is made when the manager wakes, with its fields set by then.
TEST_F(WeaponsTest, TheCarGunGetsTheChosenCharactersLauncher) {
  struct Case {
    int selected;
    int expected;  // index of the launcher given, -1: the one it had is kept
  };
  for (Case c : {Case{0, 0}, Case{2, 2}, Case{3, -1}}) {
    SetUp();
    store::Prefs::SetInt("selectedPlayer", c.selected);
    auto* kept = launcher("Kept");
    CarShooterRev* shooter = nullptr;
    WeaponsManager* manager = nullptr;
    {
      // The manager wakes when this scope closes, by which time the shooter and the three
      // launchers are assigned. Index 3 is one past the last of them, so in that case the shooter
      // keeps its own.
      engine::Batch batch;
      shooter = GameObject::Create("Car")->AddComponent<CarShooterRev>();
      shooter->weapon = kept;
      manager = GameObject::Create("Weapons")->AddComponent<WeaponsManager>();
      manager->Weapon = shooter;
      for (const char* name : {"Pistol", "Rifle", "Shotgun"}) {
        manager->weapon.emplace_back(launcher(name));
      }
    }
    const character::WeaponLauncher* expected =
        c.expected < 0 ? kept : manager->weapon[c.expected].get();
    EXPECT_EQ(shooter->weapon.get(), expected) << "selected " << c.selected;
    TearDown();
  }
}

TEST_F(WeaponsTest, ClosingTheWeaponPanelShowsOnlyTheChosenGunsIcon) {
  GameObject* panel = GameObject::Create("WeaponPanel");
  auto* icons = panel->AddComponent<gunID>();
  for (int i = 0; i < 3; ++i) icons->allImages.emplace_back(GameObject::Create("Icon", panel));
  icons->setGunID(2);
  // Closing the panel is what applies the chosen number. The icons are its children, but
  // activeSelf reads an icon's own flag, so one can be shown while its parent is hidden.
  panel->SetActive(false);
  EXPECT_FALSE(icons->allImages[0]->activeSelf());
  EXPECT_FALSE(icons->allImages[1]->activeSelf());
  EXPECT_TRUE(icons->allImages[2]->activeSelf());

  panel->SetActive(true);
  icons->setGunID(7);  // no such icon: all hidden, with a line in the log
  panel->SetActive(false);
  for (const auto& icon : icons->allImages) EXPECT_FALSE(icon->activeSelf());
}

TEST_F(WeaponsTest, TheChosenGunGoesInTheHandsAndTheAimIsLetGo) {
  GameObject* character = GameObject::Create("Character");
  auto* items = character->AddComponent<character::ItemManager>();
  auto* shooter = character->AddComponent<character::ShooterManager>();
  auto* guns = character->AddComponent<shootingItemManager>();
  guns->_itemManager = items;
  for (const char* name : {"Pistol", "Rifle"}) {
    GameObject* model = GameObject::Create(name, character);
    model->SetActive(false);
    guns->itemListData.push_back({.name = name, .model = model});
  }
  // The second call comes without an unEquip between them, so equipGun itself has to put the first
  // gun away.
  guns->equipGun(0);
  guns->equipGun(1);
  ASSERT_NE(items->currentItem(0), nullptr);
  EXPECT_EQ(items->currentItem(0)->name, "Rifle");
  EXPECT_TRUE(items->lastEquipAnimated());
  EXPECT_FALSE(guns->itemListData[0].model->activeSelf()) << "the pistol was put away";
  EXPECT_TRUE(guns->itemListData[1].model->activeSelf());

  guns->unEquip();
  EXPECT_EQ(items->currentItem(0), nullptr);
  EXPECT_FALSE(guns->itemListData[1].model->activeSelf());
  guns->equipGun(5);  // no such gun: the hands stay empty
  EXPECT_EQ(items->currentItem(0), nullptr);

  auto* aim = character->AddComponent<AimController>();
  aim->shooterManager = shooter;
  shooter->alwaysAiming = true;
  aim->AimFalse();
  EXPECT_FALSE(shooter->alwaysAiming);
}

}  // namespace
