#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Collider.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

// A police post beside the road lays its strip across it. The strip is only laid while the
// camera is far from the post, so each post stands well off the stretch it blocks: a driver on
// that stretch can meet a strip, one near the post never sees one laid.
void SpikePost(const std::string& name, Vector3 post, Vector3 strip, GameObject* parent) {
  GameObject* spawnerObject = Point(name, post, parent);
  auto* spawner = spawnerObject->AddComponent<PoliceSpikeSpawner>();
  GameObject* spike = Trigger(name + "Strip", strip, {7, 1.2f, 1.2f}, spawnerObject);
  spike->AddComponent<SpikeStrip>();
  spike->SetActive(false);
  spawner->spike = spike;
  spawner->spikeSpawnPoint = Point(name + "Point", strip, spawnerObject);
}

}  // namespace

// What makes a chase dangerous: the spike posts on the chase road and the west road, the
// arrest of a car boxed in by two pursuit cars, and the wear that ramming pursuit cars do.
void Pursuit(City& city) {
  PoliceStarsManage* police = city.police;
  if (!police) return;
  GameObject* posts = Node("SpikePosts", city.root);
  // The chase road's strip lies south of the start, where a driver heading for the witnesses
  // can wait for it (SpikeWait); its post stands far off to the east.
  SpikePost("SpikePostChase", {130, 0, -40}, {10, 0.6f, -40}, posts);
  Point("SpikeWait", {10, 0, -25}, city.root);
  SpikePost("SpikePostWest", {-220, 0, -140}, {-100, 0.6f, -140}, posts);

  auto* arrest = police->gameObject().AddComponent<PoliceArrest>();
  arrest->police = police;
  for (const auto* group : {&police->policeCarPrefabs, &police->policeCarPrefabs_1}) {
    for (const engine::Ref<GameObject>& car : *group) {
      if (car) car->AddComponent<PursuitContact>();
    }
  }
}

}  // namespace content
