#pragma once

#include <memory>
#include <string>

// The second advert network stand-in. Every listener call arrives on that network's own thread
// and is not posted anywhere: a listener that touches game state must post it itself.
namespace ads_sdk {

enum class ShowState { Completed, Skipped, Unknown };

class NimboListener {
 public:
  virtual ~NimboListener() = default;
  virtual void OnInitializationComplete() {}
  virtual void OnInitializationFailed(const std::string& /*error*/,
                                      const std::string& /*message*/) {}
  virtual void OnAdLoaded(const std::string& /*placement*/) {}
  virtual void OnAdFailedToLoad(const std::string& /*placement*/, const std::string& /*error*/,
                                const std::string& /*message*/) {}
  virtual void OnShowFailure(const std::string& /*placement*/, const std::string& /*error*/,
                             const std::string& /*message*/) {}
  virtual void OnShowStart(const std::string& /*placement*/) {}
  virtual void OnShowClick(const std::string& /*placement*/) {}
  virtual void OnShowComplete(const std::string& /*placement*/, ShowState /*state*/) {}
};

// Listeners are shared with the network's thread, so one outlives any call still on its way.
class Nimbo {
 public:
  static void Initialize(const std::string& gameId, bool testMode,
                         std::shared_ptr<NimboListener> listener);
  static void Load(const std::string& placement, std::shared_ptr<NimboListener> listener = nullptr);
  static void Show(const std::string& placement, std::shared_ptr<NimboListener> listener);
};

}  // namespace ads_sdk
