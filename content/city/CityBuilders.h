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
class TimerScriptAD;

// The city is put together by one builder per subsystem, called in order by `BuildCity`. Each
// builder reads what the earlier ones made from `City` and records what later ones need.
namespace content {

struct City {
  vehicle::SceneManager* vehicles = nullptr;  // who the player drives, with which camera
  engine::GameObject* root = nullptr;         // streets, buildings and parked cars
  engine::GameObject* cars = nullptr;         // the parked cars, under `root`
  engine::GameObject* hud = nullptr;          // the always-shown canvas
  engine::GameObject* coins = nullptr;        // the HUD's balance
  engine::GameObject* panels = nullptr;       // the pop-up canvas
  engine::GameObject* failedPanel = nullptr;
  engine::GameObject* pausePanel = nullptr;
  engine::GameObject* footControls = nullptr;
  engine::GameObject* footCamera = nullptr;
  engine::GameObject* player = nullptr;
  controllerDetection* detection = nullptr;
  engine::GameObject* carControls = nullptr;
  engine::GameObject* carCamera = nullptr;
  std::vector<DashboardButton*> dashboardButtons;  // the touch controls, released together
  gameManager* levelHub = nullptr;
  TimerScriptAD* adTimer = nullptr;         // opens the timed advert panel
  phoneCallManager* offerDialog = nullptr;  // rung by every challenge spot
  engine::GameObject* missionBooth = nullptr;
  traffic::TrafficSpawner* traffic = nullptr;
  engine::GameObject* civilians = nullptr;  // the people in the streets, hidden at 5 stars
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
void MegaRamp(City& city);
void MissionObjects(City& city);
void Police(City& city);
void Pedestrians(City& city);

}  // namespace content
