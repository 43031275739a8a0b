#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "widgets/AudioSources.h"

namespace {

using engine::GameObject;

class NewAudioSourceTest : public testing_support::EngineFixture {};

TEST_F(NewAudioSourceTest, SourcesShareOneContainerAndDistancesSayFlatOrPositional) {
  GameObject* go = GameObject::Create("Button");
  go->transform().setPosition({3, 0, 1});
  audio::AudioClip clip("Ping", 0.5f);
  audio::AudioSource* flat =
      VL_CreateAudioSource::NewAudioSource(*go, "Ping", 0, 0, 0.8f, &clip, false, true, false);
  audio::AudioSource* near =
      VL_CreateAudioSource::NewAudioSource(*go, "Ping", 0, 50, 1, &clip, true, false, false);

  ASSERT_EQ(go->transform().childCount(), 1);
  engine::Transform* container = go->transform().GetChild(0);
  EXPECT_EQ(container->gameObject().name, "All Audio Sources");
  EXPECT_EQ(container->childCount(), 2);
  EXPECT_EQ(flat->transform().position(), go->transform().position());
  EXPECT_EQ(flat->spatialBlend, 0);
  EXPECT_EQ(near->spatialBlend, 1);
  EXPECT_FLOAT_EQ(flat->volume, 0.8f);
  EXPECT_TRUE(flat->isPlaying());
  EXPECT_FALSE(near->isPlaying()) << "not asked to play now";
  EXPECT_TRUE(near->loop);
}

TEST_F(NewAudioSourceTest, AFinishedSourceGoesWithItsClipAndOneWithoutAClipAtOnce) {
  GameObject* go = GameObject::Create("Button");
  audio::AudioClip clip("Ping", 0.5f);
  engine::Ref<audio::AudioSource> timed =
      VL_CreateAudioSource::NewAudioSource(*go, "Ping", 0, 0, 1, &clip, false, true, true);
  engine::Ref<audio::AudioSource> silent =
      VL_CreateAudioSource::NewAudioSource(*go, "Nothing", 0, 0, 1, nullptr, false, true, true);
  step();
  EXPECT_FALSE(silent);
  runFor(0.3f);
  EXPECT_TRUE(timed);
  runFor(0.3f);
  EXPECT_FALSE(timed);
}

}  // namespace
