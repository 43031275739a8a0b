#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

// Asks the consent service whether the player must answer and shows its form when so. Adverts
// wait until this flow has ended, one way or another.
class GDPR_Manager : public engine::Component {
 public:
  void Start() override;
  void LoadConsentForm();

  bool ended() const { return ended_; }
  bool personalised() const { return personalised_; }

 private:
  void onUpdated(bool failed, const std::string& error);
  void onFormLoaded(bool failed, const std::string& error);
  void onDismissed(bool failed, const std::string& error);
  void end(const std::string& error);

  engine::Poster poster_{*this};
  bool ended_ = false, personalised_ = false;
};
