/*
 * Puts sound sources and an engine sound on game objects in a fixture scene, then reads back
 * audio::Playing(), the list of voices sounding at that moment. What a component was told is
 * checked only through the volume, position, pitch or absence of its voice, so nothing has to be
 * heard. The curve test at the end needs no scene and evaluates keys directly.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/audio/EngineSound.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;

class PlayingTest : public testing_support::EngineFixture {
 protected:
  // Gives a copy of the first match, so it stays valid after the list is gone. Several voices may
  // share a clip name, which is why the one-shot test counts them itself.
  static std::optional<audio::Voice> voice(const std::string& clip) {
    for (const audio::Voice& v : audio::Playing()) {
      if (v.clip == clip) return v;
    }
    return std::nullopt;
  }
};

TEST_F(PlayingTest, ASourceIsHeardAtItsGroupAndMasterVolumeWhereItStands) {
  audio::AudioClip loop("Loop", 2);
  audio::AudioMixerGroup music("Music");
  music.volume = 0.5f;
  GameObject* o = GameObject::Create("Radio");
  o->transform().setPosition({4, 0, 2});
  auto* source = o->AddComponent<audio::AudioSource>();
  source->clip = &loop;
  source->loop = true;
  source->volume = 0.8f;
  source->outputAudioMixerGroup = &music;
  audio::AudioListener::setVolume(0.5f);
  EXPECT_FALSE(voice("Loop")) << "not played yet";

  source->Play();
  std::optional<audio::Voice> v = voice("Loop");
  ASSERT_TRUE(v);
  // The three volumes multiply: 0.8 * 0.5 * 0.5 = 0.2.
  EXPECT_FLOAT_EQ(v->volume, 0.8f * 0.5f * 0.5f);
  EXPECT_EQ(v->position, (math::Vector3{4, 0, 2}));
  EXPECT_TRUE(v->loop);

  audio::AudioListener::setPause(true);
  EXPECT_FALSE(voice("Loop"));
  source->ignoreListenerPause = true;
  EXPECT_TRUE(voice("Loop")) << "a source that ignores the pause plays on";
}

TEST_F(PlayingTest, AOneShotSoundsForItsLengthBesideWhatTheSourcePlays) {
  audio::AudioClip loop("Loop", 2), click("Click", 0.2f);
  auto* source = GameObject::Create("Menu")->AddComponent<audio::AudioSource>();
  source->clip = &loop;
  source->loop = true;
  source->Play();
  source->PlayOneShot(&click, 0.5f);
  source->PlayOneShot(&click, 0.5f);

  int clicks = 0;
  for (const audio::Voice& v : audio::Playing()) clicks += v.clip == "Click";
  EXPECT_EQ(clicks, 2) << "each one-shot is a sound of its own";
  EXPECT_FLOAT_EQ(voice("Click")->volume, 0.5f);
  EXPECT_TRUE(voice("Loop"));
  // 0.3 s outlasts the 0.2 s click, while the looping source plays on.
  runFor(0.3f);
  EXPECT_FALSE(voice("Click"));
  EXPECT_TRUE(voice("Loop"));
}

TEST_F(PlayingTest, AnEngineSoundIsHeardOnlyWhileTheEngineTurnsAndItsObjectIsShown) {
  GameObject* o = GameObject::Create("Exterior");
  auto* engine = o->AddComponent<audio::EngineSound>();
  EXPECT_FALSE(voice("Engine")) << "0 rpm";
  engine->engineCurrentRPM = 3500;
  engine->maxRPMLimit = 7000;
  engine->gasPedalPressing = true;
  std::optional<audio::Voice> v = voice("Engine");
  ASSERT_TRUE(v);
  EXPECT_TRUE(v->engine);
  EXPECT_FLOAT_EQ(v->rpm, 3500);
  EXPECT_FLOAT_EQ(v->load, 1);
  // 3500 of 7000 rpm is half the range, so the pitch is 0.5 + 0.75 = 1.25.
  EXPECT_FLOAT_EQ(v->pitch, 0.5f + 1.5f * 0.5f);
  o->SetActive(false);
  EXPECT_FALSE(voice("Engine"));
}

TEST(CurveTest, IsLinearBetweenKeysAndFlatBeyondThem) {
  audio::Curve curve{{{0.2f, 0}, {0.6f, 1}, {1, 0.5f}}};
  struct Case {
    float at, value;
  };
  // 0.4 is halfway from key 0.2 to 0.6 and gives 0.5; 0.8 is halfway down from 1 to 0.5 and gives
  // 0.75. 0 and 2 lie beyond the keys and take the end values.
  for (Case c : {Case{0, 0}, Case{0.2f, 0}, Case{0.4f, 0.5f}, Case{0.8f, 0.75f}, Case{2, 0.5f}}) {
    EXPECT_NEAR(curve.Evaluate(c.at), c.value, 1e-6) << "at " << c.at;
  }
  EXPECT_EQ(audio::Curve{}.Evaluate(0.5f), 0);
}

}  // namespace
