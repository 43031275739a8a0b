/*
 * Checks the lookups Find and All, which return live components by concrete type, base class or
 * interface. A component is listed while it is enabled and its object and that object's parents
 * are active; the tests change one of these conditions and look again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

class RegistryTest : public testing_support::EngineFixture {};

struct Sounding {
  virtual ~Sounding() = default;
  virtual int pitch() const = 0;
};
struct Horn : Component, Sounding {
  int value = 0;
  int pitch() const override { return value; }
};
// Adds only a type of its own, to be found as a Siren, as a Horn and as a Sounding.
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
         // The parent is still active when the horn joins it, so hiding it afterwards is the only
         // change that can drop the horn.
         GameObject* parent = GameObject::Create("parent");
         h.transform().SetParent(&parent->transform());
         parent->SetActive(false);
       },
       false},
      {"destroyed", [](Horn& h) { Destroy(&h.gameObject()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::get().Reset();
    Horn* horn = makeHorn("horn", 1);
    c.change(*horn);
    // Needed for the destroyed case, which takes effect within the frame.
    step();
    EXPECT_EQ(Find<Horn>() != nullptr, c.found);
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
  for (Sounding* s : All<Sounding>()) pitches.push_back(s->pitch());
  // All lists the oldest first, in the same order by which Find chooses.
  EXPECT_EQ(pitches, (std::vector<int>{3, 5}));
  // With the oldest out of the list, Find moves on to the siren and its 5.
  horn->setEnabled(false);
  EXPECT_EQ(Find<Sounding>()->pitch(), 5);
}

TEST_F(RegistryTest, ABatchRegistersItsComponentsWhenTheyWake) {
  {
    // Holds back waking until the end of its scope, so the horn exists inside the block but cannot
    // be found yet.
    Batch batch;
    makeHorn("horn", 1);
    EXPECT_EQ(Find<Horn>(), nullptr);
  }
  EXPECT_NE(Find<Horn>(), nullptr);
}

TEST_F(RegistryTest, ATypeFirstLookedUpLaterFindsWhatIsAlreadyLive) {
  // Local to this test, so no other test can have looked the type up before.
  struct Latecomer : Component {};
  auto* early = GameObject::Create("early")->AddComponent<Latecomer>();
  GameObject::Create("hidden")->AddComponent<Latecomer>()->setEnabled(false);
  EXPECT_EQ(Find<Latecomer>(), early);
  // Arrives after the first lookup, so it has to join a list that already exists.
  auto* later = GameObject::Create("later")->AddComponent<Latecomer>();
  EXPECT_EQ(All<Latecomer>().size(), 2u);
  early->setEnabled(false);
  EXPECT_EQ(Find<Latecomer>(), later);
}

TEST_F(RegistryTest, ResetEmptiesIt) {
  makeHorn("horn", 1);
  Engine::get().Reset();
  EXPECT_EQ(Find<Horn>(), nullptr);
  EXPECT_TRUE(All<Sounding>().empty());
}

}  // namespace
