/*
 * Checks where ui::CanvasArea puts an element, how a canvas scales to a screen and what text a
 * button says. The fixture builds a canvas and hangs elements under it from a RectCase, then the
 * tests compare the returned area with hand-worked pixels. Layout input has y going up from the
 * bottom, while the resulting area has y going down from the top left, so the expected numbers
 * include that flip. The parameterised test covers single elements; the others cover nesting,
 * refusal, scaling and captions.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"
#include "support/EngineFixture.h"

using engine::GameObject;

namespace {

struct RectCase {
  const char* what;
  // `at` moves the pivot from its anchor point, y up. `size` is added to the span between the
  // anchors, so it is the plain size when they coincide and may be negative when they stretch.
  math::Vector2 anchorMin, anchorMax, pivot, at, size;
  ui::Area expected;  // on a 1920x1080 canvas, top left and y down
};

// Only the TEST_P body may call GetParam. The TEST_F tests share this fixture for its helpers and
// have no parameter to read.
class LayoutTest : public testing_support::EngineFixture,
                   public ::testing::WithParamInterface<RectCase> {
 protected:
  static GameObject* canvas() {
    GameObject* o = GameObject::Create("Canvas");
    o->AddComponent<ui::Canvas>();
    return o;
  }
  static ui::Rect* element(GameObject* parent, const RectCase& c) {
    GameObject* o = GameObject::Create("Element");
    o->transform().SetParent(&parent->transform(), false);
    auto* rect = o->AddComponent<ui::Rect>();
    rect->anchorMin = c.anchorMin;
    rect->anchorMax = c.anchorMax;
    rect->pivot = c.pivot;
    rect->size = c.size;
    // CanvasArea gives no area for a Rect without this flag, so leaving it out would fail each
    // test that uses this helper.
    rect->placed = true;
    o->transform().setLocalPosition({c.at.x, c.at.y, 0});
    return rect;
  }
};

TEST_P(LayoutTest, AnElementSitsByItsAnchorsPivotAndPosition) {
  const RectCase& c = GetParam();
  // The generated test names hold only an index, such as Case1, so this puts the readable
  // description into a failure.
  SCOPED_TRACE(c.what);
  ui::Rect* rect = element(canvas(), c);
  const std::optional<ui::Area> area = ui::CanvasArea(rect->gameObject());
  // Stops here on an empty result, since reading through an empty optional is undefined.
  ASSERT_TRUE(area);
  EXPECT_FLOAT_EQ(area->x, c.expected.x);
  EXPECT_FLOAT_EQ(area->y, c.expected.y);
  EXPECT_FLOAT_EQ(area->width, c.expected.width);
  EXPECT_FLOAT_EQ(area->height, c.expected.height);
}

// Bottom right, worked through: the anchor is at x 1920 on the bottom edge, and the offset puts
// the pivot at x 1870, 50 up. The pivot is the element's bottom right corner, so left is 1870 -
// 200 = 1670 and top is 1080 - 50 - 200 = 830. Stretched with a margin: 1920 - 40 = 1880 wide and
// 1080 - 20 = 1060 high, centred, which leaves 20 and 10 at the sides.
INSTANTIATE_TEST_SUITE_P(Anchors, LayoutTest,
                         ::testing::Values(RectCase{"centred",
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0.5f, 0.5f},
                                                    {0, 0},
                                                    {200, 100},
                                                    {860, 490, 200, 100}},
                                           RectCase{"bottom right, up and left of the corner",
                                                    {1, 0},
                                                    {1, 0},
                                                    {1, 0},
                                                    {-50, 50},
                                                    {200, 200},
                                                    {1670, 830, 200, 200}},
                                           RectCase{"top left, y up is up the screen",
                                                    {0, 1},
                                                    {0, 1},
                                                    {0, 1},
                                                    {40, -30},
                                                    {220, 90},
                                                    {40, 30, 220, 90}},
                                           RectCase{"stretched over the parent, less a margin",
                                                    {0, 0},
                                                    {1, 1},
                                                    {0.5f, 0.5f},
                                                    {0, 0},
                                                    {-40, -20},
                                                    {20, 10, 1880, 1060}},
                                           RectCase{"stretched along the bottom",
                                                    {0, 0},
                                                    {1, 0},
                                                    {0.5f, 0},
                                                    {0, 20},
                                                    {0, 100},
                                                    {0, 960, 1920, 100}}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A card in a row holds its button: the button is placed against the card, not the canvas, and a
// grouping node with no Rect passes the area through.
TEST_F(LayoutTest, AChildIsPlacedInsideItsPlacedParent) {
  GameObject* group = GameObject::Create("Group");
  group->transform().SetParent(&canvas()->transform(), false);
  ui::Rect* card = element(
      group, {"card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-500, 60}, {230, 320}, {}});
  ui::Rect* claim = element(&card->gameObject(),
                            {"claim", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, -120}, {210, 90}, {}});
  const std::optional<ui::Area> area = ui::CanvasArea(claim->gameObject());
  ASSERT_TRUE(area);
  // The card's centre is at x 460, and the claim button is centred on it, so its left edge is 460
  // - 105 = 355.
  EXPECT_FLOAT_EQ(area->x, 960 - 500 - 105);
  // Going down the screen, the card's centre is at 480 and its bottom edge at 640. The button's
  // bottom lies 120 below that, at 760, and its top 90 higher, at 670.
  EXPECT_FLOAT_EQ(area->y, 540 - 60 + 160 + 120 - 90);
}

TEST_F(LayoutTest, ACanvasKeptUnderAnotherObjectIsAScreenOfItsOwn) {
  GameObject* manager = GameObject::Create("Manager");
  // An offset that would show in the result if the walk up the parents went past the canvas. The
  // expected area is the same as for the centred case on a root canvas.
  manager->transform().setPosition({500, 500, 0});
  GameObject* dialog = canvas();
  dialog->transform().SetParent(&manager->transform(), false);
  ui::Rect* rect = element(
      dialog, {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {}});
  const std::optional<ui::Area> area = ui::CanvasArea(rect->gameObject());
  ASSERT_TRUE(area);
  EXPECT_FLOAT_EQ(area->x, 860);
  EXPECT_FLOAT_EQ(area->y, 490);
}

TEST_F(LayoutTest, AnElementNoBuilderPlacedHasNoArea) {
  GameObject* o = GameObject::Create("Loose");
  o->transform().SetParent(&canvas()->transform(), false);
  // Being under a canvas is not enough: an object without a Rect has no area of its own, even
  // though its children can be placed through it.
  EXPECT_FALSE(ui::CanvasArea(*o));
  o->AddComponent<ui::Rect>();
  EXPECT_FALSE(ui::CanvasArea(*o)) << "a Rect with no layout is the front end's to place";
}

struct ScaleCase {
  math::Vector2 screen;
  float match, expected;
};

TEST_F(LayoutTest, TheCanvasScalesBetweenTheScreensWidthAndHeight) {
  ui::Canvas* c = canvas()->GetComponent<ui::Canvas>();
  // With match 0 the width ratio decides, with 1 the height ratio. Between them the ratios blend
  // as powers: 3840/1920 = 2 and 1080/1080 = 1 at 0.5 give the square root of 2, not the average
  // 1.5. Only the first entry names its type, which is enough for the list's element type to be
  // deduced.
  for (const ScaleCase& s : {ScaleCase{{1280, 720}, 0.5f, 2.0f / 3},
                             {{3840, 1080}, 0, 2},
                             {{3840, 1080}, 1, 1},
                             {{3840, 1080}, 0.5f, 1.41421356f}}) {
    c->match = s.match;
    EXPECT_NEAR(c->ScaleFor(s.screen), s.expected, 1e-5f) << s.screen.x << "x" << s.screen.y;
  }
}

struct SaysCase {
  const char* caption;
  const char* label;  // null: no label under the button
  bool labelShown;
  const char* says;
};

// A button says its caption, else what its shown label says, else nothing: never its name.
TEST_F(LayoutTest, AButtonSaysItsCaptionElseItsShownLabel) {
  for (const SaysCase& c : {SaysCase{"Buy", "500", true, "Buy"}, SaysCase{"", "500", true, "500"},
                            SaysCase{"", "500", false, ""}, SaysCase{"", nullptr, false, ""}}) {
    // The object's name differs from each expected text, so falling back to the name would fail
    // the test.
    auto* button = engine::GameObject::Create("BuyWheel")->AddComponent<ui::Button>();
    button->caption = c.caption;
    if (c.label) {
      engine::GameObject* label = engine::GameObject::Create("Price", &button->gameObject());
      label->AddComponent<ui::Text>()->text = c.label;
      label->SetActive(c.labelShown);
    }
    EXPECT_EQ(ui::Says(*button), c.says) << c.caption << " / " << (c.label ? c.label : "none");
  }
}

}  // namespace
