#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/traffic/Traffic.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/SceneRegistry.h"

class controllerDetection;
class DashboardButton;
class GameManager;
class gameManager;
class phoneCallManager;
class PoliceStarsManage;
class StartView;
class TimerScriptAD;
class VL_UICanvasManager;

// The city is put together by one builder per subsystem, called in order by `BuildCity`. Each
// builder reads what the earlier ones made from `City` and records what later ones need.
namespace content {

// The streets' own layer, so what stands on them is told apart from the road itself.
inline constexpr int kGroundLayer = 8;

struct City {
  vehicle::SceneManager* vehicles = nullptr;  // who the player drives, with which camera
  engine::GameObject* root = nullptr;         // streets, buildings and parked cars
  engine::GameObject* cars = nullptr;         // the parked cars, under `root`
  engine::GameObject* hud = nullptr;          // the always-shown canvas
  engine::GameObject* coins = nullptr;        // the HUD's balance
  engine::GameObject* panels = nullptr;       // the pop-up canvas
  engine::GameObject* dialogues = nullptr;    // the canvas brief pop-ups are laid over
  engine::GameObject* failedPanel = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* footControls = nullptr;
  engine::GameObject* footCamera = nullptr;
  engine::GameObject* player = nullptr;
  std::vector<engine::GameObject*> driveableCars;  // the templates of the parked cars' copies
  controllerDetection* detection = nullptr;
  engine::GameObject* carControls = nullptr;
  engine::GameObject* carCamera = nullptr;
  std::vector<DashboardButton*> dashboardButtons;  // the touch controls, released together
  gameManager* levelHub = nullptr;
  TimerScriptAD* adTimer = nullptr;         // opens the timed advert panel
  phoneCallManager* offerDialog = nullptr;  // rung by every challenge spot
  engine::GameObject* missionBooth = nullptr;
  traffic::TrafficSpawner* traffic = nullptr;
  VL_UICanvasManager* driftHud = nullptr;
  PoliceStarsManage* police = nullptr;         // the wanted level, with its pursuit cars
  engine::GameObject* civilians = nullptr;     // the people in the streets, hidden at 5 stars
  engine::GameObject* rewardPopUp = nullptr;   // the template a police caller's death shows
  engine::GameObject* cameraAnchor = nullptr;  // where the main camera is, on foot or in the car
  StartView* countdown = nullptr;              // the level's countdown, run again by a race
};

// A level's result panel on the pop-up canvas: its coins and points labels (named
// `labels` + "Coins" / "Points") and the button that closes it through the level hub, then
// runs `then`.
struct ResultPanel {
  engine::GameObject* panel;
  ui::Text* coins;
  ui::Text* points;
};
ResultPanel LevelResult(City& city, gameManager& hub, const std::string& name,
                        const std::string& title, const std::string& labels,
                        const std::string& button, std::function<void()> then = {});

// A driveable copy of a car template, named "Drive" + its name: on the player-car layer, with
// its exit marker, its water trigger and its ramp sensor.
engine::GameObject* DriveableTemplate(const engine::GameObject& original);
// What makes `root` a car the player gets into: the marker naming `drive`, the template a copy
// is made of, and the entry trigger `entryName` that seats the player.
void ParkedLayout(engine::GameObject& root, vehicle::CarController* drive,
                  const std::string& entryName);

void CityRoots(City& city);
void Streets(City& city);
void ParkedCars(City& city);
void WaterPool(City& city);
void WalkingPlayer(City& city);
void Dashboard(City& city);
void GameplayControllers(City& city);
void ChallengeSpots(City& city);
void Missions(City& city);
void Widgets(City& city);
// Places the city's screen elements; last, once every builder has added its own.
void HudLayout(City& city);
void MegaRamp(City& city);
void MissionObjects(City& city);
void Police(City& city);
void Pursuit(City& city);
void Weapons(City& city);
void Sirens(City& city);
void CarDelivery(City& city);

// A template of a parked car of the driveable template `drive` that, made in the air, falls onto
// the road and can be got into there.
engine::GameObject* DroppedCarTemplate(const std::string& name, engine::GameObject& drive);
void Pedestrians(City& city);
void Spawners(City& city);
void SideActivities(City& city);

// The options panel behind the pause menu, the settings applier and the memory-based detail.
void Settings(City& city);

}  // namespace content
