#pragma once

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Quality.h"
#include "platform/traffic/Traffic.h"
#include "world/WorldObjects.h"

// How much of the world a scene draws: chosen once, when it loads, from the device's memory.
class DisableObjectsBasedOnMemory : public engine::Component {
 public:
  enum class QualityLevel { Low = 0, Medium = 1, High = 2, Ultra = 3 };
  enum class ObjectState { Enabled = 0, Disabled = 1 };

  engine::Ref<engine::GameObject> trees, props, lowQualityFallback;
  engine::Ref<render::Terrain> terrain;
  engine::Ref<render::Light> directionalLight;
  engine::Ref<traffic::TrafficSpawner> trafficSpawner;
  engine::Ref<CullDistance> primaryCullDistance, secondaryCullDistance;
  engine::Ref<render::Camera> mainCamera, secondaryCamera;

  // Above 4096 MB Ultra, above 3072 High, above 2048 Medium, else Low.
  static QualityLevel LevelFor(int memoryMegabytes);

  void Awake() override;

 private:
  void apply(QualityLevel level);
};

// Lets a reflection camera render about `FPS` times a second: it is switched on at that rate and
// switches itself off once it has drawn a frame.
class ReflectionCamLimiter : public engine::Component {
 public:
  float FPS = 5;

  int renders() const { return renders_; }

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override { CancelInvoke(); }

 private:
  engine::Ref<render::Camera> camera_;
  int renders_ = 0;
};

// Shows the environment object when its scene loads.
class DataEnable : public engine::Component {
 public:
  engine::Ref<engine::GameObject> env;

  void Awake() override {
    if (env) env->SetActive(true);
  }
};
