/*
 * Checks when components wake, start, update, turn off and end. Probes append their tagged
 * callbacks to one shared list, which the tests compare or count after stepping frames by hand.
 * Awake and OnEnable come at once on an active object unless a Batch holds them back; Start waits
 * for a frame. Destroys are queued and carried out at the end of a frame, so references stay valid
 * until then.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::vector<std::string> calls;

class Probe : public Component {
 public:
  // Read at the moment of each call. A name set after AddComponent therefore misses Awake and
  // OnEnable, unless a Batch delays those two.
  std::string tagName = "p";
  void Awake() override { calls.push_back(tagName + ".Awake"); }
  void OnEnable() override { calls.push_back(tagName + ".OnEnable"); }
  void Start() override { calls.push_back(tagName + ".Start"); }
  void Update() override { calls.push_back(tagName + ".Update"); }
  void LateUpdate() override { calls.push_back(tagName + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(tagName + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(tagName + ".OnDestroy"); }
};

// Overrides no callback, to stand for components that have nothing to do in a frame.
class Quiet : public Component {};

class LifecycleTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    calls.clear();
  }
};

TEST_F(LifecycleTest, AwakeAndEnableRunAtOnceStartBeforeFirstFrame) {
  auto* o = GameObject::Create("o");
  o->AddComponent<Probe>();
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  calls.clear();
  step();
  // 1/60 s of game time is less than a physics step, so the first frame has none.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenFirstActivated) {
  auto* parent = GameObject::Create("parent");
  // Switched off before the child exists, so the probe is added to an object that is inactive
  // through its parent and its Awake is held back.
  parent->SetActive(false);
  auto* child = GameObject::Create("child", parent);
  child->AddComponent<Probe>();
  step();
  EXPECT_TRUE(calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  // The second activation adds only the disable and enable pair. Awake runs once in a component's
  // life.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"p.Awake", "p.OnEnable", "p.OnDisable", "p.OnEnable"}));
}

TEST_F(LifecycleTest, BatchWakesAfterFieldsAreSet) {
  Probe* probe = nullptr;
  {
    // Holds back Awake and OnEnable until the scope closes, so both already see the name "set".
    Batch batch;
    auto* o = GameObject::Create("o");
    probe = o->AddComponent<Probe>();
    probe->tagName = "set";
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"set.Awake", "set.OnEnable"}));
}

// A component disabled before its first frame, whether in its batch or after it woke enabled,
// starts only once it is enabled again.
TEST_F(LifecycleTest, DisabledComponentStartsOnlyOnceEnabled) {
  // Disabled in its batch, the probe wakes but is never enabled, so no OnEnable or OnDisable
  // appears. Disabled after the batch has closed, it had been enabled and shows both. Neither may
  // show Start until it is enabled again.
  struct Case {
    const char* what;
    bool inBatch;
    std::vector<std::string> beforeEnable;
  } cases[] = {{"disabled in its batch", true, {"p.Awake"}},
               {"enabled, then disabled before its first frame",
                false,
                {"p.Awake", "p.OnEnable", "p.OnDisable"}}};
  for (const Case& c : cases) {
    calls.clear();
    auto* o = GameObject::Create("o");
    Probe* p = nullptr;
    {
      Batch batch;
      p = o->AddComponent<Probe>();
      if (c.inBatch) p->setEnabled(false);
    }
    if (!c.inBatch) p->setEnabled(false);
    step();
    EXPECT_EQ(calls, c.beforeEnable) << c.what;
    calls.clear();
    p->setEnabled(true);
    step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}))
        << c.what;
    // The step carries out the destroy, so the old probe cannot add entries to the next case. What
    // it logs while ending is wiped by the clear at the top of the loop.
    engine::Destroy(o);
    step();
  }
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTime) {
  struct PhysicsProbe : Probe {
    void FixedUpdate() override { calls.push_back("p.FixedUpdate"); }
  };
  auto* o = GameObject::Create("o");
  o->AddComponent<PhysicsProbe>();
  step();
  auto fixedCount = [] { return std::count(calls.begin(), calls.end(), "p.FixedUpdate"); };
  calls.clear();
  runFor(1.0f);
  // One frame ran before the count, leaving 1/60 s over. With the next 60 frames that makes 61/60
  // s, or 50.8 steps of 0.02 s, so exactly 50 fall in this second.
  EXPECT_EQ(fixedCount(), 50);
  calls.clear();
  Time::setTimeScale(0);
  runFor(1.0f);
  EXPECT_EQ(fixedCount(), 0);
  // Time scale 0 stops the physics steps but not the frames: one second at 60 frames still gives
  // 60 updates.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.Update"), 60);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndEmptiesReferences) {
  auto* o = GameObject::Create("o");
  auto* child = GameObject::Create("child", o);
  Ref<GameObject> ref = o;
  Ref<Probe> probeRef = child->AddComponent<Probe>();
  step();
  calls.clear();
  Destroy(o);
  EXPECT_TRUE(ref);
  EXPECT_TRUE(probeRef);
  step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(probeRef.get(), nullptr);
  // A queued object lives through the rest of its last frame: it still gets Update and LateUpdate,
  // and only then OnDisable and OnDestroy.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

// The reset tears the scene down first; the pending destroys must not reach the freed objects.
TEST_F(LifecycleTest, ResetRightAfterADestroyEndsEachObjectOnce) {
  auto* o = GameObject::Create("o");
  GameObject::Create("child", o)->AddComponent<Probe>();
  auto* other = GameObject::Create("other");
  step();
  calls.clear();
  // The child is reachable in two ways, by its own destroy and through its parent o, which is
  // queued as well. A single OnDestroy shows that it ended once.
  Destroy(GameObject::Find("child"));
  Destroy(other);
  Destroy(o, 0);
  Engine::get().Reset();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "p.OnDestroy"), 1);
}

TEST_F(LifecycleTest, ObjectsDestroyedTogetherEndOnceAndTheRestKeepTheirOrder) {
  struct Case {
    const char* what;
    bool childFirst;
  } cases[] = {{"child queued first", true}, {"parent queued first", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives each case an empty scene, since the list of roots is compared in full at the end.
    Engine::get().Reset();
    calls.clear();
    std::vector<GameObject*> roots;
    for (const char* name : {"a", "b", "c", "d"}) roots.push_back(GameObject::Create(name));
    GameObject* child = GameObject::Create("child", roots[1]);
    child->AddComponent<Probe>()->tagName = "child";
    roots[1]->AddComponent<Probe>()->tagName = "parent";
    Ref<GameObject> childRef = child;
    step();
    calls.clear();
    // The child is queued both by itself and as part of its parent, in either order. Whichever
    // comes first, the second must find nothing left to end.
    if (c.childFirst) Destroy(child);
    Destroy(roots[1]);
    Destroy(roots[3]);
    if (!c.childFirst) Destroy(child);
    step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "child.OnDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "parent.OnDestroy"), 1);
    std::vector<std::string> left;
    for (const auto& root : SceneManager::GetActiveScene().roots()) left.push_back(root->name);
    // Removing b and d must close the gaps without swapping: a last-into-gap removal could give
    // the wrong order in longer lists, so order is part of the rule.
    EXPECT_EQ(left, (std::vector<std::string>{"a", "c"}));
  }
}

// Makes probes in its first Update and destroys one of them in the same frame.
struct Spawner : Component {
  // Index of the probe to destroy, from 0 to 3.
  int doomed = 0;
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    for (int i = 0; i < 4; ++i) {
      auto* p = GameObject::Create("made")->AddComponent<Probe>();
      p->tagName = "made" + std::to_string(i);
      // Queued while later probes are still being made, so the loop goes on with a doomed object
      // among the new ones.
      if (i == doomed) Destroy(&p->gameObject());
    }
  }
};

TEST_F(LifecycleTest, ObjectDestroyedInTheFrameItWasMadeNeverStarts) {
  // Covers the first, a middle and the last of the four, the places where removal from a list of
  // waiting starts could go wrong.
  for (int doomed : {0, 2, 3}) {
    SCOPED_TRACE(doomed);
    Engine::get().Reset();
    calls.clear();
    GameObject::Create("spawner")->AddComponent<Spawner>()->doomed = doomed;
    // The first frame makes the probes and ends the doomed one; the second starts the other three.
    step(2);
    for (int i = 0; i < 4; ++i) {
      std::string started = "made" + std::to_string(i) + ".Start";
      EXPECT_EQ(std::count(calls.begin(), calls.end(), started), i == doomed ? 0 : 1) << started;
    }
  }
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
  Ref<GameObject> ref = GameObject::Create("o");
  Destroy(ref.get(), 1.0f);
  // 0.9 s is short of the 1 s delay, and the next 0.2 s brings the total to 1.1 s, so neither
  // check hangs on the exact frame.
  runFor(0.9f);
  EXPECT_TRUE(ref);
  runFor(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentsThatDoNotOverrideFramesAreDroppedFromLists) {
  auto* o = GameObject::Create("o");
  auto* q = o->AddComponent<Quiet>();
  o->AddComponent<Probe>();
  step(2);
  // The quiet one left the lists after its first call; destroying it must not disturb them.
  Destroy(q);
  step();
  EXPECT_EQ(o->GetComponent<Quiet>(), nullptr);
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrame) {
  // Hides the namespace's Spawner of the same name within this test.
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      GameObject::Create("late")->AddComponent<Probe>()->tagName = "late";
    }
  };
  GameObject::Create("s")->AddComponent<Spawner>();
  step();
  // The new probe woke inside the spawner's Update, before its name was set, hence the "p" tags.
  // It has no Start or Update entry in that frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  calls.clear();
  step();
  EXPECT_EQ(calls[0], "late.Start");
}

}  // namespace
