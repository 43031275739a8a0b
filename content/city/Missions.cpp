#include "missions/Missions.h"

#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "gameplay/GameControllers.h"
#include "gameplay/WaterFailure.h"
#include "missions/Markers.h"
#include "platform/physics/Collider.h"
#include "rewards/RewardedBonuses.h"
#include "shell/Currency.h"
#include "vehicles/CarSwitching.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

bool byPlayerCar(const physics::Collider& other) {
  return waterEffect::IsPlayerCar(other.gameObject());
}

// Where missions are offered: driving in shows the current mission's offer while none runs.
class MissionBooth : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override {
    MissionManager* missions = MissionManager::Instance.get();
    if (!byPlayerCar(other) || !missions || missions->state() != "idle") return;
    missions->GameElements.ObjectivePanel->SetActive(true);
    missions->CallitOnEnable();
  }
};

// The end of a mission's route.
class MissionFinish : public engine::Component {
 public:
  void OnTriggerEnter(physics::Collider& other) override {
    if (byPlayerCar(other) && MissionManager::Instance) MissionManager::Instance->CompleteMission();
  }
};

// A route's checkpoint marker measures from the car the mission is driven in.
class MissionRoute : public engine::Component {
 public:
  engine::Ref<CheckpointScaler> marker;

  void OnEnable() override {
    if (marker && MissionManager::Instance) marker->target = MissionManager::Instance->myCar();
  }
};

struct Route {
  const char* name;
  float x;  // each route runs north along its own lane east of the city
  const char* objectives;
  int seconds;  // 0: untimed
  int reward;   // 0: no reward
  bool drift;
};

// A mission's route: the start the car is put at, and a finish 60 m ahead with its marker.
MissionData RouteMission(const Route& route, GameObject* city) {
  MissionData mission;
  mission.Objectives = route.objectives;
  mission.IsTimeBased = route.seconds > 0;
  mission.Minutes = route.seconds / 60;
  mission.Seconds = route.seconds % 60;
  mission.IsRewardBased = route.reward > 0;
  mission.CoinReward = route.reward;
  mission.IsDrift = route.drift;
  GameObject* object = Node(route.name, city);
  GameObject* spawn = Node(std::string(route.name) + "Start", object);
  spawn->transform().setPosition({route.x, 0.2f, -60});
  GameObject* finish =
      Trigger(std::string(route.name) + "Finish", {route.x, 1, 0}, {12, 4, 2}, object);
  finish->AddComponent<MissionFinish>();
  auto* marker = Node(std::string(route.name) + "Marker", finish)->AddComponent<CheckpointScaler>();
  object->AddComponent<MissionRoute>()->marker = marker;
  object->SetActive(false);
  mission.MissionObject = object;
  mission.SpawnPoint = spawn;
  return mission;
}

void Offer(MissionManager& missions, GameObject* canvas) {
  GameDialogues& ui = missions.GameElements;
  GameObject* panel = Node("MissionOffer", canvas);
  ModalPanel(panel);
  ui.ObjectivePanel = panel;
  ui.ObjectiveText = AddLabel(panel, "MissionObjective", "");
  ui.CoinRewardText = AddLabel(panel, "MissionReward", "");
  ui.timerText = AddLabel(panel, "MissionOfferSeconds", "");
  missions.AcceptButton = AddButton(panel, "AcceptMission", "Accept", [] {});
  missions.RejectButton = AddButton(panel, "RejectMission", "Decline", [] {});
  panel->SetActive(false);
}

void Results(MissionManager& missions, City& city) {
  GameDialogues& ui = missions.GameElements;
  ui.Timer = Node("MissionTimer", city.hud);
  ui.TimerText = AddLabel(ui.Timer.get(), "MissionTimerText", "");
  ui.TimerText->color = math::Color::white();  // red from 15 s left, and red from then on
  ui.Timer->SetActive(false);

  ui.MissionCompleteText =
      &AddLabel(city.panels, "MissionCompleteText", "Mission complete")->gameObject();
  ui.MissionCompleteText->SetActive(false);
  GameObject* complete = Panel(city.panels, "MissionCompletePanel", "Mission complete");
  ui.MissionComplete = complete;
  ui.MissionCompleteRewardCoinsObj = Node("MissionRewardCoins", complete);
  ui.MissionCompleteReward =
      AddLabel(ui.MissionCompleteRewardCoinsObj.get(), "MissionCompleteReward", "0");
  auto* twice = AddButton(complete, "MissionDoubleReward", "x2 Reward", [] {});
  auto* video = twice->gameObject().AddComponent<RewadVideo>();
  twice->AddListener(Call(video, &RewadVideo::doubleRewardBtn));
  ui.DoubleRewardBtn = &twice->gameObject();
  // The panel's collect button pays the reward it shows, then the next mission is offered.
  MissionManager* manager = &missions;
  missions.NextMissionButton = AddButton(complete, "NextMission", "Next", [manager] {
    const MissionData* mission = manager->currentMission();
    if (mission && mission->IsRewardBased && mission->CoinReward > 0) {
      VL_API::AddCurrency(mission->CoinReward);
    }
  });

  ui.MissionFailedText =
      &AddLabel(city.panels, "MissionFailedText", "Mission failed")->gameObject();
  ui.MissionFailedText->SetActive(false);
  ui.MissionFailed = Panel(city.panels, "MissionFailedPanel", "Mission failed");
  if (city.levelHub) {
    AddButton(ui.MissionFailed.get(), "MissionRetry", "Retry",
              Call(city.levelHub, &gameManager::restart));
  }
}

}  // namespace

// Three missions, offered at a booth east of the start and driven on lanes of their own further
// east, away from the lanes the parked cars drive off along.
void Missions(City& city) {
  auto* missions = Node("MissionManager")->AddComponent<MissionManager>();
  missions->detector = city.detection;
  Offer(*missions, city.panels);
  Results(*missions, city);
  city.missionBooth = Trigger("MissionBooth", {90, 1, 10}, {16, 4, 16}, city.root);
  city.missionBooth->AddComponent<MissionBooth>();
  for (const Route& route :
       {Route{"ParcelRun", 150, "Take the parcel to the east yard", 90, 500, false},
        Route{"YardSlide", 200, "Slide through the yard in drift trim", 60, 1000, true},
        Route{"Lookout", 250, "Drive up to the lookout", 0, 0, false}}) {
    missions->Missions.push_back(RouteMission(route, city.root));
  }
}

}  // namespace content
