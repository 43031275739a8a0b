/*
 * Exercises looking up components by type. Find, All and FindNewest see only enabled components on
 * active objects, ordered by when each was last enabled; FindIncludingDisabled goes by waking
 * instead, so a component stays in view while switched off and leaves only when destroyed. The
 * tests build small scenes, change a component's state and query again, by concrete type, by base
 * class and by a plain interface. Where something is destroyed or the engine is reset, the lookups
 * must stop returning it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RegistryTest : public testing_support::EngineFixture {};

// Not a Component itself, so searching for it shows that a lookup can go by an interface which the
// component merely implements.
struct Sounding {
  virtual ~Sounding() = default;
  virtual int pitch() const = 0;
};
struct Horn : Component, Sounding {
  int value = 0;
  int pitch() const override { return value; }
};
struct Siren : Horn {};

Horn* makeHorn(const char* name, int value) {
  auto* horn = GameObject::Create(name)->AddComponent<Horn>();
  horn->value = value;
  return horn;
}

TEST_F(RegistryTest, OnlyEnabledComponentsOnActiveObjectsAreFound) {
  struct Case {
    const char* what;
    void (*change)(Horn&);
    bool found;
  } cases[] = {
      {"live", [](Horn&) {}, true},
      {"disabled", [](Horn& h) { h.setEnabled(false); }, false},
      {"enabled again", [](Horn& h) { h.setEnabled(false), h.setEnabled(true); }, true},
      {"object hidden", [](Horn& h) { h.gameObject().SetActive(false); }, false},
      {"parent hidden",
       [](Horn& h) {
         // The horn's own object stays active here; only its ancestor is hidden, so this row needs
         // activity to be taken from the whole parent chain.
         GameObject* parent = GameObject::Create("parent");
         h.transform().SetParent(&parent->transform());
         parent->SetActive(false);
       },
       false},
      {"destroyed", [](Horn& h) { Destroy(&h.gameObject()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from an empty engine, otherwise a horn left by the row before could satisfy
    // Find.
    Engine::get().Reset();
    Horn* horn = makeHorn("horn", 1);
    c.change(*horn);
    step();
    EXPECT_EQ(Find<Horn>() != nullptr, c.found);
    // The exact count also catches double registration: in the "enabled again" row a second entry
    // for the same horn would give 2.
    EXPECT_EQ(All<Horn>().size(), c.found ? 1u : 0u);
  }
}

TEST_F(RegistryTest, InterfacesAndBaseClassesFindDerivedComponents) {
  Horn* horn = makeHorn("horn", 3);
  auto* siren = GameObject::Create("siren")->AddComponent<Siren>();
  siren->value = 5;
  EXPECT_EQ(Find<Siren>(), siren);
  EXPECT_EQ(Find<Horn>(), horn);  // the longest live
  EXPECT_EQ(Find<Sounding>()->pitch(), 3);
  std::vector<int> pitches;
  // The vector is compared in order, so All must list the horn (3), enabled first, ahead of the
  // siren (5).
  for (Sounding* s : All<Sounding>()) pitches.push_back(s->pitch());
  EXPECT_EQ(pitches, (std::vector<int>{3, 5}));
  horn->setEnabled(false);
  EXPECT_EQ(Find<Sounding>()->pitch(), 5);
}

TEST_F(RegistryTest, ABatchRegistersItsComponentsWhenTheyWake) {
  {
    // Waking is held back until the batch is destroyed at the closing brace, which is why the
    // block exists: inside it the horn has been added but cannot be found.
    Batch batch;
    makeHorn("horn", 1);
    EXPECT_EQ(Find<Horn>(), nullptr);
  }
  EXPECT_NE(Find<Horn>(), nullptr);
}

TEST_F(RegistryTest, ATypeFirstLookedUpLaterFindsWhatIsAlreadyLive) {
  // Being local to this test, the type has had no lookup before the Find below, by which time two
  // of its components already exist.
  struct Latecomer : Component {};
  auto* early = GameObject::Create("early")->AddComponent<Latecomer>();
  GameObject::Create("hidden")->AddComponent<Latecomer>()->setEnabled(false);
  EXPECT_EQ(Find<Latecomer>(), early);
  auto* later = GameObject::Create("later")->AddComponent<Latecomer>();
  // Two are early and later; the one disabled before the first lookup must not be counted.
  EXPECT_EQ(All<Latecomer>().size(), 2u);
  early->setEnabled(false);
  EXPECT_EQ(Find<Latecomer>(), later);
}

TEST_F(RegistryTest, FindNewestIsTheOneEnabledLast) {
  Horn* first = makeHorn("first", 1);
  Horn* second = makeHorn("second", 2);
  EXPECT_EQ(FindNewest<Horn>(), second);
  // Switching off and on moves this horn to the back of the order, from first, second to second,
  // first. So FindNewest now gives first and Find, which takes the front, gives second.
  first->setEnabled(false);
  first->setEnabled(true);
  EXPECT_EQ(FindNewest<Horn>(), first);
  EXPECT_EQ(Find<Horn>(), second);
  first->gameObject().SetActive(false);
  EXPECT_EQ(FindNewest<Horn>(), second);
}

TEST_F(RegistryTest, FindIncludingDisabledKeepsAWokenComponentUntilItIsDestroyed) {
  struct Case {
    const char* what;
    void (*change)(Horn&);
    bool found;
  } cases[] = {
      {"disabled", [](Horn& h) { h.setEnabled(false); }, true},
      {"object hidden", [](Horn& h) { h.gameObject().SetActive(false); }, true},
      {"component destroyed", [](Horn& h) { Destroy(&h); }, false},
      {"object destroyed", [](Horn& h) { Destroy(&h.gameObject()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::get().Reset();
    Horn* horn = makeHorn("horn", 1);
    c.change(*horn);
    step();
    // The pointer is expected back only in rows where the horn survives; after a destruction the
    // expected value is null.
    EXPECT_EQ(FindIncludingDisabled<Horn>(), c.found ? horn : nullptr);
    EXPECT_EQ(FindIncludingDisabled<Sounding>() != nullptr, c.found);
  }
}

TEST_F(RegistryTest, FindIncludingDisabledIsTheNewestWokenAndSkipsTheNeverWoken) {
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  auto* asleep = GameObject::Create("asleep", hidden)->AddComponent<Horn>();
  EXPECT_EQ(FindIncludingDisabled<Horn>(), nullptr);  // no Awake on a hidden object

  Horn* older = makeHorn("older", 1);
  Horn* newer = makeHorn("newer", 2);
  // Disabling does not cost this horn its place, since the order here is that of waking.
  newer->setEnabled(false);
  EXPECT_EQ(FindIncludingDisabled<Horn>(), newer);
  // Showing the parent wakes the horn below it for the first time. It was created before the other
  // two but woke after them, so it becomes the newest.
  hidden->SetActive(true);
  EXPECT_EQ(FindIncludingDisabled<Horn>(), asleep);
  Destroy(&asleep->gameObject());
  Destroy(&newer->gameObject());
  step();
  EXPECT_EQ(FindIncludingDisabled<Horn>(), older);
}

TEST_F(RegistryTest, ATypeFirstLookedUpLaterFindsWhatHasAlreadyWoken) {
  struct Quiet : Component {};
  auto* quiet = GameObject::Create("quiet")->AddComponent<Quiet>();
  // The component woke when it was added to an active object and is hidden before any lookup of
  // its type, so the two lookups must disagree.
  quiet->gameObject().SetActive(false);
  EXPECT_EQ(Find<Quiet>(), nullptr);
  EXPECT_EQ(FindIncludingDisabled<Quiet>(), quiet);
}

struct Keeper : Component {
  // The second template argument chooses the lookup behind the handle. This one goes empty when
  // the keeper is disabled, the other only once it is destroyed.
  static inline Registered<Keeper> instance;
  static inline Registered<Keeper, &FindIncludingDisabled<Keeper>> evenHidden;
};

TEST_F(RegistryTest, ARegisteredStaticReadsTheRegistryEachTime) {
  EXPECT_FALSE(Keeper::instance);
  // Nothing assigns the handle: adding the component is enough for it to read as set.
  auto* keeper = GameObject::Create("keeper")->AddComponent<Keeper>();
  EXPECT_EQ(Keeper::instance.get(), keeper);
  EXPECT_EQ(Keeper::instance.operator->(), keeper);
  keeper->setEnabled(false);
  EXPECT_FALSE(Keeper::instance);
  EXPECT_EQ(Keeper::evenHidden.get(), keeper);
  Destroy(&keeper->gameObject());
  step();
  EXPECT_FALSE(Keeper::evenHidden);
}

TEST_F(RegistryTest, ResetEmptiesIt) {
  makeHorn("horn", 1);
  Engine::get().Reset();
  EXPECT_EQ(Find<Horn>(), nullptr);
  EXPECT_EQ(FindIncludingDisabled<Horn>(), nullptr);
  EXPECT_TRUE(All<Sounding>().empty());
}

}  // namespace
