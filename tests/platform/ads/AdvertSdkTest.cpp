#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ads/AdSdk.h"
#include "platform/ads/MobileAds.h"
#include "support/AdvertProfiles.h"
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

// Work queued once a release has returned (a load made later in the same frame) waits for the
// next release: it never runs while the main thread goes on. Repeated, since a thread that ran it
// early would do so only now and then.
TEST(AdvertSdkThread, WorkQueuedAfterAReleaseWaitsForTheNextOne) {
  ads_sdk::SdkThread thread;
  for (int i = 0; i < 20000; ++i) {
    const double now = i;
    thread.at(now, [] {});
    thread.release(now);
    int ran = 0;  // plain: a run outside release races with the reads below
    thread.at(now, [&ran] { ++ran; });
    std::this_thread::yield();
    ASSERT_EQ(ran, 0) << "ran outside a release, round " << i;
    thread.release(now);
    ASSERT_EQ(ran, 1) << "round " << i;
  }
}

class AdvertSdkTest : public testing_support::EngineFixture,
                      public testing_support::AdvertProfiles {};

// The same seed gives the same answers at the same simulated times, however threads run.
TEST_P(AdvertSdkTest, SameSeedSameRecord) {
  auto session = [] {
    engine::Engine::get().Reset();
    configure("flaky,seed=42");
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
  EXPECT_GT(std::count_if(first.begin(), first.end(),
                          [](auto& r) { return r.rfind("admob nofill", 0) == 0; }),
            0);
  EXPECT_GT(std::count_if(first.begin(), first.end(),
                          [](auto& r) { return r.rfind("admob loaded", 0) == 0; }),
            0);
}

// A reset in the middle of a busy frame: answers on their way are dropped with the networks.
// None of them runs into the record as it is freed (the address sanitizer's case) nor lands in
// the next game.
TEST_P(AdvertSdkTest, AResetWithAnswersOnTheirWayDropsThem) {
  int late = 0;
  for (int round = 0; round < 50; ++round) {
    engine::Engine::get().Reset();
    configure("fill,latency=0");
    auto loads = [&late] {
      for (int i = 0; i < 20; ++i)
        ads_sdk::FullScreenAd::Load(ads_sdk::Format::Rewarded, "unit", {}, [&late](auto, auto) {
          engine::Engine::get().post([&late] { ++late; });
        });
    };
    loads();
    ads_sdk::Sdks::get().release();
    loads();  // due at once, after the frame's release
    engine::Engine::get().Reset();
    engine::Engine::get().Step();
    ASSERT_EQ(late, 0) << "round " << round;
  }
}

// Each network draws from a generator of its own, so the store's review service drawing on its
// thread leaves the second network's answers for the same seed as they were.
TEST_P(AdvertSdkTest, EachNetworkDrawsFromItsOwnGenerator) {
  auto nimboDraws = [](bool reviewDrawsToo) {
    engine::Engine::get().Reset();
    configure("fill,seed=5");
    ads_sdk::Sdks& sdks = ads_sdk::Sdks::get();
    std::vector<double> drawn;
    for (int i = 0; i < 5; ++i) {
      if (reviewDrawsToo)
        sdks.thread(ads_sdk::Network::Review).at(sdks.now(), [&sdks] {
          sdks.draw(ads_sdk::Network::Review);
        });
      engine::Engine::get().Step();
      sdks.release();
      sdks.thread(ads_sdk::Network::Nimbo).at(sdks.now(), [&sdks, &drawn] {
        drawn.push_back(sdks.draw(ads_sdk::Network::Nimbo));
      });
      engine::Engine::get().Step();
      sdks.release();
    }
    return drawn;
  };
  const std::vector<double> alone = nimboDraws(false);
  EXPECT_EQ(alone.size(), 5u);
  EXPECT_EQ(nimboDraws(true), alone);
}

INSTANTIATE_TEST_SUITE_P(AsWritten, AdvertSdkTest, testing::Values(""));
INSTANTIATE_TEST_SUITE_P(NoLatency, AdvertSdkTest, testing::Values(testing_support::kNoLatency));

}  // namespace
