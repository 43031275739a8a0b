#include "content/city/CityScene.h"

#include "content/Builders.h"
#include "content/ShellScenes.h"
#include "content/ads/AdsContent.h"
#include "content/audio/AudioContent.h"
#include "content/city/CityBuilders.h"
#include "content/city/DriftAndFuel.h"
#include "content/city/Rewards.h"
#include "content/city/StuntJumps.h"
#include "content/vehicles/VehicleContent.h"

using engine::GameObject;

namespace content {

// The roots every builder hangs its objects under.
void CityRoots(City& city) {
  city.root = Node("City");
  city.cars = Node("Cars", city.root);
  city.hud = Canvas("HUD");
  city.coins = &AddCoinLabel(city.hud)->gameObject();
  city.panels = Canvas("Panels");
  city.dialogues = Canvas("Dialogues");
  // A pop-up stretched over it takes this size.
  city.dialogues->AddComponent<ui::Rect>()->size = {1920, 1080};
}

void BuildCity() {
  City city;
  city.vehicles = VehicleManagers();
  CityRoots(city);
  Streets(city);
  ParkedCars(city);
  WaterPool(city);
  WalkingPlayer(city);
  Dashboard(city);
  GameplayControllers(city);
  RewardBonuses(city);
  BuildDriftAndFuel(city);
  Widgets(city);
  BuildCityAdverts(city.panels, city.pausePanel, *city.adTimer);
  ChallengeSpots(city);
  MegaRamp(city);
  StuntJumps(city);
  Missions(city);
  MissionObjects(city);
  Police(city);
  Pursuit(city);
  Weapons(city);
  Sirens(city);
  CarDelivery(city);
  SideActivities(city);
  Pedestrians(city);  // the navigation mesh is built from every static collider before it
  Spawners(city);     // adds none, and follows the camera anchor the people are culled from
  Settings(city);     // sets the cull distances Pedestrians put on the cameras
  Audio(city);
  HudLayout(city);
}

}  // namespace content
