#pragma once

#include "platform/engine/GameObject.h"

// Objects that go away on their own: destroyed after a countdown, or hidden soon after showing.

// Destroys its object once `count` seconds have run out after `countStart` is raised.
class checkActive : public engine::Component {
 public:
  bool countStart = false;
  float count = 0;

  void Update() override;
};

// Hides its object 2 s after each time it is shown.
class enableFalse : public engine::Component {
 public:
  void OnEnable() override;

 private:
  engine::Sequence HideLater();
};
