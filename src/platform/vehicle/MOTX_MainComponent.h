/*
 * Declares the hub that maps a car to its parts: a cached reference for each, a getter that fills
 * it on demand and, for the replaceable ones, a setter that overrides it. Awake fills everything
 * at once, yet getters also work before that because they search for themselves. Most single parts
 * go through the child helper, and the axle lists go through axlesWith.
 */
#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarParts.h"
#include "platform/vehicle/Drivetrain.h"
#include "platform/vehicle/MOTX_Shared.h"
#include "platform/vehicle/Settings.h"
#include "platform/vehicle/VehicleComponent.h"

namespace vehicle {

// The name is enough for the references and pointers here; the source file includes the full
// definition.
class CarController;

// The one place game code reaches a car's parts. Each part is looked up once and cached; a cache
// whose object was destroyed searches again. Parts sit on direct children of the car.
class MOTX_MainComponent : public engine::Component {
 public:
  engine::Ref<Settings> _MOTXSettings;
  // This list and the next are snapshots taken by GetAllComponents. A component added later is
  // neither listed nor initialised until that runs again.
  std::vector<engine::Ref<VehicleComponent>> components;
  std::vector<engine::Ref<UpgradeComponent>> upgradeComponents;
  engine::Ref<vehicle::CarController> _carController;
  engine::Ref<physics::Rigidbody> _rigid;
  // The namespace is spelled out because the class has a method of the same name, which would hide
  // the type.
  engine::Ref<vehicle::Engine> _engine;
  engine::Ref<vehicle::Clutch> _clutch;
  engine::Ref<vehicle::Gearbox> _gearbox;
  engine::Ref<vehicle::Differential> _differential;
  engine::Ref<Axles> _axles;
  // The four axle lists are buffers refilled by their getters, so edits made to them directly are
  // lost at the next call that finds axles.
  std::vector<engine::Ref<Axle>> _poweredAxles;
  std::vector<engine::Ref<Axle>> _brakedAxles;
  std::vector<engine::Ref<Axle>> _steeredAxles;
  std::vector<engine::Ref<Axle>> _handbrakedAxles;
  engine::Ref<vehicle::AeroDynamics> _aero;
  engine::Ref<vehicle::Audio> _audio;
  engine::Ref<vehicle::Lights> _lights;
  engine::Ref<vehicle::Stability> _stability;
  engine::Ref<vehicle::Damage> _damage;
  engine::Ref<vehicle::Particles> _particles;
  engine::Ref<vehicle::OtherAddonsManager> _otherAddons;
  std::vector<engine::Ref<WheelCollider>> _allWheelColliders;
  engine::Ref<vehicle::Customizer> _customizer;
  engine::Ref<LevelOfDetail> _LOD;
  engine::Ref<InputReceiver> _inputs;

  Settings* MOTXSettings();
  vehicle::CarController* CarController();
  // Lasts until GetAllComponents runs, which works out the controller anew.
  void setCarController(vehicle::CarController* c);
  physics::Rigidbody* Rigid();
  vehicle::Engine* Engine();
  // Here and in the similar setters, passing null empties the cache, so the next getter call
  // searches the children again.
  void setEngine(vehicle::Engine* c) { _engine = c; }
  vehicle::Clutch* Clutch();
  void setClutch(vehicle::Clutch* c) { _clutch = c; }
  vehicle::Gearbox* Gearbox();
  void setGearbox(vehicle::Gearbox* c) { _gearbox = c; }
  vehicle::Differential* Differential();
  void setDifferential(vehicle::Differential* c) { _differential = c; }
  Axles* AxleManager();
  void setAxleManager(Axles* c) { _axles = c; }
  Axle* FrontAxle();
  Axle* RearAxle();
  const std::vector<engine::Ref<Axle>>& PoweredAxles();
  const std::vector<engine::Ref<Axle>>& BrakedAxles();
  const std::vector<engine::Ref<Axle>>& SteeredAxles();
  const std::vector<engine::Ref<Axle>>& HandbrakedAxles();
  const std::vector<engine::Ref<WheelCollider>>& AllWheelColliders();
  // Replaces the whole list; passing an empty one makes the next AllWheelColliders call search
  // again.
  void setAllWheelColliders(std::vector<engine::Ref<WheelCollider>> w) {
    _allWheelColliders = std::move(w);
  }
  vehicle::AeroDynamics* AeroDynamics();
  void setAeroDynamics(vehicle::AeroDynamics* c) { _aero = c; }
  InputReceiver* Inputs();
  void setInputs(InputReceiver* c) { _inputs = c; }
  vehicle::Audio* Audio();
  void setAudio(vehicle::Audio* c) { _audio = c; }
  vehicle::Lights* Lights();
  void setLights(vehicle::Lights* c) { _lights = c; }
  vehicle::Stability* Stability();
  void setStability(vehicle::Stability* c) { _stability = c; }
  vehicle::Damage* Damage();
  void setDamage(vehicle::Damage* c) { _damage = c; }
  vehicle::Particles* Particles();
  void setParticles(vehicle::Particles* c) { _particles = c; }
  vehicle::Customizer* Customizer();
  void setCustomizer(vehicle::Customizer* c) { _customizer = c; }
  LevelOfDetail* LOD();
  void setLOD(LevelOfDetail* c) { _LOD = c; }
  vehicle::OtherAddonsManager* OtherAddonsManager();
  void setOtherAddonsManager(vehicle::OtherAddonsManager* c) { _otherAddons = c; }

  // Fills every cache and hands the car to its vehicle and upgrade components.
  void GetAllComponents();
  // Clears the car's running state: revs, gear, speed, inputs, lights.
  void ResetVehicle();

  // A subclass that overrides this must still call GetAllComponents, or its parts never receive
  // their controller from here.
  void Awake() override { GetAllComponents(); }

 private:
  // Searches only while the reference is empty. A failed search is not remembered, so a part the
  // car lacks is looked for on each call, and one added later is found.
  template <class T>
  T* child(engine::Ref<T>& cache) {
    if (!cache) cache = MOTX_TryGetComponentInChildren::Get<T>(gameObject());
    return cache.get();
  }
  // The flag is a pointer to a member of Axle, which lets one loop serve the power, brake, steer
  // and handbrake lists.
  const std::vector<engine::Ref<Axle>>& axlesWith(bool Axle::*flag,
                                                  std::vector<engine::Ref<Axle>>& kept);
  Axle* endAxle(bool front);
};

}  // namespace vehicle
