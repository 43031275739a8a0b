/*
 * Drives three widget behaviours frame by frame and checks what a player would see: a label that
 * flashes red or shakes when its number falls, a row that slides to its place, and a number that
 * counts up. Each test builds its objects, changes a text or sends a start message, lets simulated
 * time pass with step() or runFor(), then reads colour, position and text. Slides and counts meet
 * in the panel tests, where a row under a panel is not finished until its number is. Timings rest
 * on 60 frames a second.
 */
#include "widgets/TextAnimations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Messages.h"
#include "platform/render/Camera.h"
#include "platform/store/Resources.h"
#include "shell/SettingsAssets.h"
#include "support/EngineFixture.h"

using engine::GameObject;
using engine::Time;
using math::Color;
using math::Vector3;

namespace {

// The helpers give every test the same start: a white label, or a row resting at (100, 50, 0), so
// a check can compare with fixed values.
class TextAnimationsTest : public testing_support::EngineFixture {
 protected:
  static ui::Text* label(const std::string& text, GameObject* parent = nullptr) {
    auto* label = GameObject::Create("Label", parent)->AddComponent<ui::Text>();
    label->text = text;
    label->color = Color::white();
    return label;
  }

  static VL_AnimateTextOnChange* reacting(ui::Text* text) {
    auto* reacts = text->gameObject().AddComponent<VL_AnimateTextOnChange>();
    reacts->changeColorToRedOnLowerValue = true;
    return reacts;
  }

  static VL_ButtonSlideAnimation* slide(const std::string& name,
                                        VL_ButtonSlideAnimation::SlideFrom from,
                                        GameObject* parent = nullptr) {
    auto* row = GameObject::Create(name, parent);
    // home() compares with these same numbers, so change both together.
    row->transform().setLocalPosition({100, 50, 0});
    auto* slide = row->AddComponent<VL_ButtonSlideAnimation>();
    slide->slideFrom = from;
    return slide;
  }

  // The comparison is exact: a slide has to land on its resting place, not merely close to it.
  static bool home(const VL_ButtonSlideAnimation* s) {
    return s->transform().localPosition() == Vector3{100, 50, 0};
  }
};

struct BalanceCase {
  const char* before;
  const char* after;
  bool red;
};

TEST_F(TextAnimationsTest, ABalanceGoingDownTurnsRedAndGoingUpKeepsItsColour) {
  // The last two rows fit unreadable text counting as 0: that is below 500, so it turns red, but
  // above -5, so it does not.
  const BalanceCase cases[] = {{"500", "450", true},
                               {"450", "500", false},
                               {"500", "500 coins", true},
                               {"-5", "oops", false}};
  for (const BalanceCase& c : cases) {
    // All cases share one test body, so the engine is emptied by hand before each of them.
    engine::Engine::get().Reset();
    ui::Text* text = label(c.before);
    reacting(text);
    // Goes past the first second, during which changes are ignored.
    runFor(1.1f);
    text->text = c.after;
    step();
    EXPECT_EQ(text->color == Color::red(), c.red) << c.before << " -> " << c.after;
  }
}

TEST_F(TextAnimationsTest, ChangesInTheFirstSecondNeverAnimate) {
  ui::Text* text = label("500");
  auto* flash = text->gameObject().AddComponent<ui::Animation>();
  reacting(text)->shake = true;
  runFor(0.5f);
  text->text = "450";
  // The check comes at 1.2 s, after the quiet first second has ended, so the change at 0.5 s must
  // be dropped and not merely put off.
  runFor(0.7f);
  EXPECT_EQ(text->color, Color::white());
  EXPECT_EQ(flash->playCount(), 0);
  EXPECT_EQ(text->transform().localPosition(), Vector3::zero());
}

// The flash holds the new colour; once it has played the label eases back.
TEST_F(TextAnimationsTest, TheRedFadesBackOnceTheFlashHasPlayed) {
  ui::Text* text = label("500");
  auto* flash = text->gameObject().AddComponent<ui::Animation>();
  flash->length = 0.5f;
  reacting(text);
  runFor(1.1f);
  text->text = "450";
  step();
  EXPECT_EQ(flash->playCount(), 1);
  // About 0.42 s into a flash of 0.5 s the red must still be held in full.
  runFor(0.4f);
  EXPECT_EQ(text->color, Color::red());
  runFor(1);
  // Green is 0 in red and 1 in white, so this one channel tells how far the fade has come.
  EXPECT_NEAR(text->color.g, 1, 0.01f);
}

TEST_F(TextAnimationsTest, AShakeMovesTheLabelAndPutsItBack) {
  GameObject* canvas = GameObject::Create("Canvas");
  ui::Text* text = label("500", canvas);
  // A resting place away from the origin shows that the shake restores the old position and does
  // not just reset it to zero.
  text->transform().setLocalPosition({10, 20, 0});
  reacting(text)->shake = true;
  runFor(1.1f);
  text->text = "450";
  step(2);
  EXPECT_NE(text->transform().localPosition(), (Vector3{10, 20, 0}));
  runFor(0.2f);
  EXPECT_EQ(text->transform().localPosition(), (Vector3{10, 20, 0}));
}

TEST_F(TextAnimationsTest, ThreeChainedSlidesArriveOneAfterTheOther) {
  using From = VL_ButtonSlideAnimation::SlideFrom;
  VL_ButtonSlideAnimation* first = slide("First", From::Left);
  VL_ButtonSlideAnimation* second = slide("Second", From::Right);
  VL_ButtonSlideAnimation* third = slide("Third", From::Top);
  second->playWhenThisEnds = first;
  third->playWhenThisEnds = second;
  // All three are started in the same frame, so their order can come only from the
  // playWhenThisEnds links.
  for (auto* s : {first, second, third}) s->Animate();
  step();
  // Waiting rows already stand at their start, which is a position on the axis and not an offset
  // from home: x is 2000, not 2100, and y is 500, not 550.
  EXPECT_EQ(second->transform().localPosition().x, 2000);
  EXPECT_EQ(third->transform().localPosition().y, 500);

  // Zero means not arrived yet, so each slot keeps the first frame in which its slide reported its
  // end.
  long arrived[3] = {0, 0, 0};
  VL_ButtonSlideAnimation* chain[] = {first, second, third};
  for (int frame = 0; frame < 200; ++frame) {
    step();
    for (int i = 0; i < 3; ++i) {
      if (!arrived[i] && chain[i]->endedAnimation) arrived[i] = Time::frameCount();
    }
  }
  EXPECT_LT(arrived[0], arrived[1]);
  EXPECT_LT(arrived[1], arrived[2]);
  // 2000 units at 5000 a second is 0.4 s; 500 units is 0.1 s.
  EXPECT_NEAR(arrived[0], 25, 2);
  // At 60 frames a second 0.4 s is 24 frames and 0.1 s is 6. The first slide is expected at 25
  // because a frame had run before the loop.
  EXPECT_NEAR(arrived[1] - arrived[0], 24, 2);
  EXPECT_NEAR(arrived[2] - arrived[1], 6, 2);
  for (auto* s : chain) {
    EXPECT_TRUE(home(s));
    EXPECT_FALSE(s->enabled());
  }
}

// The result panel sends both messages to everything under it; the row ends with its count.
TEST_F(TextAnimationsTest, ASlideWithACountEndsWhenTheCountHasCounted) {
  GameObject* panel = GameObject::Create("GameOverPanel");
  VL_ButtonSlideAnimation* row = slide("Row", VL_ButtonSlideAnimation::SlideFrom::Buttom, panel);
  ui::Text* points = label("15000", &row->gameObject());
  auto* count = points->gameObject().AddComponent<VL_CountAnimation>();
  step();
  engine::BroadcastMessage(*panel, "Animate");
  engine::BroadcastMessage(*panel, "GetNumber");
  // No frame has passed since the message, so GetNumber itself must put the zero there.
  EXPECT_EQ(points->text, "0");
  // Long enough for the slide but not for the count, which takes a second: the row is home and
  // still not ended.
  runFor(0.2f);
  EXPECT_TRUE(home(row));
  EXPECT_FALSE(row->endedAnimation);
  EXPECT_TRUE(count->actNow);
  runFor(1);
  EXPECT_EQ(points->text, "15000");
  EXPECT_TRUE(row->endedAnimation);
  EXPECT_FALSE(count->enabled());
}

TEST_F(TextAnimationsTest, AResultPanelShownAgainSlidesAndCountsAgain) {
  GameObject* panel = GameObject::Create("GameOverPanel");
  VL_ButtonSlideAnimation* row = slide("Row", VL_ButtonSlideAnimation::SlideFrom::Left, panel);
  row->actWhenEnabled = true;
  ui::Text* points = label("15000", &row->gameObject());
  points->gameObject().AddComponent<VL_CountAnimation>();
  panel->SetActive(false);
  // The second result differs from the first, so a number kept from the earlier showing would be
  // noticed.
  for (const char* result : {"15000", "300"}) {
    points->text = result;
    panel->SetActive(true);
    engine::BroadcastMessage(*panel, "Animate");
    engine::BroadcastMessage(*panel, "GetNumber");
    step();
    EXPECT_EQ(points->text, "0");
    EXPECT_FALSE(home(row));
    // Covers 0.4 s of sliding and 1 s of counting even if they ran one after the other.
    runFor(1.5f);
    EXPECT_EQ(points->text, result);
    EXPECT_TRUE(home(row));
    panel->SetActive(false);
  }
}

TEST_F(TextAnimationsTest, ACountTo15000TakesOneSecondOfRealTimeAlsoWhilePaused) {
  ui::Text* points = label("15000");
  auto* count = points->gameObject().AddComponent<VL_CountAnimation>();
  count->GetNumber();
  // Scaled time stands still from here, so the count can advance only on real time.
  Time::setTimeScale(0);
  count->Count();
  runFor(0.5f);
  // Half a second is half of 15000. One frame adds about 250, so the tolerance of 300 allows for
  // one frame either way.
  EXPECT_NEAR(std::stof(points->text), 7500, 300);
  // The checks at 0.95 s and 1.05 s close in on the one second from both sides.
  runFor(0.45f);
  EXPECT_NE(points->text, "15000");
  runFor(0.1f);
  EXPECT_EQ(points->text, "15000");
  EXPECT_TRUE(count->endedAnimation);
}

TEST_F(TextAnimationsTest, ACountOfTextThatIsNoNumberCountsToZeroAndSaysSo) {
  // The text starts with digits, yet the count must not pick out the 50.
  ui::Text* award = label("50 $");
  auto* count = award->gameObject().AddComponent<VL_CountAnimation>();
  count->GetNumber();
  count->Count();
  step();
  EXPECT_EQ(award->text, "0");
  EXPECT_TRUE(count->endedAnimation);
  EXPECT_NE(engine::Debug::history().back().text.find("is not a number"), std::string::npos);
}

// The slide's whoosh plays on the main camera and stops when the slide arrives.
TEST_F(TextAnimationsTest, ASlidePlaysItsSoundOnTheMainCameraUntilItArrives) {
  store::Resources::Add("Whoosh", std::make_unique<audio::AudioClip>("Whoosh", 5));
  VL_Settings::Instance()->labelSlideAudioClip = store::Resources::Load<audio::AudioClip>("Whoosh");
  GameObject* camera = GameObject::Create("Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<render::Camera>();
  VL_ButtonSlideAnimation* row = slide("Row", VL_ButtonSlideAnimation::SlideFrom::Left);
  row->Animate();
  step(2);
  engine::Transform* made = camera->transform().Find("All Audio Sources/Whoosh");
  // Stops the test here if no source was made under the camera, since the next line goes through
  // the pointer.
  ASSERT_NE(made, nullptr);
  auto* source = made->gameObject().GetComponent<audio::AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  // The slide from the left needs about 0.4 s, so it has arrived by now.
  runFor(0.5f);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
