#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace vehicle {

// The package's settings asset, one shared instance, made afresh after each engine Reset.
class Settings : public engine::Object {
 public:
  static Settings* Instance();

  bool setLayers = true;
  std::string propLayer = "MOTX_Prop";
  bool useNewInputSystem = false;
  bool mobileController = false;
  // Which touch controller drives: 0 buttons, 1 tilting the device, 2 a steering wheel.
  int mobileControllerType = 0;

  void SetMobileControllerType(int type) { mobileControllerType = type; }
};

// Grip and effects per ground surface, one shared instance, made afresh after each engine Reset.
class GroundMaterials : public engine::Object {
 public:
  static GroundMaterials* Instance();

  struct Ground {
    std::string name;
    float forwardStiffness = 1;
    float sidewaysStiffness = 1;
  };
  std::vector<Ground> frictions{{"Asphalt", 1, 1}};
};

}  // namespace vehicle
