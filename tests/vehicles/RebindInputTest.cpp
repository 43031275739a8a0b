/*
 * Puts rows of a key-binding menu on the actions of a small input asset, starts rebinds, feeds
 * them simulated presses and reads back the override paths and the shown texts. The asset is the
 * state they share: an override applied to an action, by a row, a loaded JSON text or the test
 * itself, is what the row then displays. A waiting row holds its action disabled, and completing,
 * cancelling or switching off the row enables it again. The later tests work without rows and
 * cover saved overrides, display strings and reading held keys.
 */
#include "vehicles/RebindInput.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/input/Buttons.h"
#include "platform/input/InputManager.h"
#include "platform/store/PreferenceStore.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using input::InputBinding;

namespace {

// One asset with a four-part composite followed by a plain binding, and a button action.
class RebindInputTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    asset_ = std::make_unique<input::InputActionAsset>();
    input::InputActionMap& map = asset_->AddMap("Driving");
    // The pointer is taken before "Jump" is added and used long after, so the map must keep its
    // actions at fixed addresses as it grows.
    move = &map.AddAction("Move");
    // Index 0 is the composite itself, 1 to 4 are its parts in the order up, down, left, right,
    // and 5 is a plain binding right behind them. The tests address bindings by these numbers, and
    // number 5 shows whether work on the composite runs past its last part.
    move->bindings = {{"c", "2DVector", "", "", true, false},
                      {"u", "up", "<Keyboard>/w", "", false, true},
                      {"d", "down", "<Keyboard>/s", "", false, true},
                      {"l", "left", "<Keyboard>/a", "", false, true},
                      {"r", "right", "<Keyboard>/d", "", false, true},
                      {"after", "", "<Gamepad>/dpadUp", "", false, false}};
    jump = &map.AddAction("Jump");
    jump->bindings = {{"j", "", "<Keyboard>/space", "", false, false}};
  }

  // The batch spans adding the component and filling its fields, and the row's texts are already
  // set when this returns. With `prompt` false the row has no prompt text and shows its waiting
  // state in the binding text instead.
  MOTX_UI_RebindInput* row(input::InputAction* action, const std::string& id, bool prompt) {
    GameObject* o = GameObject::Create("Row");
    engine::Batch batch;
    auto* r = o->AddComponent<MOTX_UI_RebindInput>();
    r->m_Action = action;
    r->m_BindingId = id;
    r->m_ActionLabel = GameObject::Create("Label")->AddComponent<ui::Text>();
    r->m_BindingText = GameObject::Create("Binding")->AddComponent<ui::Text>();
    if (prompt) r->m_RebindText = GameObject::Create("Prompt")->AddComponent<ui::Text>();
    return r;
  }

  static void press(const std::string& control) { input::Buttons::Press(control); }

  std::unique_ptr<input::InputActionAsset> asset_;
  // Both point into asset_, so they are good for as long as it lives.
  input::InputAction* move = nullptr;
  input::InputAction* jump = nullptr;
};

TEST_F(RebindInputTest, ShowsNameAndBindingAndRebindsAPlainBinding) {
  MOTX_UI_RebindInput* r = row(jump, "j", false);
  EXPECT_EQ(r->m_ActionLabel->text, "Jump");
  EXPECT_EQ(r->m_BindingText->text, "Space");
  r->StartInteractiveRebind();
  EXPECT_EQ(r->m_BindingText->text, "<Waiting...>");
  EXPECT_FALSE(jump->enabled());
  press("Submit");  // no device control: still waiting
  ASSERT_NE(r->ongoingRebind(), nullptr);
  press("<Keyboard>/leftShift");
  EXPECT_EQ(r->ongoingRebind(), nullptr);
  EXPECT_TRUE(jump->enabled());
  // The display text comes from the control's path: the device is dropped, and "leftShift" is
  // split at its capital into "Left Shift".
  EXPECT_EQ(r->m_BindingText->text, "Left Shift");
  EXPECT_EQ(jump->bindings[0].overridePath, "<Keyboard>/leftShift");
}

TEST_F(RebindInputTest, CancelKeepsTheBindingAndStopsWaiting) {
  MOTX_UI_RebindInput* r = row(jump, "j", false);
  int stops = 0;
  // Counts how often a rebind ends; a cancel fires this event just as a completion does.
  r->stopRebindEvent() = [&](MOTX_UI_RebindInput&, input::RebindingOperation&) { ++stops; };
  r->StartInteractiveRebind();
  press(input::RebindingOperation::kCancelPath);
  EXPECT_EQ(r->ongoingRebind(), nullptr);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(jump->enabled());
  EXPECT_EQ(r->m_BindingText->text, "Space");
  EXPECT_TRUE(jump->bindings[0].overridePath.empty());
}

TEST_F(RebindInputTest, StartingAgainCancelsTheOperationInProgress) {
  MOTX_UI_RebindInput* r = row(jump, "j", false);
  int stops = 0;
  r->stopRebindEvent() = [&](MOTX_UI_RebindInput&, input::RebindingOperation&) { ++stops; };
  r->StartInteractiveRebind();
  r->StartInteractiveRebind();
  // The second start ended the first operation, which fired its stop event before any key was
  // pressed.
  EXPECT_EQ(stops, 1);
  press("<Keyboard>/k");
  EXPECT_EQ(stops, 2);  // one completion, not two
  EXPECT_EQ(jump->bindings[0].overridePath, "<Keyboard>/k");
}

// Closing the panel mid-wait must not leave the action dead or the next key rebound.
TEST_F(RebindInputTest, DisablingARowEndsItsWaitAndKeepsTheActionWorking) {
  MOTX_UI_RebindInput* r = row(jump, "j", false);
  r->StartInteractiveRebind();
  // No cancel key is pressed here: switching off the row's object must itself end the wait.
  r->gameObject().SetActive(false);
  EXPECT_EQ(r->ongoingRebind(), nullptr);
  EXPECT_TRUE(jump->enabled());
  // If the operation were still listening, this key would become Jump's override.
  press("<Keyboard>/k");
  EXPECT_TRUE(jump->bindings[0].overridePath.empty());
}

TEST_F(RebindInputTest, FourPartCompositeWaitsForFourInputsWithPartPrompts) {
  MOTX_UI_RebindInput* r = row(move, "c", true);
  r->StartInteractiveRebind();
  const char* parts[] = {"up", "down", "left", "right"};
  const char* keys[] = {"<Keyboard>/i", "<Keyboard>/k", "<Keyboard>/j", "<Keyboard>/l"};
  for (int i = 0; i < 4; ++i) {
    // The prompt names the part now waited for, and a press moves it on: "<Keyboard>/i" goes to
    // 'up', after which the prompt asks for 'down'.
    EXPECT_EQ(r->rebindPrompt()->text,
              std::string("Binding '") + parts[i] + "'. Waiting for input...");
    press(keys[i]);
  }
  EXPECT_EQ(r->ongoingRebind(), nullptr);
  EXPECT_EQ(r->m_BindingText->text, "I/K/J/L");
  // A loop that ran one binding too far would wait for a fifth key and store it here.
  EXPECT_TRUE(move->bindings[5].overridePath.empty());
}

TEST_F(RebindInputTest, ExpectedControlTypeNamesThePrompt) {
  jump->expectedControlType = "Button";
  MOTX_UI_RebindInput* r = row(jump, "j", true);
  r->StartInteractiveRebind();
  EXPECT_EQ(r->rebindPrompt()->text, "Waiting for Button input...");
  EXPECT_EQ(r->m_BindingText->text, "Space");  // a prompt is there, so no "<Waiting...>"
}

TEST_F(RebindInputTest, ResettingACompositeClearsItsPartsOnly) {
  // Overrides the four parts and also the plain binding at 5, which the reset has to leave alone.
  for (int i = 1; i <= 5; ++i) move->ApplyBindingOverride(i, "<Keyboard>/x");
  MOTX_UI_RebindInput* r = row(move, "c", false);
  r->ResetToDefault();
  for (int i = 1; i <= 4; ++i) EXPECT_TRUE(move->bindings[i].overridePath.empty()) << i;
  EXPECT_EQ(move->bindings[5].overridePath, "<Keyboard>/x");
  EXPECT_EQ(r->m_BindingText->text, "W/S/A/D");
}

TEST_F(RebindInputTest, UnknownIdLogsAndStartsNothing) {
  MOTX_UI_RebindInput* r = row(jump, "nope", false);
  input::InputAction* action = nullptr;
  // Starts at 0, a valid index, so the -1 checked below must have been written by the call.
  int index = 0;
  EXPECT_FALSE(r->ResolveActionAndBinding(action, index));
  EXPECT_EQ(index, -1);
  EXPECT_TRUE(engine::Debug::contains("Cannot find binding with ID 'nope' on 'Jump'"));
  r->StartInteractiveRebind();
  EXPECT_EQ(r->ongoingRebind(), nullptr);
  EXPECT_EQ(r->m_BindingText->text, "");
}

TEST_F(RebindInputTest, EveryRowOfTheAssetRefreshesAndTheResetButtonResetsEach) {
  MOTX_UI_RebindInput* a = row(jump, "j", false);
  MOTX_UI_RebindInput* b = row(move, "after", false);
  // Loading goes through the asset, not the rows, yet both rows show the new keys with no call
  // from the test.
  asset_->LoadBindingOverridesFromJson(
      R"({"bindings":[{"action":"Driving/Jump","id":"j","path":"<Keyboard>/q"},
                      {"action":"Driving/Move","id":"after","path":"<Gamepad>/start"}]})");
  EXPECT_EQ(a->m_BindingText->text, "Q");
  EXPECT_EQ(b->m_BindingText->text, "Start");
  auto* reset = GameObject::Create("Reset")->AddComponent<MOTX_UI_RebindInputReset>();
  // The empty entry in the middle must be skipped without keeping `b` from its reset.
  reset->rebindInputs = {a, nullptr, b};
  reset->OnClick();
  EXPECT_EQ(a->m_BindingText->text, "Space");
  EXPECT_EQ(b->m_BindingText->text, "Dpad Up");
}

// The overrides survive a restart through "rebinds"; a damaged value leaves the defaults.
TEST_F(RebindInputTest, InputManagerKeepsOverridesUnderRebinds) {
  // The batch lets `actions` be set along with the component. The saved overrides are in force as
  // soon as this returns, as the check after the second call shows.
  auto manager = [&] {
    engine::Batch batch;
    auto* m = GameObject::Create("Inputs")->AddComponent<input::InputManager>();
    m->actions = asset_.get();
    return m;
  };
  input::InputManager* first = manager();
  jump->ApplyBindingOverride(0, "<Keyboard>/q");
  // Read with no step in between: the manager saves at the moment an override changes.
  const std::string saved = store::Prefs::GetString("rebinds");
  EXPECT_NE(saved.find("<Keyboard>/q"), std::string::npos);
  engine::Destroy(&first->gameObject());
  step();
  jump->RemoveBindingOverride(0);  // a fresh asset, as after a restart
  // Puts back the text captured earlier, so the load does not depend on what removing the override
  // did to the store.
  store::Prefs::SetString("rebinds", saved);
  manager();
  EXPECT_EQ(jump->bindings[0].overridePath, "<Keyboard>/q");

  // Three kinds of damage: text that is not JSON, an id that is a number, and a list where an
  // object belongs. A failed load leaves the override already in force, "<Keyboard>/q", as it was.
  for (const char* damaged : {"{not json", R"({"bindings":[{"id":3}]})", R"([1,2])"}) {
    store::Prefs::SetString("rebinds", damaged);
    manager();
    EXPECT_EQ(jump->bindings[0].overridePath, "<Keyboard>/q") << damaged;
    EXPECT_TRUE(engine::Debug::contains("the saved \"rebinds\" cannot be read")) << damaged;
    // Without this the first round's message would satisfy the check in the later rounds.
    engine::Debug::clearHistory();
  }
  EXPECT_EQ(store::Prefs::GetString("rebinds"), R"([1,2])");  // kept as it was
}

TEST_F(RebindInputTest, DisplayStrings) {
  jump->ApplyBindingOverride(0, "<Gamepad>/buttonSouth");
  // The options are bit flags and can be combined. Jump has a single binding, so index 5 in the
  // last case is out of range.
  const struct {
    int index;
    unsigned options;
    const char* text;
  } cases[] = {{0, input::DisplayDefault, "Button South"},
               {0, input::DontOmitDevice, "Button South [Gamepad]"},
               {0, input::IgnoreBindingOverrides, "Space"},
               {0, input::DontOmitDevice | input::IgnoreBindingOverrides, "Space [Keyboard]"},
               {5, input::DisplayDefault, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(jump->GetBindingDisplayString(c.index, c.options), c.text) << c.options;
  }
  std::string layout, control;
  EXPECT_EQ(move->GetBindingDisplayString(0, input::DisplayDefault, layout, control), "W/S/A/D");
  EXPECT_EQ(jump->GetBindingDisplayString(0, input::DisplayDefault, layout, control),
            "Button South");
  EXPECT_EQ(layout, "Gamepad");
  // This is the control's name as written in the path, not its display text "Button South".
  EXPECT_EQ(control, "buttonSouth");
}

TEST_F(RebindInputTest, HeldKeysDriveThroughTheActions) {
  ASSERT_EQ(asset_->FindAction("Driving/Move"), move);
  EXPECT_EQ(asset_->FindAction("Jump"), jump);
  EXPECT_EQ(asset_->FindAction("Walking/Move"), nullptr);
  input::Buttons::Hold("<Keyboard>/w", true);
  input::Buttons::Hold("<Keyboard>/a", true);
  // Left gives -1 in x and up gives +1 in y.
  EXPECT_EQ(move->ReadVector(), (math::Vector2{-1, 1}));
  move->ApplyBindingOverride(1, "<Keyboard>/i");
  // W is still held but no longer bound to up, so y drops to 0 while A keeps x at -1.
  EXPECT_EQ(move->ReadVector(), (math::Vector2{-1, 0}));
  input::Buttons::Hold("<Keyboard>/space", true);
  EXPECT_FLOAT_EQ(jump->ReadValue(), 1);
  jump->Disable();
  // Space is still held; a disabled action reads 0 whatever its keys do.
  EXPECT_FLOAT_EQ(jump->ReadValue(), 0);
}

}  // namespace
