#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UI.h"
#include "support/ShellFixture.h"

namespace {

class CaptionsTest : public testing_support::ShellFixture,
                     public testing::WithParamInterface<const char*> {};

// Where the button sits, so a failure says which one to caption.
std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name;
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) {
    path = t->gameObject().name + "/" + path;
  }
  return path;
}

// Every button the scene builds, shown now or in a panel opened later, tells the player what it
// does in words of its own: a button without them would show nothing.
TEST_P(CaptionsTest, EveryButtonHasACaptionOrALabel) {
  content::RegisterGameContent();
  engine::SceneManager::LoadScene(GetParam());
  step(2);
  std::vector<std::string> mute;
  for (ui::Button* button : engine::FindObjectsOfType<ui::Button>(true)) {
    if (ui::Says(*button).empty()) mute.push_back(PathOf(button->gameObject()));
  }
  std::string named;
  for (const std::string& path : mute) named += "\n  " + path;
  EXPECT_TRUE(mute.empty()) << "buttons showing no text:" << named;
}

INSTANTIATE_TEST_SUITE_P(Scenes, CaptionsTest,
                         testing::Values("Splash", "MainMenu", "PlayerSelection", "ModeSelection",
                                         "FakeLoading", "CharacterSelection", "Gameplay_1"));

}  // namespace
