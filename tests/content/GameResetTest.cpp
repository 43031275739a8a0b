/*
 * Plays one game far enough to fill the engine's static state, resets the engine, and checks that
 * the layer names and the event subscribers are gone. Such state belongs to the process and not to
 * a scene, so without the reset it would reach the next game and call into objects of the last
 * one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "content/Content.h"
#include "gameplay/CarAids.h"
#include "platform/engine/Layers.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "support/ShellFixture.h"
#include "vehicles/DriftScoring.h"
#include "vehicles/RaceManager.h"

namespace {

class GameResetTest : public testing_support::ShellFixture {};

// Pairs an event's name, printed on failure, with a way to read its count. The count is a function
// because the events differ in type and cannot share one pointer.
struct EventCase {
  const char* event;
  std::function<std::size_t()> subscribers;
};

// A game in the city names its layers and fills the static events; the next game starts without
// any of it.
TEST_F(GameResetTest, ASecondGameStartsWithoutTheFirstGamesLayersOrSubscribers) {
  content::RegisterGameContent();
  engine::SceneManager::LoadScene("Gameplay_1");
  runFor(7);  // the countdown
  // Without these two checks the -1 expected after the reset would also pass for a layer that was
  // never named.
  ASSERT_GE(engine::LayerMask::NameToLayer("Traffic"), 0);
  ASSERT_GE(engine::LayerMask::NameToLayer("VL_DriftAssister"), 0);

  engine::Engine::get().Reset();

  EXPECT_EQ(engine::LayerMask::NameToLayer("Traffic"), -1);
  EXPECT_EQ(engine::LayerMask::NameToLayer("VL_DriftAssister"), -1);
  // The table is built after the reset, and each count is read only when the loop below calls it.
  // A new static event needs its own row here to be covered.
  const EventCase events[] = {
      {"sceneLoaded", [] { return engine::SceneManager::sceneLoaded.subscriberCount(); }},
      {"OnVehicleChanged",
       [] { return vehicle::VehicleEvents::OnVehicleChanged.subscriberCount(); }},
      {"OnUISpawned", [] { return vehicle::VehicleEvents::OnUISpawned.subscriberCount(); }},
      {"OnUIDestroyed", [] { return vehicle::VehicleEvents::OnUIDestroyed.subscriberCount(); }},
      {"OnBehaviorChanged",
       [] { return vehicle::CarController::OnBehaviorChanged.subscriberCount(); }},
      {"allCashUpdate", [] { return HX_SaveData::allCashUpdate.subscriberCount(); }},
      {"allGemsUpdate", [] { return HX_SaveData::allGemsUpdate.subscriberCount(); }},
      {"OnNearMiss", [] { return NearMissDetector::OnNearMiss.subscriberCount(); }},
      {"OnPlayerSpawned", [] { return VL_GameplayManager::OnPlayerSpawned.subscriberCount(); }},
      {"OnRaceFinished", [] { return VL_GameplayManager::OnRaceFinished.subscriberCount(); }},
      {"OnRacePaused", [] { return VL_GameplayManager::OnRacePaused.subscriberCount(); }},
      {"OnRaceStarted", [] { return VL_GameplayManager::OnRaceStarted.subscriberCount(); }},
      {"OnDriftScoreAchieved",
       [] { return VL_PlayerManager::OnDriftScoreAchieved.subscriberCount(); }},
  };
  for (const EventCase& e : events) EXPECT_EQ(e.subscribers(), 0u) << e.event;
}

}  // namespace
