#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <typeinfo>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ResetHook.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace engine {

// The main loop. Each frame, in order: the frame hooks' starts, a requested scene load, calls
// posted from other threads, pending Starts, zero or more physics steps of 0.02 s scaled time
// (FixedUpdate, simulation, contact callbacks), Update, timed sequences and scheduled calls,
// LateUpdate, deferred destruction, then the frame hooks' ends (the save's commit).
class Engine {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  static constexpr float kFixedStep = 0.02f;
  // Five steps cover a 0.1 s frame (10 frames a second) at full speed. A slower frame means the
  // device cannot keep up: catching up would make the next frame slower still, so the game slows
  // down instead.
  static constexpr int kMaxStepsPerFrame = 5;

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

  // Everything back to a fresh start: scenes, templates, time, registrations, then every service
  // (the engine's own are destroyed and the registered resets run), then the posted calls.
  void Reset();

  void setPhysicsSystem(PhysicsSystem* physics) { physics_ = physics; }

  // The engine's one T, made on first use. Reset and the engine's end destroy services after the
  // scenes, newest first, so a physics world outlives every collider in them.
  template <class T>
  T& service() {
    // The physics world is asked for several times a wheel a step: each thread keeps where it
    // found a type until a service is destroyed.
    struct Found {
      unsigned generation = 0;
      T* object = nullptr;
    };
    static thread_local Found found;
    if (found.generation == generation_) return *found.object;
    found = {generation_, &lookUp<T>()};
    return *found.object;
  }

  // For services that keep static state: `reset` runs on every Reset, after the scenes are gone.
  void onReset(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
  // `begin` runs first in every frame and `end` last, after everything the frame does.
  void onFrame(std::function<void()> begin, std::function<void()> end) {
    frameBegins_.push_back(std::move(begin));
    frameEnds_.push_back(std::move(end));
  }

  // Safe from any thread: `call` runs on the main thread in the next frame, after the scene load.
  // Calls from one thread run in the order they were posted.
  void post(std::function<void()> call);
  static bool onMainThread();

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
  friend GameObject* FindLoadedObject(const std::function<bool(const GameObject&)>&, bool);

  Engine();
  template <class T>
  T& lookUp() {
    // The same type's own record first: comparing records by name is a string compare.
    for (auto& s : services_) {
      if (s.type == &typeid(T)) return *static_cast<T*>(s.object.get());
    }
    for (auto& s : services_) {
      if (*s.type == typeid(T)) return *static_cast<T*>(s.object.get());
    }
    // A service may keep its constructor and destructor for the engine alone.
    Service made{&typeid(T), {new T(), [](void* p) { delete static_cast<T*>(p); }}};
    T& object = *static_cast<T*>(made.object.get());
    services_.push_back(std::move(made));
    return object;
  }
  void runPosted();
  void destroyServices();

  struct Service {
    const std::type_info* type;
    std::unique_ptr<void, void (*)(void*)> object;
  };

  std::unique_ptr<State> s_;
  std::thread::id mainThread_;  // the thread that made the engine, at start-up
  PhysicsSystem* physics_ = nullptr;
  std::vector<Service> services_;
  unsigned generation_ = 1;  // of the services' lookups kept by service(); 0 is none kept
  std::vector<std::function<void()>> resets_;
  std::vector<std::function<void()>> frameBegins_;
  std::vector<std::function<void()>> frameEnds_;
  std::mutex postedMutex_;
  std::vector<std::function<void()>> posted_;
};

// Registers a service's start and end of every frame with the engine; define one at namespace
// scope.
struct FrameHook {
  FrameHook(std::function<void()> begin, std::function<void()> end);
};

// Posts calls bound to one component from any thread; a call whose component is gone by the time
// it runs is skipped. Make it on the main thread: the posting thread then only copies a token and
// never reads the component.
class Poster {
 public:
  explicit Poster(const Component& owner);
  void post(std::function<void()> call) const;

 private:
  std::shared_ptr<const LifeToken> life_;
};

}  // namespace engine
