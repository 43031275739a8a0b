#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/character/AICharacter.h"
#include "platform/character/Items.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/physics/Terrain.h"
#include "platform/ui/UI.h"

// The zone spawner: keeps an area populated with AI characters or item pick-ups, placed on
// hand-set points, in a square around itself, on terrain sites or in several zones of their
// own, made new or revived from a fixed pool, refilled continuously or in waves after a visible
// countdown, depending on where the player is.

enum class vPositionType { Manual = 0, Automatic = 1, MultipleZones = 2, TerrainBiome = 3 };
enum class vGenerationSystem { Object_Pooling_Beta = 0, Instantiate_All_Objects_Stable = 1 };
enum class vTypeSpawner { FSM_AI = 0, Vantor_Item = 1 };
enum class vSpawnerType { ContinuousSpawner = 0, WavesSpawner = 1 };
enum class vPlacingSetting {
  UseMinimumThresholdOnly = 0,
  UseMaximumThresholdOnly = 1,
  UseAllMapHeight = 2
};

// A template (or, in the spawned lists, a live object) with its drop rate.
struct vFsmAI {
  engine::Ref<engine::GameObject> AIPrefab;
  float dropRate = 0;
};

struct vLootType {
  character::ItemDefinition item;
  int min = 1;
  int max = 1;
  float dropRate = 1;
};

struct vSpanerZone {
  std::string NameArea;
  engine::Ref<engine::GameObject> TransfornZonePositionSpawn;
  float ZoneRadius = 15;
  bool UseDifferentMaxSpawn = false;
  int ZoneMaxSpawn = 1;
};

using vListeners = std::vector<std::function<void()>>;

class vObjectPooling;
class vSpawnerSettings;

// One spawn cycle: a live count, a spawned list, player tracking and the countdown that leads
// to the next spawn pass. A spawner runs one; in the several-zones mode each zone runs its own
// with the owner's templates, loot and events.
class vSpawnCycle : public engine::Component {
 public:
  vGenerationSystem UsePoolingsystem = vGenerationSystem::Instantiate_All_Objects_Stable;
  vTypeSpawner SpawnType = vTypeSpawner::FSM_AI;
  float AIDetectPlayerRadius = 80;
  bool DisableAIOnRadiusDetection = true;
  bool GenerateAIOnRadiusAreaSpawner = false;
  int MaxSpawn = 1;
  bool RandomMaxSpawner = false;
  int minutes = 1;
  int seconds = 0;
  bool TimeToFirtSpawn = false;
  int SecondsFistSpawn = 100;  // frames
  float AutomaticPositionSpawnRadius = 50;
  std::string TagPlayer = "Player";
  int spawned = 0;
  bool PlayerInArea = false;
  float PlayerDist = 0;
  float DistplayertoRespanw = 0;
  float SecondsToRespawn = 10;  // frames
  float respawnTime = 0;
  bool ObjectDestroyed = false;
  int ControlUpdate = 1;
  bool InitGame = false;
  int m = 0;
  int s = 0;
  math::Vector3 startingPosition;
  int objectsToCreate = 0;
  math::Vector3 objectPosition;

  vFsmAI PickLootDropFSMAIPrefabs();
  vFsmAI PickLootDropFSMPooling();
  vLootType PickLootDropTable();

  // Where the templates, loot and events come from: the spawner itself, or a zone's owner.
  virtual vSpawnerSettings& owner() = 0;
  virtual std::vector<vFsmAI>& spawnedList() = 0;
  // The player object found by `TagPlayer`, kept while it lives; null (with one log line per
  // change) when the scene has none.
  engine::GameObject* player();
  static void Fire(const vListeners& listeners);

 protected:
  virtual void NewPosition() = 0;
  virtual vObjectPooling* addCompanion(engine::GameObject& object) = 0;
  // A spawn pass is over: back to idle and tell the owner's listeners.
  virtual void endPass() = 0;
  virtual void WriteTimer(int /*minutes*/, int /*seconds*/) {}

  void makePool();
  void GetPooledObject();
  void removeDead();
  void showOrHide(engine::GameObject& you);
  // Follows the player in and out of `AIDetectPlayerRadius` around `centre`; `reversed` fires
  // the enter event on leaving and the exit event on arriving, as points and zones do.
  void trackPlayer(math::Vector3 centre, bool reversed);
  void startRules();
  void startTimer();
  // Runs `UpdateTimer` once a second of scaled time while its chain runs; called every frame.
  void tickTimer();
  void UpdateTimer();
  void spawnObjects();

 private:
  engine::GameObject* makeCopy();
  void revivePooled();

  engine::Ref<engine::GameObject> player_;
  bool playerMissingLogged_ = false;
  float nextTick_ = -1;  // scaled time of the next countdown tick; below 0: none due
};

class vSpawnerSettings : public vSpawnCycle {
 public:
  static constexpr float kBodySeconds = 5;  // a dead body lies this long before it goes

  vPositionType SpawnPosition = vPositionType::Manual;
  vSpawnerType TypeSpawn = vSpawnerType::ContinuousSpawner;
  std::vector<vFsmAI> AIPrefab;
  bool KeepMaxSpawn = false;
  int WavesSpawnerAmount = 1;
  engine::Ref<ui::Text> TextTime;
  engine::Ref<ui::Text> TextWave;
  std::vector<engine::Ref<engine::GameObject>> TransfornManualPositionSpawn;
  std::vector<vSpanerZone> ZoneToSpawn;
  engine::Ref<character::WaypointArea> WaypointArea;
  std::vector<vFsmAI> PoolingSpawnedList;
  int ControlWave = 0;
  vListeners onSpawn, onWaveStart, onWaveEnd, onPlayerEnterRadiusAreaSpawner,
      onPlayerExitRadiusAreaSpawner, onCreate;
  bool Eject1 = true;
  int indexOfDestination = 0;
  math::Vector3 treeSite;
  float objectPositionTerrain = 0;
  engine::Ref<physics::Terrain> TerrainData;
  std::vector<math::Vector3> possibleTreeSites;
  vPlacingSetting placing = vPlacingSetting::UseMinimumThresholdOnly;
  float AttitudeToStartPlacing = 0;
  float AttitudeToStopPlacing = 0;
  bool EnableLootsystem = false;
  std::vector<vLootType> table;
  engine::Ref<engine::GameObject> collectionObject;
  bool DestroySpawnedObject = false;

  vSpawnerSettings& owner() override { return *this; }
  std::vector<vFsmAI>& spawnedList() override { return PoolingSpawnedList; }
  // Pooled bodies are hidden, never destroyed: a destroyed one could not be revived.
  bool destroysBodies() const;

  void Start() override;
  void Update() override;

 private:
  friend class vManualPosition;
  bool setUpSound() const;
  void setUpZones();
  void CreatePool();
  void NewPosition() override;
  void terrainPosition();
  vObjectPooling* addCompanion(engine::GameObject& object) override;
  void endPass() override;
  void WriteTimer(int minutes, int seconds) override;
  void RemoveDeadPooling();
  void refillCheck();
  void terrainStartRule();
};

// One zone of a spawner in the several-zones mode: its own cycle around its centre.
class vZonePosition : public vSpawnCycle {
 public:
  engine::Ref<vSpawnerSettings> AISpawner;
  engine::Ref<engine::GameObject> Pool;  // the owner's object, kept for reference
  std::vector<vFsmAI> PoolingSpawnedListZone;

  vSpawnerSettings& owner() override { return *AISpawner; }
  std::vector<vFsmAI>& spawnedList() override { return PoolingSpawnedListZone; }
  // Takes the owner's settings and `zone`'s centre, radius and maximum, then makes the pool.
  void InitZone(const vSpanerZone& zone);

  void Update() override;

 private:
  void NewPosition() override;
  vObjectPooling* addCompanion(engine::GameObject& object) override;
  void endPass() override;
  void RemoveDeadPooling();
};

// Added at start to each hand-placed point of a `Manual` spawner: tracks the player around it.
// The enter event fires when the player leaves the point's radius and the exit event when the
// player arrives, which the scene's listeners are wired for.
class vManualPosition : public engine::Component {
 public:
  engine::Ref<vSpawnerSettings> AISpawner;
  bool PlayerInArea = false;
  float PlayerDist = 0;
  float AIDetectPlayerRadius = 50;
  std::string TagPlayer = "Player";

  void Update() override;
};

// Groups spawners for the scene editor; nothing at run time.
class vFsmAISpawner : public engine::Component {
 public:
  std::vector<engine::Ref<vSpawnerSettings>> ClickHereSpawnerSettingsList;
};

// On every object a spawner makes: watches for its death or use, drops loot, and puts the body
// away five seconds later. `AISpawner` is the cycle that made it: the spawner or one of its
// zones.
class vObjectPooling : public engine::Component {
 public:
  bool onDeadAI = false;
  engine::Ref<vSpawnCycle> AISpawner;
  float Health = 0;
  engine::Ref<engine::GameObject> Pool;

  void EnableAI(bool enable);
  void OnDead();
  void DesactivateItem();
  void SpawnLoot(engine::GameObject& deadObject);

  void Start() override;
  void Update() override;

 private:
  void putBodyAway();

  float bodyDue_ = -1;  // scaled time the dead body is put away; below 0: none due
};

// The companion of an object a zone made.
class vObjectPoolingZone : public vObjectPooling {};
