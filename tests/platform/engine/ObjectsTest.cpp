/*
 * Checks object copying, lookups, transforms, events and scene changes. Copies are made from
 * templates, which stay out of scene searches, and references inside a copy must lead to its own
 * parts while those to outside objects stay as they were. Searches walk the hierarchy in order and
 * pass over inactive objects unless told otherwise. Scene loads are requested in one frame and
 * take effect when the next one is stepped. Refusals are read back from the debug history.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Registry.h"
#include "support/EngineFixture.h"

using namespace engine;
using math::Quaternion;
using math::Vector3;

namespace {

class ObjectsTest : public testing_support::EngineFixture {};

// Not a component itself, so the lookups by IThing show that a search can go by an interface that
// a component also implements.
struct IThing {
  virtual ~IThing() = default;
  virtual int id() const = 0;
};
struct Thing : Component, IThing {
  int value = 0;
  int id() const override { return value; }
};
// One reference of each kind a copy must handle: an object and a component within the template, an
// object outside it, and references held in a vector.
struct Holder : Component {
  Ref<GameObject> target;
  Ref<Thing> thing;
  Ref<GameObject> outside;
  std::vector<Ref<Thing>> list;
};

TEST_F(ObjectsTest, InstantiatePointsInternalReferencesIntoTheCopy) {
  auto* outside = GameObject::Create("outside");
  GameObject* tpl = GameObject::CreateTemplate("car");
  auto* part = GameObject::Create("part", tpl);
  auto* thing = part->AddComponent<Thing>();
  thing->value = 7;
  auto* holder = tpl->AddComponent<Holder>();
  holder->target = part;
  holder->thing = thing;
  holder->outside = outside;
  holder->list = {thing};

  GameObject* copy = Instantiate(*tpl);
  auto* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(copy->name, "car(Clone)");
  // The template's target was its own child "part", so the copy's must be the child of that name
  // under the copy. The outside object has no counterpart in the copy and is kept.
  EXPECT_EQ(h->target.get(), &copy->transform().Find("part")->gameObject());
  EXPECT_NE(h->thing.get(), thing);
  EXPECT_EQ(h->thing->value, 7);
  EXPECT_EQ(h->list[0].get(), h->thing.get());
  EXPECT_EQ(h->outside.get(), outside);
  EXPECT_FALSE(copy->isTemplate());
  // The template never wakes and is not found among the scene's objects.
  EXPECT_EQ(FindObjectsOfType<Holder>().size(), 1u);
}

// References that a component's copy makes along the way: in captured calls, in temporaries,
// in a list that grows one at a time.
struct Wired : Component {
  Ref<Thing> thing;
  // Copying the function copies the Ref captured inside it, which no member of the component shows
  // directly.
  std::function<Thing*()> onHit;
  std::vector<Ref<Thing>> things;

  Wired() = default;
  Wired(const Wired& other) : Component(other), thing(passOn(other.thing)), onHit(other.onHit) {
    // Without a reserve the vector reallocates as it grows, so references already made during the
    // copy change their address before it ends.
    for (const Ref<Thing>& t : other.things) things.push_back(t);
  }
  // Makes and drops extra references on purpose: the parameter and the local live only during the
  // copy, and must not be touched once they are gone.
  static Ref<Thing> passOn(Ref<Thing> t) {
    Ref<Thing> copy = t;
    return copy;
  }
};

TEST_F(ObjectsTest, InstantiatePointsReferencesMadeDuringTheCopyIntoIt) {
  GameObject* tpl = GameObject::CreateTemplate("rig");
  auto* thing = GameObject::Create("part", tpl)->AddComponent<Thing>();
  auto* wired = tpl->AddComponent<Wired>();
  wired->thing = thing;
  wired->onHit = [target = Ref<Thing>(thing)] { return target.get(); };
  // Twenty entries, enough to make the copy's vector reallocate several times.
  wired->things.assign(20, thing);

  GameObject* copy = Instantiate(*tpl);
  auto* w = copy->GetComponent<Wired>();
  Thing* copied = copy->GetComponentInChildren<Thing>();
  ASSERT_NE(copied, thing);
  EXPECT_EQ(w->thing.get(), copied);
  EXPECT_EQ(w->onHit(), copied);
  for (const Ref<Thing>& t : w->things) EXPECT_EQ(t.get(), copied);
  EXPECT_EQ(wired->onHit(), thing);  // the template keeps its own
  EXPECT_EQ(wired->things[19].get(), thing);
}

TEST_F(ObjectsTest, TemplateVariantIsIndependentOfItsOriginal) {
  GameObject* tpl = GameObject::CreateTemplate("car");
  auto* part = GameObject::Create("part", tpl);
  tpl->AddComponent<Holder>()->target = part;
  GameObject* variant = CopyAsTemplate(*tpl, "playerCar");
  // Added after the variant was made, so it must show up in the variant and its copies but not in
  // the first template.
  variant->AddComponent<Thing>();
  EXPECT_TRUE(variant->isTemplate());
  EXPECT_TRUE(variant->transform().Find("part")->gameObject().isTemplate());
  EXPECT_EQ(tpl->GetComponent<Thing>(), nullptr);
  EXPECT_EQ(variant->GetComponent<Holder>()->target.get(),
            &variant->transform().Find("part")->gameObject());
  GameObject* copy = Instantiate(*variant);
  EXPECT_NE(copy->GetComponent<Thing>(), nullptr);
  // Three Holders exist by now, on the two templates and the copy, and only the copy's is counted.
  EXPECT_EQ(FindObjectsOfType<Holder>().size(), 1u);
}

TEST_F(ObjectsTest, LookupsFollowHierarchyAndActivity) {
  auto* root = GameObject::Create("root");
  auto* a = GameObject::Create("a", root);
  auto* b = GameObject::Create("b", root);
  auto* deep = GameObject::Create("deep", a);
  // Makes deep inactive through its parent while its own flag stays on, so the lookups below have
  // to look at the whole chain.
  a->SetActive(false);
  deep->AddComponent<Thing>()->value = 1;
  b->AddComponent<Thing>()->value = 2;

  // The inactive branch under a is skipped, leaving b's 2. With inactive objects included, a comes
  // before b in the hierarchy and its descendant deep is met first, giving 1.
  EXPECT_EQ(root->GetComponentInChildren<Thing>()->value, 2);
  EXPECT_EQ(root->GetComponentInChildren<Thing>(true)->value, 1);
  auto all = root->GetComponentsInChildren<IThing>(true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->id(), 1);
  // deep is a grandchild and does not count here; of the direct children only b has a Thing.
  EXPECT_EQ(root->GetComponentInDirectChildren<Thing>()->value, 2);
  // Neither a nor root has a Thing, and deep's own, inactive through a, is not returned either.
  EXPECT_EQ(deep->GetComponentInParent<Thing>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<IThing>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<IThing>(true).size(), 2u);
  // The path goes down by names split at the slash and finds deep even though a is inactive.
  EXPECT_EQ(root->transform().Find("a/deep"), &deep->transform());
}

TEST_F(ObjectsTest, FindByTagAndName) {
  auto* p = GameObject::Create("hero");
  p->tag = "Player";
  auto* hidden = GameObject::Create("ghost");
  hidden->tag = "Player";
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player"), p);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(GameObject::Find("ghost"), nullptr);
  // The first in hierarchy order, never one below a hidden parent or one being destroyed.
  auto* shadow = GameObject::Create("twin", hidden);
  shadow->tag = "Twin";
  auto* first = GameObject::Create("first");
  auto* early = GameObject::Create("twin", first);
  auto* late = GameObject::Create("twin");
  EXPECT_EQ(GameObject::Find("twin"), early);
  EXPECT_EQ(GameObject::FindWithTag("Twin"), nullptr);
  // No frame is stepped after this, so the object still exists. Searches must pass over it and its
  // child at once, which leaves the later twin.
  engine::Destroy(first);
  EXPECT_EQ(GameObject::Find("twin"), late);
}

TEST_F(ObjectsTest, TransformWorldAndLocal) {
  auto* parent = GameObject::Create("parent");
  auto* child = GameObject::Create("child", parent);
  parent->transform().setPosition({10, 0, 0});
  parent->transform().setEulerAngles({0, 90, 0});
  child->transform().setLocalPosition({0, 0, 1});
  // A turn of 90 degrees about y takes the child's local (0, 0, 1) to (1, 0, 0); with the parent
  // at x = 10 that makes 11.
  Vector3 p = child->transform().position();
  EXPECT_NEAR(p.x, 11, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  // Leaving the parent keeps the place and rotation in the world, so the local values have to be
  // worked out anew.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
  EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3);
}

TEST_F(ObjectsTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // Negative angles come back a full turn higher, -90 as 270 and -10 as 350, and 360 must read as
  // 0. The loose tolerance allows for the trip through the quaternion.
  for (const Case& c : {Case{{0, -90, 0}, {0, 270, 0}}, Case{{-10, 0, 0}, {350, 0, 0}},
                        Case{{30, 45, 60}, {30, 45, 60}}, Case{{0, 360, 0}, {0, 0, 0}}}) {
    Vector3 e = Quaternion::Euler(c.in).eulerAngles();
    EXPECT_NEAR(e.x, c.out.x, 1e-2) << c.in.x;
    EXPECT_NEAR(e.y, c.out.y, 1e-2) << c.in.y;
    EXPECT_NEAR(e.z, c.out.z, 1e-2) << c.in.z;
  }
}

TEST_F(ObjectsTest, ReparentingUnderInactiveParentDisables) {
  struct Counter : Component {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  auto* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto* c = GameObject::Create("c")->AddComponent<Counter>();
  // The component's own object is never switched off; moving it below an inactive parent is
  // enough, and must call OnDisable exactly once.
  c->transform().SetParent(&hidden->transform());
  EXPECT_EQ(c->disables, 1);
  EXPECT_FALSE(c->isActiveAndEnabled());
}

// ---- events ----

struct Listener {
  int hits = 0;
  Event* event = nullptr;
  void Hit() { ++hits; }
  void LeaveDuringRaise() {
    ++hits;
    // A subscription is named by the method and the object together, so leaving takes the same
    // pair as joining.
    event->remove<&Listener::LeaveDuringRaise>(this);
  }
};

TEST_F(ObjectsTest, EventsJoinLeaveAndChangeDuringRaise) {
  Event e;
  Listener a, b;
  a.event = &e;
  // Joins ahead of b, so that its removal in the middle of a raise would make b be skipped if the
  // event simply shifted its list.
  e.add<&Listener::LeaveDuringRaise>(&a);
  e.add<&Listener::Hit>(&b);
  e();
  EXPECT_EQ(a.hits, 1);
  EXPECT_EQ(b.hits, 1);
  e();
  EXPECT_EQ(a.hits, 1);  // left during the first raise
  EXPECT_EQ(b.hits, 2);
  e.add<&Listener::Hit>(&b);
  e.remove<&Listener::Hit>(&b);
  e();
  EXPECT_EQ(b.hits, 3);          // two joins, one leave: still subscribed once
  e.remove<&Listener::Hit>(&a);  // not subscribed: nothing happens
  EXPECT_EQ(e.subscriberCount(), 1u);
}

struct HitCounter : Component {
  // Static, so that a call made on a destroyed component would still be counted; reset by the test
  // that uses it.
  static inline int hits = 0;
  void Hit() { ++hits; }
};

// A component destroyed without leaving is skipped rather than called through a dangling pointer.
TEST_F(ObjectsTest, EventSkipsADestroyedSubscriberThatNeverLeft) {
  Event e;
  HitCounter::hits = 0;
  auto* gone = GameObject::Create("gone")->AddComponent<HitCounter>();
  auto* kept = GameObject::Create("kept")->AddComponent<HitCounter>();
  e.add<&HitCounter::Hit>(gone);
  e.add<&HitCounter::Hit>(kept);
  Destroy(&gone->gameObject());
  // The destroy is carried out here, before the raise, so the event still holds an entry whose
  // component is gone.
  step();
  e();
  EXPECT_EQ(HitCounter::hits, 1);
}

TEST_F(ObjectsTest, SetParentRefusesACycle) {
  GameObject* root = GameObject::Create("root");
  GameObject* child = GameObject::Create("child", root);
  GameObject* grandchild = GameObject::Create("grandchild", child);
  // Covers a direct child, a deeper descendant and the object itself. Each attempt must leave root
  // without a parent, so the next case starts from the same tree.
  for (GameObject* below : {child, grandchild, root}) {
    Debug::clearHistory();
    root->transform().SetParent(&below->transform());
    EXPECT_EQ(root->transform().parent(), nullptr) << below->name;
    EXPECT_TRUE(Debug::contains("can't become a child of its own descendant")) << below->name;
  }
  EXPECT_EQ(grandchild->transform().parent(), &child->transform());
  EXPECT_EQ(child->transform().parent(), &root->transform());
}

// ---- scenes ----

struct Marker : Component {
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

TEST_F(ObjectsTest, SceneLoadTakesEffectNextFrameAndKeepsPersistentObjects) {
  Marker::awakes = 0;
  SceneManager::Register("A", [] { GameObject::Create("inA")->AddComponent<Marker>(); });
  SceneManager::Register("B", [] { GameObject::Create("inB"); });
  SceneManager::LoadScene("A");
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  auto* keeper = GameObject::Create("keeper");
  DontDestroyOnLoad(keeper);
  Ref<GameObject> inA = GameObject::Find("inA");
  // Loads by build index, which follows the order of registration: A is 0 and B is 1.
  SceneManager::LoadScene(1);
  EXPECT_TRUE(inA);  // still this frame
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
  EXPECT_FALSE(inA);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  // A is built once and B adds no Marker, so a second awake would mean that A had been built
  // again.
  EXPECT_EQ(Marker::awakes, 1);
}

// The old scene's objects are gone, their OnDestroy run and the registry emptied of them, before
// the next scene's builder runs: a new manager never meets the old one.
struct Ender : Component {
  static inline std::vector<std::string> order;
  void OnDestroy() override { order.push_back("A ends"); }
};

TEST_F(ObjectsTest, ALoadedSceneIsBuiltOnlyAfterTheOldOneIsGone) {
  Ender::order.clear();
  SceneManager::Register("A", [] { GameObject::Create("inA")->AddComponent<Ender>(); });
  SceneManager::Register("B", [] {
    // Looks both by name and by component type, since an old object could linger in one of the two
    // and not in the other.
    bool oldSeen = GameObject::Find("inA") || engine::Find<Ender>();
    Ender::order.push_back(oldSeen ? "B built beside A" : "B built");
  });
  SceneManager::LoadScene("A");
  step();
  SceneManager::LoadScene("B");
  step();
  EXPECT_EQ(Ender::order, (std::vector<std::string>{"A ends", "B built"}));
}

TEST_F(ObjectsTest, UnknownSceneIsRefusedAndCurrentStays) {
  SceneManager::Register("A", [] {});
  SceneManager::LoadScene("A");
  step();
  SceneManager::LoadScene("Nowhere");
  step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  // The refusal must name the scene that was asked for.
  EXPECT_TRUE(Debug::contains("Nowhere"));
}

TEST_F(ObjectsTest, AsyncLoadHoldsAtPointNineUntilReleased) {
  SceneManager::Register("A", [] {});
  SceneManager::Register("B", [] {});
  SceneManager::LoadScene("A");
  step();
  auto op = SceneManager::LoadSceneAsync("B");
  op->allowSceneActivation = false;
  // Ten frames are far more than a load takes when allowed to finish, so 0.9 is a hold and not a
  // passing value.
  step(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
  op->allowSceneActivation = true;
  // Once released, a single frame both completes the operation and switches the scene.
  step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
}

}  // namespace
