/*
 * Simulates the review service as two timed steps, request and launch. Each returns a pending
 * operation at once and completes it later on the Review thread, where an empty error means
 * success.
 */
#include "platform/ads/Review.h"

#include "platform/ads/AdSdk.h"

namespace ads_sdk {

namespace {

constexpr double kRequestSeconds = 0.5, kLaunchSeconds = 1;

}  // namespace

// The release store must come last: it pairs with the acquire load in IsDone, so a poller that
// sees true also sees both strings, which have no lock.
void ReviewOperation::complete(std::string error, PlayReviewInfo info) {
  error_ = std::move(error);
  info_ = std::move(info);
  done_.store(true, std::memory_order_release);
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  Sdks& sdks = Sdks::get();
  sdks.record("review request-flow");
  auto op = std::make_shared<ReviewOperation>();
  const bool fails = sdks.profile().reviewFails;
  // The callback shares ownership of the operation, so the caller may drop its copy early.
  sdks.thread(Network::Review).at(sdks.now() + kRequestSeconds, [&sdks, op, fails] {
    sdks.record(fails ? "review request-failed" : "review flow-ready");
    op->complete(fails ? "Review service unavailable." : "", {fails ? "" : "review-token"});
  });
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const PlayReviewInfo& info) {
  Sdks& sdks = Sdks::get();
  sdks.record("review launch " + info.token);
  auto op = std::make_shared<ReviewOperation>();
  sdks.thread(Network::Review).at(sdks.now() + kLaunchSeconds, [&sdks, op] {
    sdks.record("review launched");
    op->complete("", {});
  });
  return op;
}

}  // namespace ads_sdk
