#include "Transcript.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "platform/audio/Audio.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

namespace {

using TranscriptTest = testing_support::EngineFixture;

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    ++n;
  }
  return n;
}

// The lines said since the last call, without their time stamps.
std::vector<std::string> said(std::ostringstream& out) {
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find("] ") + 2));
  out.str("");
  return lines;
}

engine::GameObject* shownButton(const char* name) {
  engine::GameObject* o = engine::GameObject::Create(name);
  o->AddComponent<ui::Button>();
  return o;
}

// Buttons that appear are reported in name order, then the ones that went, in name order; a
// name still shown by another button has not gone.
TEST_F(TranscriptTest, ButtonsAreReportedWhenTheyAppearAndWhenTheLastOfANameGoes) {
  std::ostringstream out;
  Transcript transcript(out, false);
  transcript.observe();
  said(out);
  engine::GameObject* play = shownButton("Play");
  engine::GameObject* back = shownButton("Back");
  shownButton("Options");
  engine::GameObject* secondPlay = shownButton("Play");
  transcript.observe();
  EXPECT_EQ(said(out), (std::vector<std::string>{"button Back shown", "button Options shown",
                                                 "button Play shown"}));
  transcript.observe();
  EXPECT_TRUE(said(out).empty());

  play->SetActive(false);
  back->SetActive(false);
  shownButton("Accept");
  shownButton("Yes")->GetComponent<ui::Button>()->setEnabled(false);
  transcript.observe();
  EXPECT_EQ(said(out), (std::vector<std::string>{"button Accept shown", "button Back hidden"}));

  secondPlay->SetActive(false);
  back->SetActive(true);
  transcript.observe();
  EXPECT_EQ(said(out), (std::vector<std::string>{"button Back shown", "button Play hidden"}));
}

// A label is shown when it appears, a changing one at most once a second, and labels that go
// are hidden in name order.
TEST_F(TranscriptTest, LabelsAreShownWhenTheyChangeAtMostOnceASecondAndHiddenInNameOrder) {
  std::ostringstream out;
  Transcript transcript(out, false);
  transcript.observe();
  said(out);
  auto* speed = engine::GameObject::Create("Speed")->AddComponent<ui::Text>();
  auto* coins = engine::GameObject::Create("Coins")->AddComponent<ui::Text>();
  auto* arrow = engine::GameObject::Create("Arrow")->AddComponent<ui::Text>();
  speed->text = "0";
  coins->text = "10";
  transcript.observe();
  EXPECT_EQ(said(out), (std::vector<std::string>{"shows Speed: \"0\"", "shows Coins: \"10\"",
                                                 "shows Arrow: \"\""}));
  for (int kmh = 1; kmh <= 90; ++kmh) {  // a second and a half of frames
    speed->text = std::to_string(kmh);
    step();
    transcript.observe();
  }
  const std::vector<std::string> changes = said(out);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].rfind("shows Speed: ", 0), 0u) << changes[0];

  speed->gameObject().SetActive(false);
  arrow->gameObject().SetActive(false);
  transcript.observe();
  EXPECT_EQ(said(out), (std::vector<std::string>{"hides Arrow", "hides Speed"}));
  speed->gameObject().SetActive(true);
  transcript.observe();
  EXPECT_EQ(said(out), (std::vector<std::string>{"shows Speed: \"90\""}));
}

// A gauge topped up every physics step dips by a trace on frames without one: still full. A
// gauge that really drained and filled again is reported again.
TEST_F(TranscriptTest, ABarIsReportedFullOnlyWhenItFillsUpAgainAfterVisiblyDraining) {
  std::ostringstream out;
  Transcript transcript(out, false);
  auto* gauge = engine::GameObject::Create("FuelGauge")->AddComponent<ui::Image>();
  for (float fill : {0.5f, 1.0f, 0.99998f, 1.0f, 0.995f, 1.0f}) {
    gauge->fillAmount = fill;
    transcript.observe();
  }
  EXPECT_EQ(count(out.str(), "bar FuelGauge is full"), 1) << out.str();
  for (float fill : {0.5f, 1.0f}) {
    gauge->fillAmount = fill;
    transcript.observe();
  }
  EXPECT_EQ(count(out.str(), "bar FuelGauge is full"), 2) << out.str();
}

// The soundtrack is reported when its piece changes or its volume does to the shown hundredth.
TEST_F(TranscriptTest, TheMusicIsReportedWhenItsPieceOrShownVolumeChanges) {
  std::ostringstream out;
  Transcript transcript(out, false);
  engine::GameObject* o = engine::GameObject::Create("Soundtrack");
  auto* source = o->AddComponent<audio::AudioSource>();
  o->AddComponent<VL_SoundtrackManager>()->audioSource = source;
  audio::AudioClip menu("Menu", 60), drive("Drive", 60);
  transcript.observe();
  said(out);  // the master volume
  struct Case {
    const char* what;
    audio::AudioClip* clip;
    float volume;
    bool playing;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"nothing plays", nullptr, 1, false, {}},
      {"it starts", &menu, 0.25f, true, {"music Menu at 0.25"}},
      {"a change too small to show", &menu, 0.2501f, true, {}},
      {"louder", &menu, 0.3f, true, {"music Menu at 0.30"}},
      {"another piece at the same volume", &drive, 0.3f, true, {"music Drive at 0.30"}},
      {"it stops", &drive, 0.3f, false, {"music stops"}},
      {"the same piece again", &drive, 0.3f, true, {"music Drive at 0.30"}},
  };
  for (const Case& c : cases) {
    source->clip = c.clip;
    source->volume = c.volume;
    if (c.playing) {
      source->Play();
    } else {
      source->Stop();
    }
    transcript.observe();
    EXPECT_EQ(said(out), c.lines) << c.what;
  }
}

}  // namespace
