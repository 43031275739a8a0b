#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/character/AICharacter.h"
#include "platform/character/Items.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Vector.h"
#include "platform/ui/UI.h"

// The zone spawner: keeps an area populated with AI characters or item pick-ups, placed on
// hand-set points or in a square around itself, made new or revived from a fixed pool, refilled
// continuously or in waves after a visible countdown, depending on where the player is.

enum class vPositionType { Manual = 0, Automatic = 1, MultipleZones = 2, TerrainBiome = 3 };
enum class vGenerationSystem { Object_Pooling_Beta = 0, Instantiate_All_Objects_Stable = 1 };
enum class vTypeSpawner { FSM_AI = 0, Vantor_Item = 1 };
enum class vSpawnerType { ContinuousSpawner = 0, WavesSpawner = 1 };

// A template (or, in the spawned list, a live object) with its drop rate.
struct vFsmAI {
  engine::Ref<engine::GameObject> AIPrefab;
  float dropRate = 0;
};

struct vLootType {
  character::LootItem item;
  int min = 1;
  int max = 1;
  float dropRate = 1;
};

using vListeners = std::vector<std::function<void()>>;

class vObjectPooling;

class vSpawnerSettings : public engine::Component {
 public:
  static constexpr float kBodySeconds = 5;  // a dead body lies this long before it goes

  vGenerationSystem UsePoolingsystem = vGenerationSystem::Instantiate_All_Objects_Stable;
  vTypeSpawner SpawnType = vTypeSpawner::FSM_AI;
  vPositionType SpawnPosition = vPositionType::Manual;
  vSpawnerType TypeSpawn = vSpawnerType::ContinuousSpawner;
  std::vector<vFsmAI> AIPrefab;
  float AIDetectPlayerRadius = 80;
  bool DisableAIOnRadiusDetection = true;
  bool GenerateAIOnRadiusAreaSpawner = false;
  int MaxSpawn = 1;
  bool KeepMaxSpawn = false;
  bool RandomMaxSpawner = false;
  int minutes = 1;
  int seconds = 0;
  bool TimeToFirtSpawn = false;
  int SecondsFistSpawn = 100;  // frames
  int WavesSpawnerAmount = 1;
  engine::Ref<ui::Text> TextTime;
  engine::Ref<ui::Text> TextWave;
  std::vector<engine::Ref<engine::GameObject>> TransfornManualPositionSpawn;
  float AutomaticPositionSpawnRadius = 50;
  engine::Ref<character::WaypointArea> WaypointArea;
  std::vector<vFsmAI> PoolingSpawnedList;
  int spawned = 0;
  bool PlayerInArea = false;
  float PlayerDist = 0;
  float DistplayertoRespanw = 0;
  int ControlWave = 0;
  vListeners onSpawn, onWaveStart, onWaveEnd, onPlayerEnterRadiusAreaSpawner,
      onPlayerExitRadiusAreaSpawner, onCreate;
  float SecondsToRespawn = 10;  // frames
  float respawnTime = 0;
  bool ObjectDestroyed = false;
  int ControlUpdate = 1;
  bool InitGame = false;
  bool Eject1 = true;
  int m = 0;
  int s = 0;
  math::Vector3 startingPosition;
  int objectsToCreate = 0;
  math::Vector3 objectPosition;
  int indexOfDestination = 0;
  bool EnableLootsystem = false;
  std::vector<vLootType> table;
  engine::Ref<engine::GameObject> collectionObject;
  std::string TagPlayer = "Player";
  bool DestroySpawnedObject = false;

  vFsmAI PickLootDropFSMAIPrefabs() const;
  vFsmAI PickLootDropFSMPooling() const;
  vLootType PickLootDropTable() const;

  // The player object found by `TagPlayer`, kept while it lives; null (with one log line per
  // change) when the scene has none.
  engine::GameObject* player();
  static void Fire(const vListeners& listeners);

  void Start() override;
  void Update() override;

 private:
  friend class vManualPosition;
  bool setUpSound() const;
  void CreatePool();
  void GetPooledObject();
  void NewPosition();
  void RemoveDeadPooling();
  void trackPlayer();
  void refillCheck();
  void startRules();
  void startTimer();
  void UpdateTimer();
  void WriteTimer(int minutes, int seconds);
  void spawnObjects();
  void announceWave();
  engine::GameObject* makeCopy();
  void revivePooled();
  int passSize() const;

  engine::Ref<engine::GameObject> player_;
  bool playerMissingLogged_ = false;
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
// away five seconds later.
class vObjectPooling : public engine::Component {
 public:
  bool onDeadAI = false;
  engine::Ref<vSpawnerSettings> AISpawner;
  float Health = 0;
  engine::Ref<engine::GameObject> Pool;

  void EnableAI(bool enable);
  void OnDead();
  void DesactivateItem();
  void SpawnLoot(engine::GameObject& deadObject);

  void Start() override;
  void Update() override;

 private:
  engine::Sequence putBodyAway();
};
