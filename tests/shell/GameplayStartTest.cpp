/*
 * Tests how a gameplay scene settles its player: which character object survives, and how long a
 * countdown holds the body still. The choice check is one template run for Players and
 * HX_GameController, which must treat the stored "selectedPlayer" index alike. The countdown tests
 * assemble a StartView by hand, begin it with call() and advance game time, comparing the visible
 * countdown object and the frozen body at set moments.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "shell/GameplayStart.h"
#include "support/ShellFixture.h"

using engine::GameObject;
using engine::Ref;
using store::Prefs;

namespace {

class GameplayStartTest : public testing_support::ShellFixture {};

// Every other character body goes; a stored choice out of range keeps the first one.
template <class Chooser>
void checkChoice() {
  // With three characters the valid indices are 0 to 2, so 3, -1 and 1000 all fall back to 0.
  struct Case {
    int stored;
    int kept;
  };
  for (Case c : {Case{2, 2}, Case{0, 0}, Case{3, 0}, Case{-1, 0}, Case{1000, 0}}) {
    engine::Debug::clearHistory();
    Prefs::SetInt("selectedPlayer", c.stored);
    std::vector<Ref<GameObject>> characters;
    {
      engine::Batch batch;
      auto* chooser = GameObject::Create("chooser")->AddComponent<Chooser>();
      for (int i = 0; i < 3; ++i) {
        GameObject* character = GameObject::Create("character" + std::to_string(i));
        // Made inactive so that the survivor being active proves the chooser switched it on.
        character->SetActive(false);
        characters.emplace_back(character);
      }
      chooser->players = characters;
    }
    engine::Engine::get().Step();
    for (int i = 0; i < 3; ++i) {
      // A Ref tests false once its object is destroyed, so exactly one of the three may still test
      // true.
      EXPECT_EQ(static_cast<bool>(characters[i]), i == c.kept) << c.stored << " " << i;
    }
    ASSERT_TRUE(characters[c.kept]);
    EXPECT_TRUE(characters[c.kept]->activeSelf());
    // The message is expected only when the index was replaced: a stored 0 keeps character 0
    // silently, a stored 3 keeps it with the message.
    EXPECT_EQ(engine::Debug::contains("no character"), c.stored != c.kept) << c.stored;
    // Names are reused in the next round, so the leftovers are destroyed and a frame passes before
    // it starts.
    engine::Destroy(GameObject::Find("chooser"));
    engine::Destroy(characters[c.kept].get());
    engine::Engine::get().Step();
  }
}

TEST_F(GameplayStartTest, PlayersKeepsTheChosenCharacter) { checkChoice<Players>(); }
TEST_F(GameplayStartTest, GameControllerKeepsTheChosenCharacter) {
  checkChoice<HX_GameController>();
}

class CountdownTest : public GameplayStartTest {
 protected:
  // Without a player, body stays null and must not be read by the test.
  StartView* makeView(bool withPlayer) {
    engine::Batch batch;
    view = GameObject::Create("view")->AddComponent<StartView>();
    for (int i = 0; i < 4; ++i) {
      GameObject* t = GameObject::Create("count" + std::to_string(i));
      t->SetActive(false);
      view->countText.emplace_back(t);
    }
    view->playerCam = GameObject::Create("cam");
    view->canvas = GameObject::Create("canvas");
    if (withPlayer) {
      view->player = GameObject::Create("player");
      body = view->player->AddComponent<physics::Rigidbody>();
    }
    return view;
  }

  // Which countdown object shows, or -1.
  int shown() const {
    for (int i = 0; i < 4; ++i) {
      if (view->countText[i]->activeSelf()) return i;
    }
    return -1;
  }

  StartView* view = nullptr;
  physics::Rigidbody* body = nullptr;
};

TEST_F(CountdownTest, HoldsThePlayerForSixSeconds) {
  makeView(true);
  step();
  view->call();
  EXPECT_EQ(shown(), 0);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(view->playerCam->activeSelf());
  // The canvas is hidden through its scale, so the scale is what has to return to one at the end.
  EXPECT_EQ(view->canvas->transform().localScale(), math::Vector3::zero());
  struct Mark {
    float at;
    int shown;
    bool frozen;
  };
  float now = 0;
  for (Mark m : {Mark{2.9f, 0, true}, Mark{3.1f, 1, true}, Mark{4.9f, 1, true}, Mark{5.1f, 2, true},
                 Mark{6.05f, 2, false}, Mark{6.2f, 3, false}, Mark{6.65f, 3, false},
                 Mark{6.8f, -1, false}}) {
    // Marks are seconds since call(), so the run advances by the difference, for example 3.1 - 2.9
    // = 0.2. The body is free by 6.05 s while object 2 still shows; object 3 appears after that
    // and is gone by 6.8 s.
    runFor(m.at - now);
    now = m.at;
    EXPECT_EQ(shown(), m.shown) << "at " << m.at;
    EXPECT_EQ(body->isKinematic, m.frozen) << "at " << m.at;
  }
  EXPECT_TRUE(view->playerCam->activeSelf());
  EXPECT_EQ(view->canvas->transform().localScale(), math::Vector3::one());
}

TEST_F(CountdownTest, RunsItsDisplayAloneWithoutAPlayer) {
  makeView(false);
  step();
  view->call();
  // Runs past the 6.8 s by which the display ends above; with no body to hold, the sequence must
  // still hide its last object.
  runFor(7);
  EXPECT_EQ(shown(), -1);
  EXPECT_EQ(StartView::instance.get(), view);
}

}  // namespace
