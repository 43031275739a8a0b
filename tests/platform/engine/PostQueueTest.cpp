/*
 * Checks that work handed over by other threads waits for the next frame and then runs on the main
 * thread, whether it is a plain post, a post bound to a component, a log line or an analytics
 * event. The tests join their threads before calling step(), so everything is queued by the time
 * the frame runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class PostQueueTest : public testing_support::EngineFixture {};

TEST_F(PostQueueTest, CallsFromManyThreadsAllArriveInOrderPerThreadOnTheMainThread) {
  constexpr int kThreads = 4, kCalls = 100000;
  // Both arrived and allOnMain are touched only inside posted calls, so they need no lock as long
  // as those calls run on one thread.
  std::vector<std::vector<int>> arrived(kThreads);
  bool allOnMain = true;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &arrived, &allOnMain] {
      for (int i = 0; i < kCalls; ++i) {
        Engine::get().post([t, i, &arrived, &allOnMain] {
          allOnMain = allOnMain && Engine::onMainThread();
          arrived[t].push_back(i);
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  step();
  EXPECT_TRUE(allOnMain);
  for (int t = 0; t < kThreads; ++t) {
    // Asserted rather than expected, since the loop below would read past the end of a list that
    // is too short.
    ASSERT_EQ(arrived[t].size(), std::size_t{kCalls}) << "thread " << t;
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(arrived[t][i], i) << "thread " << t;
  }
}

class Target : public Component {
 public:
  int calls = 0;
};

struct BoundCase {
  const char* what;
  void (*before)(Target&);  // on the main thread, before the other thread posts
  bool runs;
};

const BoundCase kBoundCases[] = {
    {"left alone", [](Target&) {}, true},
    {"its object hidden", [](Target& t) { t.gameObject().SetActive(false); }, true},
    {"destroyed", [](Target& t) { Destroy(&t); }, false},
    {"its object destroyed", [](Target& t) { Destroy(&t.gameObject()); }, false},
};

TEST_F(PostQueueTest, ACallBoundToAComponentIsSkippedOnceTheComponentIsGone) {
  for (const BoundCase& c : kBoundCases) {
    SCOPED_TRACE(c.what);
    // Removes the target left over from the previous case.
    Engine::get().Reset();
    auto* target = GameObject::Create("target")->AddComponent<Target>();
    Ref<Target> ref = target;
    int ran = 0;
    // Made while the target is alive, then used from another thread when the target may already be
    // gone.
    Poster poster(*target);
    c.before(*target);
    step();  // a destruction takes effect at the end of the frame
    std::thread([&] { poster.post([&] { ran++; }); }).join();
    step();
    EXPECT_EQ(ran, c.runs ? 1 : 0);
    EXPECT_EQ(static_cast<bool>(ref), c.runs);
  }
}

TEST_F(PostQueueTest, LogLinesAndEventsFromAnotherThreadLandInTheNextFrame) {
  // Moves the clock away from zero, so a time stamp left at zero would fail the last check.
  runFor(1.0f);
  std::thread([] {
    Debug::LogWarning("from the advert thread");
    analytics::Analytics::LogEvent("ad_closed");
  }).join();
  // The thread has finished, yet nothing may show before a frame has run.
  EXPECT_FALSE(Debug::contains("from the advert thread"));
  EXPECT_EQ(analytics::Analytics::count("ad_closed"), 0);
  step();
  EXPECT_TRUE(Debug::contains("from the advert thread"));
  auto events = analytics::Analytics::events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NEAR(events[0].time, Time::time(), 1e-6);  // stamped in the frame it landed in
}

}  // namespace
