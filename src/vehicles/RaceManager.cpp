/*
 * Runs a race from spawning the chosen car to paying out its coins, and puts a player who enters
 * an out-of-bounds trigger back at the start. Awake sets the global clock and sound, Start reads
 * the saved choices and spawns the car, and FinishRace settles the score of that same car.
 * Spawning, finishing and pausing are passed on as events. The spawn and the out-of-bounds return
 * share the first entry of spawnPoints.
 */
#include "vehicles/RaceManager.h"

#include <string>

#include "gameplay/Collaborators.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"
#include "shell/SceneFlow.h"
#include "shell/SettingsAssets.h"
#include "vehicles/DriftScoring.h"

using store::Prefs;

// ---- VL_GameplayManager ----

void VL_GameplayManager::Awake() {
  engine::Time::setTimeScale(VL_Settings::Instance()->timeScale);
  // Pause can leave the listener paused, and Quit and Restart put back only the time scale, so a
  // new race lifts the pause here.
  audio::AudioListener::setPause(false);
}

void VL_GameplayManager::Start() {
  hooks::WithHandler("Show_SmallBanner1", [](Handler& h) { h.Show_SmallBanner1(); });
  hooks::WithHandler("Show_SmallBanner2", [](Handler& h) { h.Show_SmallBanner2(); });
  // Must be read before spawnPlayer, which picks the car by it.
  selectedPlayerCarIndex = Prefs::GetInt("SelectedPlayerCarIndex", 0);
  audio::AudioListener::setVolume(Prefs::GetFloat("MasterVolume", 1));
  spawnPlayer();
}

// A stored index the catalogue does not have (an older save, a removed car) falls back to the
// first car rather than reading past the list.
void VL_GameplayManager::spawnPlayer() {
  if (!spawnSelectedCar) return;
  if (spawnPoints.empty() || !spawnPoints[0]) {
    engine::Debug::LogError("the race manager has no start to spawn the car at");
    return;
  }
  VL_PlayerCars* catalogue = VL_PlayerCars::instance();
  if (!catalogue || catalogue->playerCars.empty()) {
    engine::Debug::LogError("the race manager has no car catalogue to spawn the car from");
    return;
  }
  auto index = static_cast<std::size_t>(selectedPlayerCarIndex);
  // A stored -1 becomes a huge unsigned index in the cast, and either test catches it. Entry 0
  // exists here, since an empty catalogue has already returned.
  if (selectedPlayerCarIndex < 0 || index >= catalogue->playerCars.size()) {
    engine::Debug::LogWarning("no car " + std::to_string(selectedPlayerCarIndex) +
                              " in the catalogue; spawning the first");
    index = 0;
  }
  const engine::GameObject* carTemplate = catalogue->playerCars[index].car.get();
  if (!carTemplate) return;
  const engine::Transform& start = spawnPoints[0]->transform();
  const bool driven = !spawnParked;
  currentPlayerCar = vehicle::VehicleSpawner::SpawnVehicle(
      *carTemplate, start.position(), start.rotation(), driven, driven, driven);
  auto* scorer = currentPlayerCar ? currentPlayerCar->GetComponent<VL_PlayerManager>() : nullptr;
  // A car without a scorer still spawns, but no event is raised for it.
  if (scorer) OnPlayerSpawned(*scorer);
}

void VL_GameplayManager::FinishRace() {
  engine::Debug::Log("Race Completed");
  if (!currentPlayerCar) return;
  currentPlayerCar->canControl = false;
  auto* scorer = currentPlayerCar->GetComponent<VL_PlayerManager>();
  if (!scorer) return;
  scorer->canScore = false;
  // The subtotal includes the drift still running, so that pays without being banked first. The
  // cast drops the fraction: 120.5 banked plus 30.75 running pays 151.
  VL_API::AddCurrency(static_cast<int>(scorer->SubTotalCoins()));
  OnRaceFinished(*scorer);
}

void VL_GameplayManager::Pause() {
  engine::Debug::Log("Paused");
  paused_ = !paused_;
  // Only offline does pausing stop the clock, the sound and the mission countdown; otherwise just
  // the event goes out.
  if (offlineMode) {
    engine::Time::setTimeScale(paused_ ? 0 : VL_Settings::Instance()->timeScale);
    audio::AudioListener::setPause(paused_);
    if (auto* countdown = engine::Find<MissionCountdown>()) countdown->holdCountdown(paused_);
  }
  OnRacePaused(paused_);
}

// Leaving while paused or slowed would stall or rush the loading screen.
void VL_GameplayManager::Quit() {
  engine::Time::setTimeScale(1);
  LoadThroughLoadingScene("MainMenu");
}

void VL_GameplayManager::Restart() {
  engine::Time::setTimeScale(1);
  LoadThroughLoadingScene("Gameplay_1");
}

void VL_GameplayManager::resume() { engine::Time::setTimeScale(1); }

// ---- VL_CheckOutOfBounds ----

namespace {

// The walking character is tagged "Player"; the car the player drives is known to the vehicle
// registry instead, so its tag can stay what the water and hazards expect.
bool isPlayer(engine::GameObject& root) {
  if (root.CompareTag("Player")) return true;
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  // Objects are compared by address, so the car matches only if its controller sits on the root of
  // its hierarchy.
  return registry && registry->activePlayerVehicle &&
         &registry->activePlayerVehicle->gameObject() == &root;
}

}  // namespace

void VL_CheckOutOfBounds::OnTriggerEnter(physics::Collider& other) {
  // The collider may belong to a child part, so the whole hierarchy is identified and moved by its
  // root.
  engine::GameObject& root = other.transform().root().gameObject();
  VL_GameplayManager* race = VL_GameplayManager::Instance();
  if (!reposition || !isPlayer(root) || !race || race->spawnPoints.empty() ||
      !race->spawnPoints[0]) {
    return;
  }
  // Without this the body would carry its speed into the start position. A player without a
  // Rigidbody is simply moved.
  if (auto* body = root.GetComponent<physics::Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
  const engine::Transform& start = race->spawnPoints[0]->transform();
  root.transform().setPosition(start.position());
  root.transform().setRotation(start.rotation());
}

// ---- VL_Prop ----

void VL_Prop::Start() {
  // A sleeping body stays put and costs little to simulate until a contact or force wakes it.
  if (auto* body = GetComponent<physics::Rigidbody>()) body->Sleep();
}
