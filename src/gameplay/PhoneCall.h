#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/UI.h"

// A challenge spot that the offer dialog can start.
class OfferedChallenge {
 public:
  virtual ~OfferedChallenge() = default;
  // The player took the offer (or let it run out).
  virtual void accept() = 0;
  // The player declined: undo what the ring set up.
  virtual void decline() {}
};

// The offer dialog a challenge spot rings: it counts six seconds down and then accepts by itself.
class phoneCallManager : public engine::Component {
 public:
  static constexpr float kOfferSeconds = 6;

  engine::Ref<ui::Text> challengeName;
  engine::Ref<ui::Text> timerText;
  engine::Ref<engine::GameObject> triggerObject;  // the spot that rang
  engine::Ref<engine::GameObject> driftMode;      // icon of drift challenges
  engine::Ref<engine::GameObject> stuntMode;      // icon of stunt and mega-ramp challenges

  void OnEnable() override;
  void Update() override;

  // Shows the dialog for `spot`, with its name and the icon of its kind.
  void ring(engine::GameObject& spot, const std::string& name, bool drift);
  void missionDone();
  void missionCancel();

  bool answered() const { return flag; }

 private:
  OfferedChallenge* spot() const;
  void writeSeconds(int seconds);

  float count = kOfferSeconds;
  bool flag = false;
  int value = 0;
};
