/*
 * Exercises the simulated ad SDK at three levels: text settings parsed into a Profile, queued work
 * run by due time on the SDK's own thread, and whole sessions that must repeat for one seed. The
 * session test joins them: a parsed profile configures the Sdks, ads are loaded, and each frame
 * releases SDK work before the engine steps. Its records are then compared as a whole.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ads/AdSdk.h"
#include "platform/ads/MobileAds.h"
#include "support/EngineFixture.h"

using ads_sdk::Profile;

namespace {

TEST(AdvertProfile, ParsesPresetsAndKeysAndRejectsBadOnes) {
  struct Case {
    const char* text;
    bool ok;
  };
  // A preset such as flaky is accepted before the keys but not after them, and a latency range
  // must run from low to high.
  for (Case c : {Case{"fill", true}, Case{"none", true}, Case{"flaky,seed=7", true},
                 Case{"fill.nimbo.rewarded=0.2,latency=1-3", true}, Case{"network=off", true},
                 Case{"", false}, Case{"sometimes", false}, Case{"fill=2", false},
                 Case{"latency=3-1", false}, Case{"seed=-1", false}, Case{"fill.other=0.5", false},
                 Case{"seed=1,flaky", false}, Case{"colour=red", false}}) {
    Profile p;
    // Parse returns an error text, so an empty result means the settings were accepted.
    EXPECT_EQ(Profile::Parse(c.text, p).empty(), c.ok) << c.text;
  }
  Profile p;
  ASSERT_EQ(Profile::Parse("nofill,fill.nimbo.rewarded=0.25,latency=2", p), "");
  // The preset zeroes the table first, then the key overrides one cell: fill[1][2] becomes 0.25
  // while its neighbour fill[1][0] stays 0. A single latency number sets both ends of the range.
  EXPECT_EQ(p.fill[0][2], 0);
  EXPECT_EQ(p.fill[1][2], 0.25);
  EXPECT_EQ(p.fill[1][0], 0);
  EXPECT_EQ(p.latencyMin, 2);
  EXPECT_EQ(p.latencyMax, 2);
  ASSERT_EQ(Profile::Parse("none", p), "");
  EXPECT_FALSE(p.enabled);
}

TEST(AdvertSdkThread, RunsWorkOnItsOwnThreadOnlyOnceDueAndInDueOrder) {
  ads_sdk::SdkThread thread;
  std::vector<int> ran;  // written on the SDK thread while the main thread waits in release
  std::atomic<bool> offMain{true};
  const auto main = std::this_thread::get_id();
  auto work = [&](int n) {
    return [&, n] {
      if (std::this_thread::get_id() == main) offMain = false;
      ran.push_back(n);
    };
  };
  thread.at(2, work(2));
  thread.at(1, work(1));
  thread.at(1, work(11));  // same due time: posting order
  thread.release(0.5);
  EXPECT_TRUE(ran.empty());
  thread.release(1);
  EXPECT_EQ(ran, (std::vector<int>{1, 11}));
  thread.at(1.5, work(15));  // due already: runs at the next release
  thread.release(3);
  // 15 was posted last but is due at 1.5, before 2 at time 2, so due time outranks posting order.
  EXPECT_EQ(ran, (std::vector<int>{1, 11, 15, 2}));
  EXPECT_TRUE(offMain);
}

class AdvertSdkTest : public testing_support::EngineFixture {};

// The same seed gives the same answers at the same simulated times, however threads run.
TEST_F(AdvertSdkTest, SameSeedSameRecord) {
  auto session = [] {
    // Both sessions must start from the same engine state, or their records could not be compared.
    engine::Engine::get().Reset();
    Profile p;
    Profile::Parse("flaky,seed=42", p);
    ads_sdk::Sdks::configure(p);
    for (int i = 0; i < 20; ++i) {
      ads_sdk::FullScreenAd::Load(ads_sdk::Format::Interstitial, "unit" + std::to_string(i), {},
                                  [](auto, auto) {});
      for (int f = 0; f < 30; ++f) {
        ads_sdk::Sdks::get().release();
        engine::Engine::get().Step();
      }
    }
    return ads_sdk::Sdks::get().records();
  };
  const auto first = session();
  EXPECT_EQ(first, session());
  // Two empty records would also be equal, so the session must show both failed and successful
  // loads.
  EXPECT_GT(std::count_if(first.begin(), first.end(),
                          [](auto& r) { return r.rfind("admob nofill", 0) == 0; }),
            0);
  EXPECT_GT(std::count_if(first.begin(), first.end(),
                          [](auto& r) { return r.rfind("admob loaded", 0) == 0; }),
            0);
}

}  // namespace
