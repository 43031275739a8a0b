/*
 * Builds small canvases, lays them out for one window size, presses at window points and compares
 * the events that result, in order. A press goes through view::LayOut to view::Press, which picks
 * the element to take it; view::Release ends what a finger holds. Layout order is drawing order,
 * and a modal panel comes above the other screens and takes presses outside its own area too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Ui.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Pointer.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

// Presses at window points on a 1920x1080 window, where canvas units are pixels.
class PressTest : public testing_support::EngineFixture {
 protected:
  static GameObject* canvas(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<ui::Canvas>();
    return o;
  }
  // `at` is measured from the centre of the canvas with y upwards, while window points run
  // downwards from the top left. So {0, 300} lies at (960, 240) and {600, -300} at (1560, 840).
  static GameObject* placed(GameObject* parent, const std::string& name, math::Vector2 at,
                            math::Vector2 size) {
    GameObject* o = GameObject::Create(name);
    o->transform().SetParent(&parent->transform(), false);
    auto* rect = o->AddComponent<ui::Rect>();
    rect->size = size;
    rect->placed = true;
    o->transform().setLocalPosition({at.x, at.y, 0});
    return o;
  }
  ui::Button* button(GameObject* parent, const std::string& name, math::Vector2 at) {
    auto* b = placed(parent, name, at, {200, 100})->AddComponent<ui::Button>();
    // The name is captured by value because the listener outlives this call.
    b->AddListener([this, name] { events.push_back(name + " clicked"); });
    return b;
  }
  // A control that acts while held, as the pedals and steering do.
  void control(GameObject* parent, const std::string& name, math::Vector2 at) {
    // The object carries both a button and a trigger; a press on it is expected to give "down" and
    // "up" but no "clicked".
    auto* trigger = button(parent, name, at)->gameObject().AddComponent<ui::EventTrigger>();
    trigger->pointerDown = [this, name] { events.push_back(name + " down"); };
    trigger->pointerUp = [this, name] { events.push_back(name + " up"); };
  }
  // Lays the window out anew for every press, so a panel hidden in between no longer counts.
  static void press(float x, float y, long long finger = 0) {
    view::Press(view::LayOut(1920, 1080), x, y, finger);
  }

  std::vector<std::string> events;
};

TEST_F(PressTest, AShownPanelTakesThePressesMeantForWhatIsBehindIt) {
  button(canvas("Menu"), "Play", {0, 0});
  GameObject* panel = placed(canvas("Panels"), "Pause", {0, 300}, {600, 300});
  panel->GetComponent<ui::Rect>()->modal = true;
  button(panel, "Resume", {0, 0});

  // The panel spans y 90 to 390, so this point is outside it and is stopped by `modal` alone.
  press(960, 540);  // Play, under the dimmed screen
  press(960, 240);  // the panel's Resume
  panel->SetActive(false);
  press(960, 540);
  EXPECT_EQ(events, (std::vector<std::string>{"Resume clicked", "Play clicked"}));
}

// The pause panel's canvas was made before the HUD's: the panel still covers the HUD's buttons.
TEST_F(PressTest, APanelCoversTheScreensMadeAfterItsOwn) {
  GameObject* panel = placed(canvas("Panels"), "Pause", {0, 300}, {600, 300});
  panel->GetComponent<ui::Rect>()->modal = true;
  // Going by order of creation alone, Fire would lie on top and take the press.
  button(canvas("Hud"), "Fire", {0, 0});
  press(960, 540);
  EXPECT_TRUE(events.empty()) << events.front();
  const std::vector<view::Placed> laid = view::LayOut(1920, 1080);
  ASSERT_FALSE(laid.empty());
  EXPECT_EQ(laid.front().object->name, "Fire") << "the HUD is drawn first, under the dimming";
}

TEST_F(PressTest, AnElementNoBuilderPlacedStillTakesPresses) {
  GameObject* hud = canvas("Hud");
  // Unlike placed(), this gives the object no ui::Rect, so the layout has to find an area for it.
  GameObject* loose = GameObject::Create("Loose");
  loose->transform().SetParent(&hud->transform(), false);
  loose->AddComponent<ui::Button>()->AddListener([this] { events.push_back("Loose clicked"); });
  const std::vector<view::Placed> laid = view::LayOut(1920, 1080);
  ASSERT_EQ(laid.size(), 1u);
  const ui::Area& a = laid[0].area;
  EXPECT_GT(a.width * a.height, 0);
  view::Press(laid, a.x + a.width / 2, a.y + a.height / 2, 0);
  EXPECT_EQ(events, std::vector<std::string>{"Loose clicked"});
}

// Gas under one finger and steering under another: each is held until its own finger lifts.
TEST_F(PressTest, EachFingerHoldsItsOwnControl) {
  GameObject* controls = canvas("Controls");
  control(controls, "Gas", {600, -300});
  control(controls, "Left", {-600, -300});
  press(1560, 840, 1);
  press(360, 840, 2);
  // The fingers lift in the opposite order to the presses, so Left must end first while Gas stays
  // held.
  view::Release(2);
  view::Release(3);  // a finger that held nothing
  view::Release(1);
  EXPECT_EQ(events, (std::vector<std::string>{"Gas down", "Left down", "Left up", "Gas up"}));
}

TEST_F(PressTest, HiddenAndFadedOutElementsAreNotLaidOut) {
  GameObject* hud = canvas("Hud");
  button(hud, "Shown", {0, 0});
  button(hud, "Hidden", {0, 200})->gameObject().SetActive(false);
  GameObject* faded = placed(hud, "Faded", {0, -200}, {400, 200});
  // The fade sits on the parent: the button below it is active and has no group of its own, yet
  // must vanish as well.
  faded->AddComponent<ui::CanvasGroup>()->alpha = 0;
  button(faded, "UnderFade", {0, 0});
  std::vector<std::string> names;
  for (const view::Placed& p : view::LayOut(1920, 1080)) names.push_back(p.object->name);
  EXPECT_EQ(names, std::vector<std::string>{"Shown"});
}

}  // namespace
