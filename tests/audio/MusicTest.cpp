/*
 * Builds the shell's two sound managers by hand, lets the engine step, and reads the state they
 * leave on their audio source and scene objects. The fixture first registers a settings resource
 * naming one clip for the menu and one for the city, and the soundtrack manager is expected to
 * take its pieces from there. Calls then go either to a manager itself or through the interface by
 * which other code finds it.
 */
#include "audio/Music.h"

#include <gtest/gtest.h>

#include "platform/store/Resources.h"
#include "shell/SettingsAssets.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;

class MusicTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    auto settings = std::make_unique<VL_Settings>();
    settings->mainMenuSoundtrack = &menu;
    settings->gameplaySoundtrack = &city;
    // Registered before a test body builds a manager, because soundtrack() hands its manager no
    // clips.
    store::Resources::Add("VL_Settings", std::move(settings));
  }

  static VL_SoundtrackManager* soundtrack() {
    GameObject* o = GameObject::Create("Soundtrack");
    o->AddComponent<audio::AudioSource>();
    return o->AddComponent<VL_SoundtrackManager>();
  }

  // Callers step only after this returns, so the manager meets its first frame with its source and
  // both beds set.
  static HX_SoundManager* beds() {
    GameObject* o = GameObject::Create("MenuSoundManager");
    auto* manager = o->AddComponent<HX_SoundManager>();
    manager->soundSource = o->AddComponent<audio::AudioSource>();
    manager->mainMenuSound = GameObject::Create("MenuBed", o);
    manager->gamePlaySound = GameObject::Create("CityBed", o);
    return manager;
  }

  audio::AudioClip menu{"MenuMusic", 20}, city{"CityMusic", 20};
};

TEST_F(MusicTest, TheSoundtrackStartsOnTheMenuPieceAndALevelPutsTheGameplayPieceOnAtHalf) {
  VL_SoundtrackManager* music = soundtrack();
  step();
  audio::AudioSource* source = music->SoundtrackSource();
  ASSERT_TRUE(source);
  EXPECT_EQ(source->clip.get(), &menu);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 1);

  // The level's start reaches it through the gameplay's own seam.
  engine::Find<GameplaySoundtrack>()->PlayGamePlaySound();
  EXPECT_EQ(source->clip.get(), &city);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);

  // 0.4 differs from the starting 1 and from the gameplay's 0.5, so finding it again shows that
  // the menu call set neither.
  source->volume = 0.4f;  // the music volume the options set
  music->PlayMainMenuSound();
  EXPECT_EQ(source->clip.get(), &menu);
  EXPECT_FLOAT_EQ(source->volume, 0.4f) << "the menu keeps the player's music volume";
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, TheFirstManagerOfEachKindStaysAcrossScenesAndLaterCopiesGo) {
  VL_SoundtrackManager* firstMusic = soundtrack();
  HX_SoundManager* firstBeds = beds();
  step();
  engine::SceneManager::Register("Menu", [] {
    soundtrack();
    beds();
  });
  engine::SceneManager::LoadScene("Menu");
  step(2);
  EXPECT_EQ(VL_SoundtrackManager::Instance.get(), firstMusic);
  EXPECT_EQ(HX_SoundManager::instance.get(), firstBeds);
  EXPECT_EQ(engine::All<VL_SoundtrackManager>().size(), 1u);
  EXPECT_EQ(engine::All<HX_SoundManager>().size(), 1u);
}

TEST_F(MusicTest, TheMenuManagerShowsTheMenuBedFirstSwapsBedsAndPlaysItsButton) {
  HX_SoundManager* manager = beds();
  // Switched off beforehand, so that finding it active after the step proves the manager turned it
  // on.
  manager->mainMenuSound->SetActive(false);
  audio::AudioClip button("MenuButton", 0.1f);
  manager->buttonMainSound = &button;
  step();
  EXPECT_TRUE(manager->mainMenuSound->activeSelf());
  EXPECT_FALSE(manager->gamePlaySound->activeSelf());
  manager->playGamePlaySound();
  EXPECT_FALSE(manager->mainMenuSound->activeSelf());
  EXPECT_TRUE(manager->gamePlaySound->activeSelf());
  manager->playMainMenuSound();
  EXPECT_TRUE(manager->mainMenuSound->activeSelf());

  engine::Find<MenuSoundService>()->PlayMainButtonSound();
  EXPECT_EQ(manager->soundSource->lastOneShot(), "MenuButton");
}

}  // namespace
