#include "missions/MissionObjects.h"

#include "content/Builders.h"
#include "content/city/CityBuilders.h"

using engine::GameObject;

namespace content {
namespace {

render::Camera* CameraOn(GameObject* object) {
  auto* camera = object->GetComponent<render::Camera>();
  return camera ? camera : object->AddComponent<render::Camera>();
}

struct MapServices {
  render::HudNavigationSystem* navigation;
  render::MinimapController* minimap;
  traffic::TrafficSpawner* traffic;
};

// A control set's re-targeting: the set's camera, and the object the map and HUD follow.
void MapItemOn(GameObject* controls, GameObject* camera, GameObject* followed,
               const MapServices& services) {
  GameObject* holder = Node(controls->name + "MapItem", controls);
  auto* item = holder->AddComponent<MapItem>();
  item->getData = services.navigation;
  item->gameController = services.minimap;
  item->cam = services.traffic;
  item->_Cam = CameraOn(camera);
  item->newCam = item->_Cam;
  item->_Player = followed;
  item->PlayerScript = followed->AddComponent<render::MinimapPlayer>();
  item->FirstDis = followed->AddComponent<render::MinimapItem>();
  item->FirstDis->icon = "field-of-view";
}

}  // namespace

// The map services with a re-targeting on each control set (on foot the map follows the
// character, in the car the car's camera, which follows the car), a touch area on the HUD and a
// hazard on the road south of the start.
void MissionObjects(City& city) {
  MapServices services{Node("HUDNavigationSystem")->AddComponent<render::HudNavigationSystem>(),
                       Node("MinimapController")->AddComponent<render::MinimapController>(),
                       Node("TrafficSpawner")->AddComponent<traffic::TrafficSpawner>()};
  city.traffic = services.traffic;
  MapItemOn(city.footControls, city.footCamera, city.player, services);
  MapItemOn(city.carControls, city.carCamera, city.carCamera, services);

  GameObject* area = Node("TouchArea", city.hud);
  auto* touch = area->AddComponent<PointerNode>();
  touch->touchPointer = Node("TouchPointer", area);

  Trigger("RoadHazard", {-6, 1, -45}, {6, 2, 2}, city.root)->AddComponent<OnTrigerWithPlayer>();
}

}  // namespace content
