/*
 * Wires the scene-wide controllers to the screens and control sets that earlier builders left in
 * `City`, so it has to run after them. Button presses go straight to the detection, the manager or
 * the level hub made here. The hub, advert timer, pause panel and countdown are stored back in
 * `City`, where later builders such as the adverts, the mega ramp and the settings pick them up.
 */
#include "content/Builders.h"
#include "content/ShellScenes.h"
#include "content/city/CityBuilders.h"
#include "gameplay/GameControllers.h"
#include "shell/Hooks.h"
#include "vehicles/CarSwitching.h"

using engine::GameObject;

namespace content {
namespace {

// Ends the entry fade a moment after it shows, as its animation would.
class FadeOut : public engine::Component {
 public:
  // Runs on every activation, so each showing of the fade gets its own one-second delay.
  void OnEnable() override { Invoke("deactiverFading", 1.0f, &FadeOut::end); }

 private:
  void end() {
    if (auto* fade = GetComponent<fadeHandler>()) fade->deactiverFading();
  }
};

}  // namespace

// The scene-wide controllers: the two control sets, the get-in and get-out buttons, pause, the
// busted and failed panels, the level timer and the start countdown.
void GameplayControllers(City& city) {
  auto* manager = Node("GameManager")->AddComponent<GameManager>();
  auto* hub = manager->gameObject().AddComponent<gameManager>();
  city.levelHub = hub;
  Node("Coroutines")->AddComponent<coroutineManager>();
  city.adTimer = Node("AdTimer")->AddComponent<TimerScriptAD>();

  controllerDetection* detection = city.detection;
  // Entry 0 is the on-foot set and entry 1 the in-car set, which names no player object.
  manager->allControllers = {{city.footControls, city.footCamera, city.player},
                             {city.carControls, city.carCamera, nullptr}};
  manager->motxCamera = city.carCamera;
  manager->_controllerDetection = detection;

  GameObject* hud = city.hud;
  UIElements& ui = manager->uiElements;
  ui.carEnterBtn =
      &AddButton(hud, "EnterCar", Call(detection, &controllerDetection::getInBtn))->gameObject();
  ui.carExitBtn =
      &AddButton(hud, "ExitCar", Call(detection, &controllerDetection::getOutBtn))->gameObject();
  ui.carEnterBtn->SetActive(false);
  ui.carExitBtn->SetActive(false);
  GameObject* fade = Node("Fade", hud);
  fade->AddComponent<fadeHandler>();
  fade->AddComponent<FadeOut>();
  fade->SetActive(false);
  ui.fadeManager = fade;
  ui._DialoguePopup = city.dialogues->GetComponent<ui::Canvas>();
  ui.pausePanel = Panel(city.panels, "PausePanel", "Paused");
  city.pausePanel = ui.pausePanel.get();
  AddButton(hud, "Pause", Call(manager, &GameManager::pauseGame));
  AddButton(ui.pausePanel.get(), "Resume", "Resume", Call(manager, &GameManager::resume));
  manager->IsBusted = Panel(city.panels, "BustedPanel", "Busted");

  hub->_ui_Elements.timerObj = Node("LevelTimer", hud);
  hub->_ui_Elements.timerText = AddLabel(hub->_ui_Elements.timerObj.get(), "TimerText", "");
  hub->_ui_Elements.timerObj->SetActive(false);
  // A sibling of the timer rather than its child, so hiding `LevelTimer` leaves this one as it
  // was.
  hub->_ui_Elements.timerRed = Node("TimerRed", hud);
  hub->_ui_Elements.timerRed->SetActive(false);
  GameObject* timeOver = Panel(city.panels, "TimeOver", "Time over");
  AddButton(timeOver, "TimeOverOk", "OK", [timeOver] { timeOver->SetActive(false); });
  hub->_ui_Elements.timeOverObj = timeOver;
  AddButton(city.failedPanel, "Restart", "Restart", Call(hub, &gameManager::restart));
  // Copies the list as it stands, with the six touch controls `Dashboard` added; a control pushed
  // to `City` after this would not reach the hub.
  hub->dashboardButtons.assign(city.dashboardButtons.begin(), city.dashboardButtons.end());

  city.countdown = AddCountdown(hud, city.player);
}

}  // namespace content
