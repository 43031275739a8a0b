#pragma once

#include "platform/engine/GameObject.h"

namespace ui {

// A widget's animation as state: which state plays and how often it was started.
class Animator : public engine::Component {
 public:
  // Starts `stateId` at `normalizedTime` (0 is the start of the clip).
  void Play(int stateId, float normalizedTime = 0) {
    state_ = stateId;
    normalizedTime_ = normalizedTime;
    ++playCount_;
  }
  int state() const { return state_; }
  float normalizedTime() const { return normalizedTime_; }
  int playCount() const { return playCount_; }

 private:
  int state_ = -1;
  float normalizedTime_ = 0;
  int playCount_ = 0;
};

}  // namespace ui
