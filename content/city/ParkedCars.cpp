#include <string>

#include "content/Builders.h"
#include "content/audio/AudioContent.h"
#include "content/city/CityBuilders.h"
#include "content/vehicles/VehicleContent.h"
#include "gameplay/CarAids.h"
#include "gameplay/ChallengeSpots.h"
#include "gameplay/WaterFailure.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/traffic/Traffic.h"
#include "platform/vehicle/CarParts.h"
#include "vehicles/CarSwitching.h"

using engine::GameObject;
using math::Quaternion;
using math::Vector3;

namespace content {

constexpr float kDroppedCarKg = 1200;

// The copy the player drives: the car template on the player-car layer, with its marker, its
// exit point on the driver's side and the water trigger that throws the driver out.
GameObject* DriveableTemplate(const GameObject& original) {
  GameObject* car = engine::CopyAsTemplate(original, "Drive" + original.name);
  car->layer = waterEffect::kPlayerCarLayer;
  // Triggers meet the car's own object, where the marker is, so the body box sits there too.
  engine::Transform* body = car->transform().Find("Body");
  auto* box = car->AddComponent<physics::BoxCollider>();
  if (auto* shell = body ? body->gameObject().GetComponent<physics::BoxCollider>() : nullptr) {
    box->setSize(shell->size());
    box->setCenter(body->localPosition());
    shell->setEnabled(false);
  }
  car->AddComponent<NearMissDetector>()->trafficCarsLayer =
      engine::LayerMask::Bit(traffic::kTrafficCarLayer);
  auto* marker = car->AddComponent<waterEffect>();
  marker->_CarController = car->GetComponent<vehicle::CarController>();
  marker->_CarAudio = car->GetComponentInChildren<vehicle::Audio>(true);  // silenced when it sinks
  GameObject* exitMarker = Node("CarMarker", car);
  GameObject* exitPoint = Node("ExitPoint", car);
  exitPoint->transform().setLocalPosition({-2.2f, 0, 0.5f});
  exitMarker->AddComponent<carEngineEnable>()->playerPosition = exitPoint;
  GameObject* waterTrigger = Node("WaterTrigger", car);
  waterTrigger->transform().setLocalPosition({0, 0.3f, 0});
  auto* volume = waterTrigger->AddComponent<physics::BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({1.5f, 0.4f, 3});
  waterTrigger->AddComponent<controllerCollision>();
  // Mega-ramp spots look for a marked collider of their own layer under the car.
  GameObject* rampSensor = Node("RampSensor", car);
  rampSensor->layer = megaRampDetector::kRampCarLayer;
  rampSensor->transform().setLocalPosition({0, 0.8f, 0});
  rampSensor->AddComponent<physics::BoxCollider>()->setTrigger(true);
  rampSensor->AddComponent<waterEffect>()->_CarController = marker->_CarController;
  EquipEngineSound(*car);
  return car;
}

void ParkedLayout(GameObject& root, vehicle::CarController* drive, const std::string& entryName) {
  GameObject* marker = Node("Marker", &root);
  auto* engineMarker = marker->AddComponent<carEngineEnable>();
  GameObject* exitPoint = Node("ExitPoint", marker);
  exitPoint->transform().setLocalPosition({-2.2f, 0, 0.5f});
  engineMarker->playerPosition = exitPoint;
  engineMarker->motxCarEngine = drive;
  marker->SetActive(false);

  GameObject* entry = Node(entryName, &root);
  entry->tag = "Collectable";
  entry->transform().setLocalPosition({0, 0.5f, 0});
  auto* volume = entry->AddComponent<physics::BoxCollider>();
  volume->setTrigger(true);
  volume->setSize({6, 2, 6.5f});
  entry->AddComponent<controllerCollision>()->carEngineEnabled = marker;
}

namespace {

void CarBody(GameObject& root) {
  GameObject* body = Node("Body", &root);
  body->transform().setLocalPosition({0, 0.8f, 0});
  body->AddComponent<physics::BoxCollider>()->setSize({1.8f, 1.2f, 4.2f});
}

// A street car: a body to walk into and the stock model to drive, so no car in town shows what
// the player bought in the garage for theirs.
void ParkedCar(const char* carName, Vector3 at, float heading, City& city) {
  GameObject* root = Node(std::string("Parked") + carName, city.cars);
  root->transform().setPosition(at);
  root->transform().setRotation(Quaternion::Euler(0, heading, 0));
  CarBody(*root);
  GameObject* stock = StockCarTemplate(carName);
  GameObject* drive = stock ? DriveableTemplate(*stock) : nullptr;
  if (drive) city.driveableCars.push_back(drive);
  ParkedLayout(*root, drive ? drive->GetComponent<vehicle::CarController>() : nullptr,
               "EntryTrigger");
}

}  // namespace

// A parked car that is dropped onto the road: a body that falls and settles where it lands.
GameObject* DroppedCarTemplate(const std::string& name, GameObject& drive) {
  GameObject* root = GameObject::CreateTemplate(name);
  root->AddComponent<physics::Rigidbody>()->mass = kDroppedCarKg;
  CarBody(*root);
  ParkedLayout(*root, drive.GetComponent<vehicle::CarController>(), "EntryTrigger");
  return root;
}

void ParkedCars(City& city) {
  // Each on a lane of its own, so any of them can drive off straight ahead.
  ParkedCar("Hatchback", {-8, 0, 0}, 0, city);
  ParkedCar("Van", {3, 0, -35}, 0, city);
  ParkedCar("SportsCar", {10, 0, 20}, 180, city);
}

}  // namespace content
