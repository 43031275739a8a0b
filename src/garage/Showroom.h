#pragma once

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "platform/ui/ValueControls.h"
#include "platform/vehicle/CarController.h"

class VL_ModApplier;

// The showroom: the catalogue's cars one at a time on the spawn point, bought with coins (or a
// rewarded video when `watchVideo` is set) and chosen as the car to drive.
class VL_MainMenuManager : public engine::Component {
 public:
  static VL_MainMenuManager* Instance() { return engine::Find<VL_MainMenuManager>(); }

  engine::Ref<engine::GameObject> spawnPoint;
  engine::Ref<engine::GameObject> carSelectMenu;
  engine::Ref<engine::GameObject> creditsMenu;
  engine::Ref<engine::GameObject> optionsMenu;
  engine::Ref<engine::GameObject> loadingMenu;
  engine::Ref<ui::Text> currencyText;
  engine::Ref<engine::GameObject> buyCarButton;
  engine::Ref<engine::GameObject> buyCar;
  engine::Ref<engine::GameObject> selectCarButton;
  engine::Ref<ui::Slider> loadingBar;
  bool watchVideo = false;
  engine::Ref<ui::Text> carNameText;  // the shown car's name and, until owned, its price

  std::vector<engine::Ref<vehicle::CarController>> instantiatedPlayerCars;
  engine::Ref<vehicle::CarController> currentCar;  // the copy on show
  int playerCoins = 0;
  int selectedPlayerCarIndex = 0;
  std::shared_ptr<engine::AsyncOperation> async;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void BuyCar();
  void onWatchVideo();
  void SelectPrevious();
  void SelectNext();
  void SelectCar();
  void OpenMenu(engine::GameObject* panel);
  void NextScen();
  void back();
  void OpenScene(int sceneIndex);
  void OnPlayerCurrencyChanged();

  // The "Owned" key of catalogue entry `index`.
  static std::string OwnedKey(int index);
  static bool Owned(int index);

 private:
  void spawnCatalogue();
  void showSelected();
  int price() const;
};

namespace garage {
// The modification hub of the car on show in the showroom, or null.
VL_ModApplier* ShownApplier();
}  // namespace garage

// The showroom camera: circles its target, turned further by the player's drag.
class VL_ShowroomCamera : public engine::Component {
 public:
  static constexpr float kDragFactor = 0.02f;
  static constexpr float kFollowRate = 10;  // per second

  engine::Ref<engine::GameObject> target;
  float distance = 8;
  bool orbitingNow = true;
  float orbitSpeed = 5;  // degrees per second
  bool smooth = true;
  float minY = 5;
  float maxY = 35;
  float dragSpeed = 10;
  float orbitX = 0;  // yaw, degrees
  float orbitY = 0;  // pitch, degrees

  void LateUpdate() override;
  void ToggleAutoRotation(bool state) { orbitingNow = state; }
  void OnDrag(float dx, float dy);
};

// Lets an animation drive a camera's field of view: a target camera placed under this animated
// object takes the field of view of the camera on it.
class VL_SetFOVFromAnim : public engine::Component {
 public:
  engine::Ref<render::Camera> targetCamera;

  void OnEnable() override { animCamera = GetComponent<render::Camera>(); }
  void Update() override;

 private:
  engine::Ref<render::Camera> animCamera;
};

// The template's rewarded-advert button, kept out of sight: it hides itself when made.
class VL_UI_RewardedAd : public engine::Component {
 public:
  void Awake() override { gameObject().SetActive(false); }
};

// The screen area that turns the showroom camera when dragged.
class VL_UIMobileDrag : public engine::Component {
 public:
  engine::Ref<engine::GameObject> canvas;
  engine::Ref<engine::GameObject> canvas_1;

  void OnDrag(float dx, float dy);
};
