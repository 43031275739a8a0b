#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {

// The main loop. Each frame, in order: a requested scene load, pending Starts, zero or more
// physics steps of 0.02 s scaled time (FixedUpdate, simulation, contact callbacks), Update,
// timed sequences and scheduled calls, LateUpdate, then deferred destruction.
class Engine {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  static constexpr float kFixedStep = 0.02f;

  // Physics plugs in here; the engine knows nothing else of it.
  class PhysicsSystem {
   public:
    virtual ~PhysicsSystem() = default;
    // Simulate `dt` seconds and deliver contact callbacks.
    virtual void Step(float dt) = 0;
  };

  static Engine& get();

  void Step(float unscaledSeconds = kFrameSeconds);
  void StepFrames(int frames, float unscaledSeconds = kFrameSeconds);
  // Frames of kFrameSeconds until `seconds` of unscaled time have passed.
  void RunFor(float seconds);

  // Everything back to a fresh start: scenes, templates, time, registrations.
  void Reset();

  void setPhysicsSystem(PhysicsSystem* physics) { physics_ = physics; }

  // Engine-internal bookkeeping; opaque outside the engine.
  struct State;
  State& state() { return *s_; }

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;
  friend class Time;
  friend class SceneManager;
  friend class Batch;
  friend struct WaitForSeconds;
  friend struct WaitForSecondsRealtime;
  friend struct NextFrame;
  friend struct NextPhysicsStep;
  friend struct WaitUntil;
  friend void Destroy(Object*, float);
  friend void DontDestroyOnLoad(GameObject*);
  friend GameObject* Instantiate(const GameObject&, Transform*);
  friend void ForEachLoadedObject(const std::function<void(GameObject&)>&, bool);

  Engine();

  std::unique_ptr<State> s_;
  PhysicsSystem* physics_ = nullptr;
};

}  // namespace engine
