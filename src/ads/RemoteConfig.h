#pragma once

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Sequence.h"

namespace remote_config {
class Task;
}

// Waits for the network, fetches and activates the remote values, and opens the update dialog
// when they name a newer version than this one. Kept across scene loads; runs once per run.
class VersionManager : public engine::Component {
 public:
  std::string versionCheckConfigKey, liveVersionKey;
  std::string gameLink;  // the game's store page
  engine::Ref<engine::GameObject> updateDialogueBox;
  bool isVersionCheckEnable = false;
  double liveVersionNumber = 0;
  std::string currentVersionNumber;

  void Start() override;
  // Reads the activated values and opens the dialog when they call for it.
  void showFetchData();
  // Starts a fetch that always asks anew and returns its task; the rest follows on its own.
  std::shared_ptr<remote_config::Task> FetchDataAsync();
  // The dialog's button.
  void applicationLink();

 private:
  engine::Sequence configure();
  engine::Sequence fetchFinished(std::shared_ptr<remote_config::Task> fetch);
};
