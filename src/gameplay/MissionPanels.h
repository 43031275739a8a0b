#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"

// The panels shown before and after a mission: a bar fills in 4 seconds while the minimap is
// hidden; at 85 % an interstitial is asked for; when full the map comes back and the panel
// closes. The bar resets only on the panel's first showing in the scene, so a later showing
// finds it full and closes on its first frame.
class MissionBarPanel : public engine::Component {
 public:
  engine::Ref<ui::Image> fillBar;
  engine::Ref<engine::GameObject> map;

  void OnEnable() override;
  void Start() override;
  void Update() override;

 protected:
  virtual void OnLate() = 0;   // the first frame at 85 %
  virtual void WhileLate() {}  // every frame from 85 % on
  virtual void OnFull() {}

 private:
  bool oneTime = false;
};

// Before a mission: the car is held until the bar is nearly full, then the countdown runs.
// `instance` is found while the panel is hidden, so a stunt start can hand it the car first.
class missionLoadingPanel : public MissionBarPanel {
 public:
  static inline engine::Registered<missionLoadingPanel,
                                   &engine::FindIncludingDisabled<missionLoadingPanel>>
      instance;
  engine::Ref<engine::GameObject> player;

  void Start() override;

 private:
  void OnLate() override;
  void WhileLate() override;
  void OnFull() override;
};

// After a mission: a medium banner shows while the bar fills.
class MissionEnding : public MissionBarPanel {
 public:
  void Start() override;

 private:
  void OnLate() override;
};
