#pragma once

#include <map>
#include <string>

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

  // Named parameters of a character's animation: bools it holds and triggers it fires.
  void SetBool(const std::string& name, bool value) { bools_[name] = value; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetTrigger(const std::string& name) { ++triggers_[name]; }
  int triggerCount(const std::string& name) const {
    auto it = triggers_.find(name);
    return it == triggers_.end() ? 0 : it->second;
  }

 private:
  int state_ = -1;
  float normalizedTime_ = 0;
  int playCount_ = 0;
  std::map<std::string, bool> bools_;
  std::map<std::string, int> triggers_;
};

}  // namespace ui
