#pragma once

#include <vector>

#include "gameplay/Collaborators.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Vector.h"
#include "platform/render/Particles.h"
#include "platform/traffic/Traffic.h"
#include "platform/ui/UI.h"

class HeliChase;

// The wanted level: stars gained by killing a character that calls the police, a police
// response that escalates with them, and the fine that ends it. The police cars, the helicopter
// and the HUD are placed in the scene beforehand and only shown, hidden and moved.
class PoliceStarsManage : public engine::Component, public PoliceFine {
 public:
  static constexpr int kIcons = 5;
  static constexpr int kFine = 1000;
  static constexpr float kCallDelay = 3;      // seconds from a star to the units it brings
  static constexpr float kBehindPlayer = 10;  // metres behind the player the units appear
  static constexpr int kChaseTrafficCap = 2;

  static PoliceStarsManage* instance();

  std::vector<engine::Ref<engine::GameObject>> stars;  // the HUD's star icons, in order
  std::vector<engine::Ref<engine::GameObject>> policeCarPrefabs;
  std::vector<engine::Ref<engine::GameObject>> policeCarPrefabs_1;  // brought at 3 stars
  engine::Ref<HeliChase> policeHelicopter;
  int starActiveNumber = 0;
  engine::Ref<engine::GameObject> susMusic;
  int trafficCars = 0;
  engine::Ref<traffic::TrafficSpawner> _TrafficSpawner;
  engine::Ref<engine::GameObject> civilians;
  engine::Ref<engine::GameObject> cars;
  engine::Ref<engine::GameObject> Missions;
  engine::Ref<engine::GameObject> finePanel;
  engine::Ref<engine::GameObject> notenoughCoins;
  engine::Ref<engine::GameObject> Stars;
  engine::Ref<engine::GameObject> Coins;
  engine::Ref<engine::GameObject> playerTransform;
  math::Vector3 behindPlayer, behindPlayer_1;
  float spawnRadius = 5;        // kept for the scene; nothing reads it
  int numPoliceCarToSpawn = 1;  // kept for the scene; nothing reads it

  void Start() override;

  void SetPlayerTransform(engine::GameObject* newPlayerTransform);
  // Hands the car the player now drives to the chase: the player position, the helicopter's
  // target and every pursuit car's list of targets.
  void ChaseCar(engine::GameObject& car);

  void starsActive();
  void starsDeactive();
  void Activateit();
  void DeActivateit();
  void DuplicatePoliceCars();
  void DeDuplicatePoliceCars();
  void ActivateHeli();
  void DeActivateHeli();

  void openFinePanel() override;
  void cancel();
  void watcvideoforfine();
  void deactivatePoliceStars();

 private:
  void escalate();
  void deescalate();
  math::Vector3 pointBehindPlayer() const;
  void placeGroup(const std::vector<engine::Ref<engine::GameObject>>& group, math::Vector3 at);
  void setTrafficCap(int cap);
};

// On a character that calls the police when it dies.
class PoliceCaller : public engine::Component {
 public:
  static constexpr int kStuntCoins = 5;
  static constexpr int kStuntPoints = 2;
  static constexpr float kPopUpSeconds = 2;

  int stars = 1;
  engine::Ref<engine::GameObject> particle;  // the reward pop-up template

  void IsDead();
};

// The player's wear bar: a bar that empties with each contact and exhaust smoke that thickens.
class ParticalsEmissionReduction : public engine::Component, public WearBar {
 public:
  std::vector<engine::Ref<render::ParticleSystem>> ps;  // the three smoke emitters
  float hSliderValue = 1;
  float hSliderValue_1 = 1;
  engine::Ref<ui::Image> filler;
  bool Player = false;

  void OnRepaire();
  void OnFillerComplete() override;

  ui::Image* bar() override { return filler.get(); }
  float smokeRate() const override { return hSliderValue; }
  float hitLoss() const override { return hSliderValue_1; }
  std::vector<math::Color*> smoke() override;
};
