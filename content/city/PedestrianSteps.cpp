/*
 * Checks the people, street objects and cameras that the city content sets up, as named steps a
 * play script can run. The table at the end ties each step name to its argument kinds, a help text
 * and a handler. A handler looks up the live objects afresh on each run, compares them with the
 * arguments and returns true on success; on a mismatch it writes the reason into `failure` and
 * returns false. Placing and clearing a placer's row change the scene, while the expect steps only
 * read it.
 */
#include <string>
#include <vector>

#include "content/city/Pedestrians.h"
#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Minimap.h"
#include "world/Pedestrians.h"
#include "world/WorldObjects.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// Looks a component up by type and writes `failure` only when there is none, so a caller can
// simply return false on null.
template <class T>
T* found(std::string& failure, const char* what) {
  T* t = engine::Find<T>();
  if (!t) failure = std::string("this scene has no ") + what;
  return t;
}

// The pooled walkers shown now and those waiting in the pool. A shown walker beyond the
// population's radius must be one put out this frame, a step at most from its spawn point.
constexpr float kOneStep = 0.5f;
bool expectWalkers(Play&, const Args& a, std::string& failure) {
  auto* population = found<PopulationManager>(failure, "pooled population");
  if (!population || !population->cameraTransform) return false;
  const Vector3 camera = population->cameraTransform->transform().position();
  int live = 0;
  for (const Ref<GameObject>& slot : population->activeEntities) {
    // Empty or hidden slots neither count as out nor have their distance tested.
    if (!slot || !slot->activeInHierarchy()) continue;
    ++live;
    const Vector3 at = slot->transform().position();
    bool fresh = false;
    // Being close to any one spawn point is enough. With a radius of 100, a walker 120 m from the
    // camera passes at 0.3 m from a spawn point and fails at 0.5 m, since the comparison is
    // strict.
    for (Vector3 p : population->spawnPoints) fresh = fresh || Vector3::Distance(p, at) < kOneStep;
    if (Vector3::Distance(at, camera) > population->despawnRadius && !fresh) {
      failure = "a walker " + steps::Show(Vector3::Distance(at, camera)) +
                " m from the camera was not recycled";
      return false;
    }
  }
  const ObjectPool* pool = population->entityPool();
  // A population without a pool counts as having 0 waiting.
  const auto pooled = static_cast<std::int64_t>(pool ? pool->pooled() : 0);
  // The pool is compared only when a second argument is given: "24" accepts 24 walkers out with
  // any number pooled, "24 0" also needs the pool empty.
  if (live == a.integer(0) && (!a.has(1) || pooled == a.integer(1))) return true;
  failure = std::to_string(live) + " walkers are out and " + std::to_string(pooled) +
            " pooled, expected " + a.text(0) + (a.has(1) ? " and " + a.text(1) : "");
  return false;
}

// Whether `at` is on a pavement or a crossing (anywhere, in a scene that marks none).
bool onWalkArea(Vector3 at) {
  auto areas = engine::All<character::NavMeshArea>();
  if (areas.empty()) return true;
  for (const character::NavMeshArea* area : areas) {
    if (area->Contains(at)) return true;
  }
  return false;
}

// The AI characters' budget, each character standing on the navigation mesh, on a pavement or a
// crossing.
bool expectAiCharacters(Play&, const Args& a, std::string& failure) {
  auto* budget = found<NewObjectPool>(failure, "AI character budget");
  // Both lookups run before either is tested, so when both are missing the message names the
  // navigation mesh.
  auto* surface = found<character::NavMeshSurface>(failure, "navigation mesh");
  if (!budget || !surface) return false;
  for (OutOfRangeChecker* checker : engine::All<OutOfRangeChecker>()) {
    Vector3 on;
    const Vector3 at = checker->transform().position();
    // The character may be up to 0.5 m off the mesh. Only the yes or no is used; the pavement test
    // below takes the character's own position, not the sampled point.
    if (!surface->SamplePosition(at, 0.5f, on)) {
      failure = checker->gameObject().name + " at " + steps::Show(at.x) + ", " + steps::Show(at.z) +
                " is off the navigation mesh";
      return false;
    }
    if (!onWalkArea(at)) {
      failure = checker->gameObject().name + " at " + steps::Show(at.x) + ", " + steps::Show(at.z) +
                " stands on the road";
      return false;
    }
  }
  // Without a maximum the range closes to one value: "8" needs exactly 8, "3 8" accepts 3 to 8.
  // The number tested is the budget's own counter, not how many characters the loop above visited.
  const double least = a.number(0), most = a.number(1, least);
  if (budget->currentHumans >= least && budget->currentHumans <= most) return true;
  failure = std::to_string(budget->currentHumans) +
            " AI characters count against the cap, expected " + a.text(0) +
            (a.has(1) ? " to " + a.text(1) : "");
  return false;
}

// Of the crowd at the square, how many are still standing.
bool expectCrowd(Play&, const Args& a, std::string& failure) {
  CivilianSpawner* spawner = CivilianSpawner::Instance.get();
  if (!spawner) {
    failure = "this scene has no crowd";
    return false;
  }
  int standing = 0;
  for (const Ref<GameObject>& person : spawner->spawned) {
    // An emptied slot, or a person without health, counts as not standing.
    auto* health = person ? person->GetComponent<character::Health>() : nullptr;
    standing += health && !health->dead() ? 1 : 0;
  }
  if (standing == a.integer(0)) return true;
  failure = std::to_string(standing) + " of the crowd stand, expected " + a.text(0);
  return false;
}

// Compares the main camera's cull distance for one layer with the expected metres, within the
// steps' shared tolerance.
bool expectCull(Play&, const Args& a, std::string& failure) {
  render::Camera* camera = render::Camera::main();
  if (!camera) {
    failure = "no camera draws";
    return false;
  }
  const auto layer = a.integer(0);
  // Must come before the lookup below: the layer is used as an index there, and a negative one
  // would turn into a huge unsigned value.
  if (layer < 0 || layer >= 32) {
    failure = "layers go from 0 to 31";
    return false;
  }
  const float d = camera->layerCullDistances[static_cast<std::size_t>(layer)];
  if (std::abs(d - a.number(1)) <= steps::kTolerance) return true;
  failure = "the main camera draws layer " + a.text(0) + " to " + steps::Show(d) + " m, expected " +
            a.text(1);
  return false;
}

// Shared by the three placer steps: finds the object named by the first argument and its placer,
// and fills in `failure` if either is missing.
ObjectPlacer* placer(const Args& a, std::string& failure) {
  GameObject* o = GameObject::Find(a.text(0));
  auto* p = o ? o->GetComponent<ObjectPlacer>() : nullptr;
  if (!p) failure = "there is no shown object placer " + a.text(0);
  return p;
}

// Succeeds once the placer has been found and told to place; how many objects resulted is left to
// `expectPlaced`.
bool placeObjects(Play&, const Args& a, std::string& failure) {
  ObjectPlacer* p = placer(a, failure);
  if (p) p->PlaceObjects();
  return p;
}

bool clearObjects(Play&, const Args& a, std::string& failure) {
  ObjectPlacer* p = placer(a, failure);
  if (p) p->ClearObjects();
  return p;
}

// Counts the children of the placer's transform, so anything else parented there would count
// towards the row too.
bool expectPlaced(Play&, const Args& a, std::string& failure) {
  ObjectPlacer* p = placer(a, failure);
  if (!p) return false;
  const int count = p->transform().childCount();
  if (count == a.integer(1)) return true;
  failure = a.text(0) + " has " + std::to_string(count) + " objects, expected " + a.text(1);
  return false;
}

// Compares what the map shows with the view asked for; any text other than "car" is taken as on
// foot.
bool expectMinimap(Play&, const Args& a, std::string& failure) {
  auto* map = found<render::MinimapRenderer>(failure, "minimap");
  if (!map) return false;
  const bool car = a.text(0) == "car";
  spawnerPos* sw = spawnerPos::Instance.get();
  // The car view needs the switch present, active and its camera on the map. The switch sits under
  // the car controls, so hiding those makes this false even if the map still holds that camera,
  // and a scene without a switch passes as on foot.
  const bool showsCar = sw && sw->isActiveAndEnabled() && map->cameraToShow == sw->_Cam;
  if (showsCar == car) return true;
  failure = std::string("the minimap ") + (showsCar ? "shows" : "does not show") +
            " the car's map camera";
  return false;
}

}  // namespace

std::vector<steps::Step> PedestrianSteps() {
  // Handlers read arguments by position, so the order in each list must match the indexes used
  // above. A trailing true marks an argument that may be left out, which the handler must then
  // test for or give a default.
  return {
      {"expect-walkers",
       {{"OUT", Kind::Integer}, {"POOLED", Kind::Integer, true}},
       "OUT pooled walkers are out, none left beyond the population's radius (and POOLED wait "
       "hidden in the pool)",
       expectWalkers},
      {"expect-ai-characters",
       {{"MIN", Kind::Integer}, {"MAX", Kind::Integer, true}},
       "MIN (to MAX) AI characters count against the cap, each on the navigation mesh, on a "
       "pavement or a crossing",
       expectAiCharacters},
      {"expect-crowd",
       {{"STANDING", Kind::Integer}},
       "STANDING people of the crowd at the square are alive",
       expectCrowd},
      {"expect-cull",
       {{"LAYER", Kind::Integer}, {"METRES", Kind::Number}},
       "the main camera draws LAYER up to METRES (0 = its far plane)",
       expectCull},
      {"place-objects",
       {{"PLACER", Kind::Text}},
       "the named object placer lines its row up",
       placeObjects},
      {"clear-objects",
       {{"PLACER", Kind::Text}},
       "the named object placer removes its row",
       clearObjects},
      {"expect-placed",
       {{"PLACER", Kind::Text}, {"COUNT", Kind::Integer}},
       "the named object placer's row has COUNT objects",
       expectPlaced},
      {"expect-minimap",
       {{"CAMERA", Kind::Text}},
       "the minimap shows the car's map camera (car) or not (foot)",
       expectMinimap},
  };
}

}  // namespace content
