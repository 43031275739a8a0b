/*
 * Checks panels that hide or fade in by themselves, and a toast line of which a single instance
 * outlives scene loads. Panels start inactive and are shown by the test or by the component under
 * test, after which runFor moves simulated time to just before and just after the moment a change
 * is due.
 */
#include "widgets/Panels.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::SceneManager;

namespace {

class PanelsTest : public testing_support::EngineFixture {};

// Built inactive so that a test can add components and set their fields before the panel is first
// shown.
GameObject* hiddenPanel(const char* name, GameObject* parent) {
  GameObject* panel = GameObject::Create(name, parent);
  panel->SetActive(false);
  return panel;
}

TEST_F(PanelsTest, ARewardShowsItsPanelAndHidesItThreeSecondsLater) {
  GameObject* canvas = GameObject::Create("Canvas");
  auto* info = canvas->AddComponent<VL_InfoDisplayer>();
  info->notEnoughMoney = hiddenPanel("NotEnoughMoney", canvas);
  info->reward = hiddenPanel("Reward", canvas);
  info->info = hiddenPanel("Info", canvas);
  info->rewardDescText = info->reward->AddComponent<ui::Text>();
  info->ShowInfo("Reward", "You got 500 coins", VL_InfoDisplayer::InfoType::Rewarded);
  EXPECT_TRUE(info->reward->activeSelf());
  EXPECT_FALSE(info->notEnoughMoney->activeSelf());
  EXPECT_EQ(info->rewardDescText->text, "You got 500 coins");
  // 2.9 s and then 3.1 s in total, either side of the three-second limit.
  runFor(2.9f);
  EXPECT_TRUE(info->reward->activeSelf());
  runFor(0.2f);
  EXPECT_FALSE(info->reward->activeSelf());
}

TEST_F(PanelsTest, DisableAfterTimeZeroHidesOnTheFrameAfterItIsShown) {
  GameObject* toast = hiddenPanel("Toast", nullptr);
  toast->AddComponent<DisableAfterTime>()->time = 0;
  toast->SetActive(true);
  EXPECT_TRUE(toast->activeSelf());
  // A time of zero does not hide the panel within SetActive; it stays up until the next step.
  step();
  EXPECT_FALSE(toast->activeSelf());
}

TEST_F(PanelsTest, AFadeStartsClearAndIsOpaqueAfterASecond) {
  GameObject* panel = hiddenPanel("Panel", nullptr);
  auto* fade = panel->AddComponent<VL_UIFade>();
  fade->canvasGroup = panel->AddComponent<ui::CanvasGroup>();
  panel->SetActive(true);
  EXPECT_LT(fade->canvasGroup->alpha, 0.1f);
  runFor(0.3f);
  float halfway = fade->canvasGroup->alpha;
  // A steady fade would have reached only about 0.3 by now, so the alpha must rise faster at the
  // start than at the end.
  EXPECT_GT(halfway, 0.5f);
  EXPECT_LT(halfway, 1);
  runFor(0.75f);
  EXPECT_EQ(fade->canvasGroup->alpha, 1);
  // Shown again, it fades in again; hidden halfway, the fade stops where it was.
  panel->SetActive(false);
  panel->SetActive(true);
  step(3);
  panel->SetActive(false);
  float stopped = fade->canvasGroup->alpha;
  // Long enough to finish the fade, had it gone on while the panel was hidden.
  runFor(1);
  EXPECT_EQ(fade->canvasGroup->alpha, stopped);
}

class InformerTest : public PanelsTest {
 protected:
  // Serves as the scene's builder, so each load of the scene makes another canvas with its own
  // informer.
  static void toastLine() {
    GameObject* canvas = GameObject::Create("ToastCanvas");
    auto* informer = canvas->AddComponent<VL_UIInformer>();
    informer->infoText = GameObject::Create("Toast", canvas)->AddComponent<ui::Text>();
    informer->animator = canvas->AddComponent<ui::Animator>();
  }
};

TEST_F(InformerTest, OneToastLineSurvivesSceneLoadsAndLaterCopiesGo) {
  SceneManager::Register("Menu", toastLine);
  SceneManager::LoadScene("Menu");
  step(2);
  VL_UIInformer* first = VL_UIInformer::Instance();
  ASSERT_NE(first, nullptr);
  SceneManager::LoadScene("Menu");
  step(3);
  EXPECT_EQ(VL_UIInformer::Instance(), first);
  // A count of one shows that the second load's copy was destroyed, not merely passed over by
  // Instance.
  EXPECT_EQ(engine::FindObjectsOfType<VL_UIInformer>(true).size(), 1u);
}

TEST_F(InformerTest, AMessageShowsForTwoSecondsAndANewerOneGetsItsFullTime) {
  toastLine();
  step();
  VL_UIInformer* toast = VL_UIInformer::Instance();
  toast->Info("Saved");
  EXPECT_EQ(toast->infoText->text, "Saved");
  EXPECT_EQ(toast->animator->state(), 0);
  runFor(1.5f);
  toast->Info("Car bought");
  // 2.5 s after the first message but 1 s after the second: the first one's timer must not clear
  // the newer text. The next run reaches 2.1 s after the second, when it is due to go.
  runFor(1);
  EXPECT_EQ(toast->infoText->text, "Car bought");
  runFor(1.1f);
  EXPECT_EQ(toast->infoText->text, "");
  // One play per message; clearing the text adds none.
  EXPECT_EQ(toast->animator->playCount(), 2);
}

}  // namespace
