#pragma once

#include <atomic>
#include <memory>
#include <string>

// The store's in-app review service stand-in. Its operations complete on the service's own
// thread; the game polls them once a frame on the main thread.
namespace ads_sdk {

struct PlayReviewInfo {
  std::string token;
};

class ReviewOperation {
 public:
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // Read only once done.
  const std::string& Error() const { return error_; }
  const PlayReviewInfo& Result() const { return info_; }

 private:
  friend class ReviewManager;
  void complete(std::string error, PlayReviewInfo info);

  std::string error_;
  PlayReviewInfo info_;
  std::atomic<bool> done_{false};
};

class ReviewManager {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const PlayReviewInfo& info);
};

}  // namespace ads_sdk
