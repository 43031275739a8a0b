/*
 * Checks that a car's damage survives the trip into one JSON string in the preference store and
 * back onto a car. The cases store a record either by saving a small car or by writing text under
 * the key, then load it and compare vertices, wheels and light flags. The raw calls finish before
 * they return; the background ones show their effect only after frames have been stepped. Failed
 * loads are judged by the log and by the car staying as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "support/VehicleFixture.h"
#include "vehicles/DamageData.h"

using engine::Debug;
using engine::GameObject;
using store::Prefs;

namespace {

struct Car {
  vehicle::CarController* controller;
  vehicle::Damage* damage;
};

// A car with one two-vertex mesh, one wheel and `lights` lights.
Car makeCar(int lights = 2) {
  engine::Batch batch;
  GameObject* root = GameObject::Create("RaceCar");
  auto* damage = GameObject::Create("Damage", root)->AddComponent<vehicle::Damage>();
  damage->originalMeshData = {{{{0, 0, 0}, {1, 2, 3}}}};
  damage->damagedMeshData = {{{{0, 0, 0}, {1, 1.5f, 3}}}};
  damage->originalWheelData = {{{1, 0, 2}, {0, 0, 0, 1}}};
  // The rotation is not of unit length (0.25 + 0.25 = 0.5), so a y of 0.5 after a load shows that
  // it travels as given; normalised it would be about 0.71.
  damage->damagedWheelData = {{{1, 0.1f, 2}, {0, 0.5f, 0, 0.5f}}};
  damage->lights.resize(lights);
  auto* car = root->AddComponent<vehicle::CarController>();
  car->setEnabled(false);
  return {car, damage};
}

class DamageDataTest : public testing_support::VehicleFixture {};

TEST_F(DamageDataTest, TheRecordKeepsItsKeysInOrder) {
  vehicle::DamageRecord record{{{{{1, 2, 3}}}}, {}, {{{4, 5, 6}, {0, 0, 0, 1}}}, {}, {true, false}};
  // The whole text is compared, so key order, the absence of spaces and the form of numbers (1
  // written as 1.0) all count. An empty list is still written as [], because the loader refuses a
  // record that lacks a key.
  EXPECT_EQ(MOTX_DamageData::ToJson(record),
            R"({"originalMeshData":[{"meshVerts":[{"x":1.0,"y":2.0,"z":3.0}]}],)"
            R"("damagedMeshData":[],)"
            R"("originalWheelData":[{"wheelPosition":{"x":4.0,"y":5.0,"z":6.0},)"
            R"("wheelRotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0}}],)"
            R"("damagedWheelData":[],"lightData":[true,false]})");
}

TEST_F(DamageDataTest, ASavedCarLoadsBackOntoAnotherCar) {
  Car saved = makeCar();
  saved.damage->lights[1].broken = true;
  // The name given here picks the key, Hatch_DamageData, while the log line names the car's own
  // object, RaceCar.
  MOTX_DamageData::SaveDamageRaw(*saved.controller, "Hatch");
  EXPECT_TRUE(Debug::contains("Damage Saved For RaceCar"));

  Car fresh = makeCar();
  // A new car from the helper already has the dented vertices, so they are put back to the
  // original ones; otherwise the comparison below would hold without a load.
  fresh.damage->damagedMeshData = fresh.damage->originalMeshData;
  MOTX_DamageData::LoadDamageRaw(*fresh.controller, "Hatch");
  EXPECT_EQ(fresh.damage->damagedMeshData[0].meshVerts, saved.damage->damagedMeshData[0].meshVerts);
  EXPECT_EQ(fresh.damage->damagedWheelData[0].wheelRotation.y, 0.5f);
  EXPECT_FALSE(fresh.damage->lights[0].broken);
  EXPECT_TRUE(fresh.damage->lights[1].broken);
  EXPECT_TRUE(fresh.damage->deformed);
  EXPECT_FALSE(fresh.damage->deformingNow);
  EXPECT_TRUE(Debug::contains("Damage data loaded on vehicle named: RaceCar"));
}

TEST_F(DamageDataTest, AShorterLightListChangesOnlyTheLightsItNames) {
  Car car = makeCar(3);
  // Broken beforehand and not named by the record, so a loader that cleared the remaining lights
  // would be caught.
  car.damage->lights[2].broken = true;
  vehicle::DamageRecord record{{}, {}, {}, {}, {true}};
  Prefs::SetString("Hatch_DamageData", MOTX_DamageData::ToJson(record));
  MOTX_DamageData::LoadDamageRaw(*car.controller, "Hatch");
  EXPECT_TRUE(car.damage->lights[0].broken);
  EXPECT_FALSE(car.damage->lights[1].broken);
  EXPECT_TRUE(car.damage->lights[2].broken);
}

TEST_F(DamageDataTest, ABadRecordIsLoggedOnceAndChangesNothing) {
  const std::string whole = MOTX_DamageData::ToJson({{}, {}, {}, {}, {false, true}});
  struct Case {
    const char* what;
    std::string stored;
    // Part of the expected log text. Where several keys are absent it names the first: the
    // missing-key case also lacks damagedWheelData and lightData, but originalWheelData is
    // reported.
    const char* reason;
  } cases[] = {
      {"truncated", whole.substr(0, whole.size() / 2), "malformed or truncated JSON"},
      {"not JSON", "damage!", "malformed or truncated JSON"},
      {"an array", "[1,2]", "has no \"originalMeshData\""},
      {"a missing key", R"({"originalMeshData":[],"damagedMeshData":[]})",
       "has no \"originalWheelData\""},
      {"a vertex without z",
       R"({"originalMeshData":[{"meshVerts":[{"x":1,"y":2}]}],"damagedMeshData":[],)"
       R"("originalWheelData":[],"damagedWheelData":[],"lightData":[]})",
       "has no \"z\""},
      {"a light as a number",
       R"({"originalMeshData":[],"damagedMeshData":[],"originalWheelData":[],)"
       R"("damagedWheelData":[],"lightData":[1]})",
       "not true or false"},
      {"more lights than the car", MOTX_DamageData::ToJson({{}, {}, {}, {}, {true, true, true}}),
       "lists 3 lights, the car has 2"},
  };
  for (const Case& c : cases) {
    engine::Engine::get().Reset();
    Car car = makeCar();
    // A copy, so that it keeps the old vertices even if the load were to overwrite the car's.
    const auto before = car.damage->damagedMeshData[0].meshVerts;
    Prefs::SetString("Hatch_DamageData", c.stored);
    // Counted after the car is built and the text stored, so that just the load's own line makes
    // up the difference of one.
    std::size_t logged = Debug::written();
    MOTX_DamageData::LoadDamageRaw(*car.controller, "Hatch");
    EXPECT_EQ(Debug::written(), logged + 1) << c.what;
    EXPECT_TRUE(Debug::contains(c.reason)) << c.what << ": " << Debug::history().back().text;
    EXPECT_EQ(car.damage->damagedMeshData[0].meshVerts, before) << c.what;
    EXPECT_FALSE(car.damage->lights[0].broken || car.damage->lights[1].broken) << c.what;
    EXPECT_FALSE(car.damage->deformingNow) << c.what;
    EXPECT_EQ(Prefs::GetString("Hatch_DamageData"), c.stored) << c.what;
  }
}

TEST_F(DamageDataTest, MissingPiecesAreLoggedAndChangeNothing) {
  GameObject* root = GameObject::Create("Bare");
  auto* bare = root->AddComponent<vehicle::CarController>();
  bare->setEnabled(false);
  MOTX_DamageData::SaveDamageRaw(*bare, "Bare");
  EXPECT_TRUE(Debug::contains("Damage component couldn't found on the vehicle named: Bare!"));
  EXPECT_FALSE(Prefs::HasKey("Bare_DamageData"));

  Car car = makeCar();
  MOTX_DamageData::LoadDamageRaw(*car.controller, "Nothing");
  EXPECT_TRUE(Debug::contains("Damage data couldn't found on the vehicle named: RaceCar!"));
  EXPECT_FALSE(car.damage->deformingNow);
}

// The store and the car are touched only by the continuation, which runs in a frame.
TEST_F(DamageDataTest, BackgroundSaveAndLoadFinishOnTheMainThread) {
  Car saved = makeCar();
  saved.damage->lights[0].broken = true;
  MOTX_DamageData::SaveDamage(*saved.controller, "Hatch");
  // Not a race with the background work: no frame has run since the call, so the continuation
  // cannot have written the key yet.
  EXPECT_FALSE(Prefs::HasKey("Hatch_DamageData"));
  ASSERT_TRUE(stepUntil([] { return Prefs::HasKey("Hatch_DamageData"); }, "the saved record"));

  Car fresh = makeCar();
  MOTX_DamageData::LoadDamage(*fresh.controller, "Hatch");
  EXPECT_FALSE(fresh.damage->lights[0].broken);
  ASSERT_TRUE(stepUntil([&] { return fresh.damage->lights[0].broken; }, "the loaded record"));
  EXPECT_TRUE(fresh.damage->deformed);
}

TEST_F(DamageDataTest, ABackgroundLoadForACarDestroyedMeanwhileIsDropped) {
  Car saved = makeCar();
  // Saved at once, so a record is there to load and the silence below comes from the car being
  // gone.
  MOTX_DamageData::SaveDamageRaw(*saved.controller, "Hatch");
  Car gone = makeCar();
  MOTX_DamageData::LoadDamage(*gone.controller, "Hatch");
  engine::Destroy(&gone.controller->gameObject());
  Debug::clearHistory();
  // Twenty frames give the background load time to finish and its continuation a chance to run.
  step(20);
  EXPECT_FALSE(Debug::contains("Damage data loaded"));
}

}  // namespace
