#include "world/Detail.h"
#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "content/menus/Options.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Quality.h"

using engine::GameObject;

namespace content {
namespace {

// The scenery the memory-based detail shows on larger devices, or its low stand-in.
GameObject* Scenery(City& city, const char* name, bool shown) {
  GameObject* o = Node(name, city.root);
  o->SetActive(shown);
  return o;
}

void MemoryDetail(City& city) {
  if (!city.footCamera || !city.carCamera) return;
  engine::Batch batch;
  auto* detail = Node("MemoryDetail", city.root)->AddComponent<DisableObjectsBasedOnMemory>();
  detail->trees = Scenery(city, "Trees", true);
  detail->props = Scenery(city, "Props", true);
  detail->lowQualityFallback = Scenery(city, "LowQualityScenery", false);
  detail->terrain = Node("Terrain", city.root)->AddComponent<render::Terrain>();
  detail->directionalLight = Node("Sun", city.root)->AddComponent<render::Light>();
  detail->trafficSpawner = city.traffic;
  detail->primaryCullDistance = city.footCamera->GetComponent<CullDistance>();
  detail->secondaryCullDistance = city.carCamera->GetComponent<CullDistance>();
  detail->mainCamera = city.footCamera->GetComponent<render::Camera>();
  detail->secondaryCamera = city.carCamera->GetComponent<render::Camera>();
}

}  // namespace

// The player's settings in the city: the pause menu's options, the applier, the detail chosen
// from the device's memory, a reflection camera at a few frames a second and the environment.
void Settings(City& city) {
  SettingsApplier();
  GameObject* options = OptionsPanel(city.panels, "OptionsPanel");
  if (city.pausePanel) {
    AddButton(city.pausePanel, "Options", "Options", [options = engine::Ref(options)] {
      if (options) options->SetActive(true);
    });
  }
  MemoryDetail(city);
  engine::Batch batch;
  GameObject* reflection = Node("ReflectionCamera", city.root);
  reflection->AddComponent<render::Camera>()->setEnabled(false);
  reflection->AddComponent<ReflectionCamLimiter>();
  GameObject* env = Node("Environment", city.root);
  env->SetActive(false);
  Node("EnvironmentSwitch", city.root)->AddComponent<DataEnable>()->env = env;
}

}  // namespace content
