/*
 * Checks coroutines and scheduled calls against scaled and real time. Sequences on a Runner append
 * to its log as they pass each wait, and the tests advance the clock and compare the log.
 * StartCoroutine runs the body up to its first wait at once, and frames carry it on from there.
 * Hiding or destroying the object ends its sequences, while disabling the component does not;
 * calls set up with Invoke survive hiding too.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SequenceTest : public testing_support::EngineFixture {};

struct Runner : Component {
  std::vector<std::string> log;

  // Waits first on scaled and then on real time, so the last log entry tells which of the two
  // clocks has run out.
  Sequence Timed() {
    log.push_back("begin");
    co_await WaitForSeconds{1.0f};
    log.push_back("scaled");
    co_await WaitForSecondsRealtime{1.0f};
    log.push_back("real");
  }
  Sequence Inner() {
    co_await NextFrame{};
    log.push_back("inner");
  }
  Sequence Outer() {
    co_await Inner();
    log.push_back("outer");
  }
  Sequence Throws() {
    co_await NextFrame{};
    log.push_back("before");
    throw std::runtime_error("broken");
  }
  // The exception from Throws ends this sequence as well, so its own log line must never appear.
  Sequence CallsThrows() {
    co_await Throws();
    log.push_back("after inner");
  }
  // Has no end of its own and logs one tick for each frame in which it is resumed.
  Sequence Ticks() {
    for (;;) {
      co_await NextFrame{};
      log.push_back("tick");
    }
  }
};

Runner* makeRunner() { return GameObject::Create("runner")->AddComponent<Runner>(); }

// A throw stops its sequence, and the one awaiting it, with a log line; the rest keep running.
TEST_F(SequenceTest, AThrowingSequenceStopsAloneAndIsLogged) {
  Runner* r = makeRunner();
  Runner* other = makeRunner();
  r->StartCoroutine(r->CallsThrows());
  other->StartCoroutine(other->Ticks());
  step(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(Debug::contains("a timed sequence threw an exception and was stopped"));
  EXPECT_GE(other->log.size(), 2u);
  // The same runner can start a new sequence after the failure, so the exception ended the
  // sequence and not its owner.
  r->StartCoroutine(r->Outer());
  step(2);
  EXPECT_EQ(r->log, (std::vector<std::string>{"before", "inner", "outer"}));
}

TEST_F(SequenceTest, RunsToFirstWaitAtOnceThenFollowsScaledAndRealTime) {
  Runner* r = makeRunner();
  r->StartCoroutine(r->Timed());
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));
  // The scaled wait of 1 s is checked from both sides: pending at 0.95, over by 1.05. The real
  // wait starts only then, so it gets its own 1.05 s.
  runFor(0.95f);
  EXPECT_EQ(r->log.size(), 1u);
  runFor(0.1f);
  EXPECT_EQ(r->log.back(), "scaled");
  runFor(1.05f);
  EXPECT_EQ(r->log.back(), "real");
}

struct ScaleCase {
  float scale;
  float runSeconds;
  bool scaledDone;
};

class SequenceScaleTest : public SequenceTest, public ::testing::WithParamInterface<ScaleCase> {};

// A wait of 1 s at scale 0.2 lasts 5 s of run time: 4.5 s gives 0.9 and is too short, 5.1 s gives
// 1.02 and is enough. At scale 0 even 30 s add nothing.
TEST_P(SequenceScaleTest, ScaledWaitsStretchWithTimeScale) {
  const ScaleCase& c = GetParam();
  Time::setTimeScale(c.scale);
  Runner* r = makeRunner();
  r->StartCoroutine(r->Timed());
  runFor(c.runSeconds);
  EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "scaled"), c.scaledDone ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, SequenceScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 1.1f, true},
                                           ScaleCase{0.2f, 4.5f, false},
                                           ScaleCase{0.2f, 5.1f, true},
                                           ScaleCase{0.0f, 30.0f, false}));

TEST_F(SequenceTest, RealtimeWaitGoesOnAtTimeScaleZero) {
  struct R : Component {
    bool done = false;
    Sequence S() {
      co_await WaitForSecondsRealtime{0.5f};
      done = true;
    }
  };
  Time::setTimeScale(0);
  auto* r = GameObject::Create("r")->AddComponent<R>();
  r->StartCoroutine(r->S());
  runFor(0.6f);
  EXPECT_TRUE(r->done);
}

TEST_F(SequenceTest, NestedSequenceRunsInsideItsCaller) {
  Runner* r = makeRunner();
  r->StartCoroutine(r->Outer());
  // The wait in Inner suspends Outer too, so nothing is logged before a frame has run.
  EXPECT_TRUE(r->log.empty());
  // One frame is enough for both entries: Outer goes on in the same frame in which Inner ends.
  step();
  EXPECT_EQ(r->log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(SequenceTest, StopsWhenObjectIsHiddenOrDestroyed) {
  Runner* r = makeRunner();
  r->StartCoroutine(r->Timed());
  // Hidden and shown again without a frame between, so hiding alone ends the sequence and showing
  // does not bring it back.
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  runFor(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"begin"}));

  Runner* d = makeRunner();
  d->StartCoroutine(d->Timed());
  Destroy(&d->gameObject());
  runFor(3);  // must not resume into a destroyed component
}

TEST_F(SequenceTest, DisablingTheComponentDoesNotStopIt) {
  Runner* r = makeRunner();
  r->StartCoroutine(r->Timed());
  r->setEnabled(false);
  runFor(1.1f);
  EXPECT_EQ(r->log.back(), "scaled");
}

TEST_F(SequenceTest, RefusedOnInactiveObject) {
  Runner* r = makeRunner();
  r->gameObject().SetActive(false);
  r->StartCoroutine(r->Timed());
  // Not even "begin" is logged, so calling Timed() only creates the sequence; its body would start
  // in StartCoroutine.
  EXPECT_TRUE(r->log.empty());
  EXPECT_TRUE(Debug::contains("inactive"));
}

TEST_F(SequenceTest, WaitUntilChecksEachFrame) {
  struct W : Component {
    int counter = 0;
    bool done = false;
    Sequence S() {
      // Update raises the counter once per frame, to 2 after two steps. The third step makes it 3
      // and the condition is met in that same frame, so it is tested after Update.
      co_await WaitUntil{[this] { return counter >= 3; }};
      done = true;
    }
    void Update() override { ++counter; }
  };
  auto* w = GameObject::Create("w")->AddComponent<W>();
  w->StartCoroutine(w->S());
  step(2);
  EXPECT_FALSE(w->done);
  step();
  EXPECT_TRUE(w->done);
}

// ---- scheduled calls ----

struct Scheduler : Component {
  int once = 0;
  int repeats = 0;
  void Once() { ++once; }
  void Repeat() { ++repeats; }
};

TEST_F(SequenceTest, InvokeOnceAndRepeatingOnScaledTime) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduler>();
  s->Invoke("Once", 1.0f, &Scheduler::Once);
  // Fires at 0.5, 1.0, 1.5 and 2.0, which makes four calls within 2.05 s.
  s->InvokeRepeating("Repeat", 0.5f, 0.5f, &Scheduler::Repeat);
  EXPECT_TRUE(s->IsInvoking("Once"));
  runFor(2.05f);
  EXPECT_EQ(s->once, 1);
  EXPECT_EQ(s->repeats, 4);
  EXPECT_FALSE(s->IsInvoking("Once"));
  s->CancelInvoke("Repeat");
  // Without a name it asks about any pending call; Once has already fired and Repeat has just been
  // cancelled.
  EXPECT_FALSE(s->IsInvoking());
  runFor(1);
  EXPECT_EQ(s->repeats, 4);
}

TEST_F(SequenceTest, InvokeSurvivesHidingButNotDestruction) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduler>();
  s->Invoke("Once", 0.5f, &Scheduler::Once);
  s->gameObject().SetActive(false);
  runFor(0.6f);
  EXPECT_EQ(s->once, 1);

  auto* d = GameObject::Create("d")->AddComponent<Scheduler>();
  int fired = 0;
  d->Invoke("x", 0.5f, [&] { ++fired; });
  Destroy(&d->gameObject());
  runFor(1);
  EXPECT_EQ(fired, 0);
}

TEST_F(SequenceTest, InvokeStandsStillAtTimeScaleZeroAndSlowsAtPointTwo) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduler>();
  Time::setTimeScale(0);
  s->Invoke("Once", 0.2f, &Scheduler::Once);
  runFor(5);
  EXPECT_EQ(s->once, 0);
  Time::setTimeScale(0.2f);
  // At scale 0.2 a delay of 0.2 s takes 1 s: after 0.9 s only 0.18 has passed, after 1.1 s it is
  // 0.22. The 5 s at scale zero counted for nothing.
  runFor(0.9f);
  EXPECT_EQ(s->once, 0);
  runFor(0.2f);
  EXPECT_EQ(s->once, 1);
}

}  // namespace
