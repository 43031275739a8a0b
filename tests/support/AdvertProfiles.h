#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ads/AdSdk.h"

namespace testing_support {

// The advert suites run every test twice: on the profiles the test names, and again with every
// answer due at once (latency=0), where requests, answers and frames interleave most tightly.
// Instantiate a suite as AsWritten with "" and as NoLatency with kNoLatency.
constexpr const char* kNoLatency = ",latency=0";

class AdvertProfiles : public testing::WithParamInterface<const char*> {
 protected:
  // The profile text as this run of the suite plays it.
  static std::string profileText(const std::string& profile) { return profile + GetParam(); }

  // Starts the simulated networks afresh on `profile`.
  static ads_sdk::Profile configure(const std::string& profile) {
    ads_sdk::Profile p;
    const std::string text = profileText(profile);
    EXPECT_EQ(ads_sdk::Profile::Parse(text, p), "") << text;
    ads_sdk::Sdks::configure(p);
    return p;
  }
};

}  // namespace testing_support
