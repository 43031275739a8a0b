#include <string>

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Minimap.h"
#include "platform/render/Renderer.h"
#include "world/Pedestrians.h"
#include "world/PoliceStars.h"
#include "world/WorldObjects.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

constexpr int kPooledWalkers = 24;
// Metres from the camera a pooled walker is kept: every spawn point is within it from the start
// and the centre, so walkers are recycled only when the player goes elsewhere.
constexpr float kWalkerRadius = 100;
constexpr int kAiCharacters = 8;
constexpr int kCrowd = 4;

// Where the crowd stands: the square north-west of the centre, off the roads the tour drives.
constexpr Vector3 kSquare{-60, 0, 90};

// A person's body: a trigger capsule a car's body passes through, and what a camera draws.
GameObject* Person(const std::string& name) {
  GameObject* person = GameObject::CreateTemplate(name);
  person->tag = "Human";
  auto* capsule = person->AddComponent<physics::CapsuleCollider>();
  capsule->setTrigger(true);
  capsule->setRadius(0.35f);
  capsule->setHeight(1.8f);
  capsule->setCenter({0, 0.9f, 0});
  person->AddComponent<render::Renderer>();
  return person;
}

// The pooled walkers: bodiless figures on a loop of pavement around the centre's crossroads
// (its corners are their waypoints; the loop holds no building, so a walker that cuts across it
// crosses only streets), kept around whichever camera draws.
void PooledWalkers(City& city, GameObject* cameraAnchor) {
  GameObject* walker = GameObject::CreateTemplate("Walker");
  walker->AddComponent<render::Renderer>();
  walker->AddComponent<Civilian>()->walkSpeed = 1.3f;
  engine::Batch batch;
  auto* population = Node("Population", city.civilians)->AddComponent<PopulationManager>();
  population->cameraTransform = cameraAnchor;
  population->entityPrefab = walker;
  population->spawnPoints = {{-13, 0, -60}, {-13, 0, 0},  {-13, 0, 60}, {13, 0, 60},
                             {13, 0, 0},    {13, 0, -60}, {0, 0, -60}};
  population->despawnRadius = kWalkerRadius;
  population->maxEntities = kPooledWalkers;
}

// AI characters on the navigation mesh anywhere within 200 m of the centre, under a cap of 8,
// removed when far from the player's camera and unseen. They die when run over but call no one.
void AiCharacters(City& city, render::Camera* playerView) {
  GameObject* pedestrian = Person("Pedestrian");
  pedestrian->AddComponent<character::NavAgent>()->speed = 1.4f;
  pedestrian->AddComponent<character::Health>();
  auto* checker = pedestrian->AddComponent<OutOfRangeChecker>();
  checker->myRoot = pedestrian;
  checker->myBody = pedestrian->GetComponent<render::Renderer>();
  engine::Batch batch;
  GameObject* holder = Node("AiCharacters", city.civilians);
  auto* budget = holder->AddComponent<NewObjectPool>();
  budget->maxHumans = kAiCharacters;
  budget->playerCamera = playerView;
  if (city.carCamera) budget->vehicleCamera = city.carCamera->GetComponent<render::Camera>();
  budget->humansPrefabs = {pedestrian};
  holder->AddComponent<CreateNpc>()->AICScript = budget;
}

// The crowd at the square: four bystanders who call the police when run over, one star each.
void Crowd(City& city) {
  std::vector<engine::Ref<GameObject>> kinds;
  for (const char* name : {"Bystander", "Shopper"}) {
    GameObject* person = Person(name);
    auto* caller = person->AddComponent<PoliceCaller>();
    caller->particle = city.rewardPopUp;
    person->AddComponent<character::Health>()->onDeath = Call(caller, &PoliceCaller::IsDead);
    kinds.emplace_back(person);
  }
  GameObject* square = Point("CrowdSquare", kSquare, city.civilians);
  engine::Batch batch;
  auto* spawner = square->AddComponent<CivilianSpawner>();
  spawner->civilianPrefabs = kinds;
  spawner->maxCivilians = kCrowd;
  // The way there from the centre, clear of the offices, and a point past the crowd.
  Point("SquareRoad", {-8, 0, 75}, city.root);
  Point("CrowdSquareFar", {-75, 0, 107}, city.root);
}

// Street lamps lined up along the west pavement, and two posters by the start that show while
// seen (once looked away from, they are gone for the visit).
void StreetObjects(City& city) {
  GameObject* lamp = GameObject::CreateTemplate("StreetLamp");
  lamp->AddComponent<render::Renderer>();
  auto* placer = Node("StreetLamps", city.root)->AddComponent<ObjectPlacer>();
  placer->objectPrefab = lamp;
  placer->roadStart = {-15, 0, -60};
  placer->roadEnd = {-15, 0, 60};
  placer->interval = 10;
  placer->PlaceObjects();
  for (Vector3 at : {Vector3{-10, 1, -8}, Vector3{-2, 1, -8}}) {
    GameObject* poster = Point("Poster", at, city.root);
    poster->AddComponent<render::Renderer>();
    poster->AddComponent<ActivateInCameraView>();
  }
}

// Per-layer cull distances on both player cameras, and the minimap's switch to a map camera
// over the car while the car controls are up.
void Cameras(City& city) {
  for (GameObject* camera : {city.footCamera, city.carCamera}) {
    if (camera && camera->GetComponent<render::Camera>()) camera->AddComponent<CullDistance>();
  }
  if (!city.carControls || !city.carCamera) return;
  engine::Transform* shown = city.hud->transform().Find("Minimap");
  GameObject* holder = shown ? &shown->gameObject() : Node("Minimap", city.hud);
  auto* map = holder->AddComponent<render::MinimapRenderer>();
  GameObject* overhead = Node("MapCarCamera", city.carCamera);
  overhead->transform().setLocalPosition({0, 80, 0});
  overhead->transform().setEulerAngles({90, 0, 0});
  auto* mapCamera = overhead->AddComponent<render::Camera>();
  mapCamera->farClipPlane = 90;  // the ground under the car, nothing farther
  mapCamera->setEnabled(false);
  engine::Batch batch;
  auto* sw = Node("MapSwitch", city.carControls)->AddComponent<spawnerPos>();
  sw->IsCamCar = true;
  sw->_Cam = mapCamera;
  sw->_CamProvider = map;
  sw->ISCamEn = mapCamera;
  sw->FirstDis = city.player ? city.player->GetComponent<render::MinimapItem>() : nullptr;
  sw->SecondEnb = city.carCamera->GetComponent<render::MinimapItem>();
}

}  // namespace

// The people in the streets: 24 pooled walkers around the camera, 8 AI characters on the
// navigation mesh, a crowd of 4 callers at the square; with them the street lamps, the seen-only
// posters, the cameras' cull distances and the minimap switch. Built last, so the navigation
// mesh covers every static collider of the city.
void Pedestrians(City& city) {
  if (!city.civilians) city.civilians = Node("Civilians", city.root);
  GameObject* anchor = Node("CameraAnchor");
  anchor->AddComponent<render::MainCameraAnchor>();
  city.cameraAnchor = anchor;
  // Marks where the player looks from for the removal test; draws nothing itself.
  auto* playerView = anchor->AddComponent<render::Camera>();
  playerView->setEnabled(false);

  PooledWalkers(city, anchor);
  Crowd(city);
  AiCharacters(city, playerView);
  StreetObjects(city);
  Cameras(city);

  auto* surface = Node("Navigation", city.root)->AddComponent<character::NavMeshSurface>();
  // Metre cells: the city's gaps are metres wide, and finer cells would cost a scene load four
  // times the build time (see bench/README.md).
  surface->cellSize = 1;
  surface->Build();
}

}  // namespace content
