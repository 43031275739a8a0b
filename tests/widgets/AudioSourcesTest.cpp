/*
 * Exercises the calls that put audio sources and filters on game objects, and the component that
 * plays a clip from its list. The tests build objects in the fixture's engine and move time on
 * with step and runFor, so a source's lifetime is measured in simulated seconds against the length
 * given to its clip.
 */
#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "support/EngineFixture.h"
#include "widgets/AudioSources.h"

namespace {

using engine::GameObject;

class NewAudioSourceTest : public testing_support::EngineFixture {};

TEST_F(NewAudioSourceTest, SourcesShareOneContainerAndDistancesSayFlatOrPositional) {
  GameObject* go = GameObject::Create("Button");
  go->transform().setPosition({3, 0, 1});
  audio::AudioClip clip("Ping", 0.5f);
  // The two numbers before the volume are distances: 0 and 0 make a flat source with blend 0,
  // while 0 and 50 make a positional one with blend 1. The flags after the clip mean loop, play
  // now and remove when finished.
  audio::AudioSource* flat =
      VL_CreateAudioSource::NewAudioSource(*go, "Ping", 0, 0, 0.8f, &clip, false, true, false);
  audio::AudioSource* near =
      VL_CreateAudioSource::NewAudioSource(*go, "Ping", 0, 50, 1, &clip, true, false, false);

  // Both calls named the same object, so the second must reuse the container the first one added.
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
  // Held through Ref because the source is destroyed during the test: the Ref then reads false,
  // where a raw pointer would dangle.
  engine::Ref<audio::AudioSource> timed =
      VL_CreateAudioSource::NewAudioSource(*go, "Ping", 0, 0, 1, &clip, false, true, true);
  engine::Ref<audio::AudioSource> silent =
      VL_CreateAudioSource::NewAudioSource(*go, "Nothing", 0, 0, 1, nullptr, false, true, true);
  step();
  EXPECT_FALSE(silent);
  // 0.3 s falls within the 0.5 s clip; the second run takes the total past its end.
  runFor(0.3f);
  EXPECT_TRUE(timed);
  runFor(0.3f);
  EXPECT_FALSE(timed);
}

TEST_F(NewAudioSourceTest, TheMixerFormSendsToItsGroupAndFiltersNeedASource) {
  GameObject* go = GameObject::Create("Car");
  audio::AudioMixerGroup engine("Engine");
  audio::AudioSource* source = VL_CreateAudioSource::NewAudioSource(&engine, *go, "Hum", 1, 40, 1,
                                                                    nullptr, true, false, false);
  EXPECT_EQ(source->outputAudioMixerGroup.get(), &engine);
  VL_CreateAudioSource::NewHighPassFilter(source, 800, 2);
  VL_CreateAudioSource::NewLowPassFilter(source, 3000);
  auto* high = source->GetComponent<audio::AudioHighPassFilter>();
  auto* low = source->GetComponent<audio::AudioLowPassFilter>();
  ASSERT_TRUE(high && low);
  EXPECT_FLOAT_EQ(high->cutoffFrequency, 800);
  EXPECT_FLOAT_EQ(high->highpassResonanceQ, 2);
  EXPECT_FLOAT_EQ(low->cutoffFrequency, 3000);
  // A null source must be tolerated: the check is that these calls return.
  VL_CreateAudioSource::NewHighPassFilter(nullptr, 800, 2);
  VL_CreateAudioSource::NewLowPassFilter(nullptr, 3000);
}

class PlaySoundTest : public testing_support::EngineFixture {};

TEST_F(PlaySoundTest, PlaysAClipOnceAtARandomPitchInTheRangeTimesTheTimeScale) {
  audio::AudioClip a("Horn1", 0.4f), b("Horn2", 0.4f);
  auto* player = GameObject::Create("Horn")->AddComponent<VL_PlaySound>();
  ASSERT_TRUE(player->audioSource) << "it adds a source of its own";
  player->sounds = {&a, &b};
  player->volume = 0.7f;
  engine::Time::setTimeScale(0.5f);
  // Pitch is drawn from 0.9 to 1.1 and multiplied by the time scale, so at 0.5 it must lie between
  // 0.45 and 0.55.
  for (int i = 0; i < 20; ++i) {
    player->PlayCurrentSound();
    EXPECT_GE(player->audioSource->pitch, 0.9f * 0.5f);
    EXPECT_LE(player->audioSource->pitch, 1.1f * 0.5f);
  }
  EXPECT_EQ(player->audioSource->oneShotCount(), 20);
  EXPECT_FLOAT_EQ(player->audioSource->volume, 0.7f);
}

TEST_F(PlaySoundTest, ItsDrawsLeaveTheGamesRandomNumbersAlone) {
  const float untouched = engine::Random::value();
  // Reset restarts the random sequence, so the next value equals the one above unless creating the
  // player or its five plays drew from engine::Random.
  engine::Engine::get().Reset();
  audio::AudioClip a("Horn1", 0.4f), b("Horn2", 0.4f);
  auto* player = GameObject::Create("Horn")->AddComponent<VL_PlaySound>();
  player->sounds = {&a, &b};
  for (int i = 0; i < 5; ++i) player->PlayCurrentSound();
  EXPECT_EQ(engine::Random::value(), untouched);
}

TEST_F(PlaySoundTest, AnEmptyEntryOrNoClipsPlaysNothing) {
  auto* player = GameObject::Create("Horn")->AddComponent<VL_PlaySound>();
  player->PlayCurrentSound();
  // The list was empty for the first call; now it has one entry that refers to no clip.
  player->sounds = {engine::Ref<audio::AudioClip>()};
  player->PlayCurrentSound();
  EXPECT_EQ(player->audioSource->oneShotCount(), 0);
}

}  // namespace
