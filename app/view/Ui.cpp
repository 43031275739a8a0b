/*
 * Turns the game's object trees into a flat list of rects for one window size, then draws that
 * list or finds what a press hits in it. LayOut finds the canvases in two scenes and sends a Walk
 * through each, with Flow handing out slots to elements that have no place of their own. The list
 * runs from bottom to top: DrawUi paints it forwards and Press searches it backwards, so what is
 * seen on top is tried first. Press and Release keep the held controls in held(), which DrawUi
 * reads to show them pressed. The list holds plain object pointers, so use it before the game can
 * destroy any of them.
 */
#include "Ui.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/ui/Pointer.h"

using engine::GameObject;

namespace view {
namespace {

constexpr float kMargin = 16, kColumnWidth = 300, kGap = 6;
constexpr float kButtonHeight = 44, kLabelHeight = 26, kBarHeight = 14;
constexpr float kPanelHeader = 110;  // a panel's title sits above what is stacked in it

// Clamps each channel and packs it with red in the lowest byte: opaque red at alpha 0.5 gives
// 0x7F0000FF.
unsigned abgr(math::Color c, float alpha) {
  const auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255); };
  return byte(c.a * alpha) << 24 | byte(c.b) << 16 | byte(c.g) << 8 | byte(c.r);
}

unsigned withAlpha(unsigned colour, float alpha) {
  const float a = static_cast<float>(colour >> 24) * std::clamp(alpha, 0.0f, 1.0f);
  return (colour & 0xFFFFFF) | static_cast<unsigned>(a) << 24;
}

bool drawable(const GameObject& o) {
  return o.GetComponent<ui::Button>() || o.GetComponent<ui::Text>() || o.GetComponent<ui::Image>();
}

// An unplaced label under a button is drawn on the button: as its caption, or under the caption
// (a price, a count of charges).
bool onButton(const GameObject& o) {
  const engine::Transform* parent = o.transform().parent();
  const auto* rect = o.GetComponent<ui::Rect>();
  return o.GetComponent<ui::Text>() && !(rect && rect->placed) && parent &&
         parent->gameObject().GetComponent<ui::Button>();
}

// The text of the first shown label under a button.
const std::string* labelUnder(const GameObject& button) {
  // Looks at direct children only. The returned pointer is into the label itself and lasts no
  // longer than the label does.
  for (int i = 0; i < button.transform().childCount(); ++i) {
    const GameObject& child = button.transform().GetChild(i)->gameObject();
    if (auto* text = child.GetComponent<ui::Text>(); text && child.activeSelf()) return &text->text;
  }
  return nullptr;
}

// Unplaced elements one under another inside `region`, in columns when they run out of room.
struct Flow {
  ui::Area region;
  float scale;
  float x, y, width;

  Flow(ui::Area r, float s, bool panel) : region(r), scale(s) {
    // A panel stacks one column in its middle; a smaller area fits two columns.
    width = panel ? std::min(kColumnWidth * s * 1.5f, r.width - 2 * kMargin * s)
                  : std::min(kColumnWidth * s, (r.width - 3 * kMargin * s) / 2);
    x = panel ? r.x + (r.width - width) / 2 : r.x + kMargin * s;
    y = r.y + (panel ? kPanelHeader : kMargin) * s;
  }
  ui::Area next(const GameObject& o) {
    const float unit = o.GetComponent<ui::Button>() ? kButtonHeight
                       : o.GetComponent<ui::Text>() ? kLabelHeight
                                                    : kBarHeight;
    const float height = unit * scale * 1.5f;
    // Starts a new column when the element would pass the bottom margin, unless the column is
    // still empty, so one taller than the region does not skip columns for ever. At scale 1 a
    // button takes 66 plus a gap of 6: in a region 720 high nine fit, and the tenth would end at
    // 730, past 704.
    if (y + height > region.y + region.height - kMargin * scale && y > region.y + kMargin * scale) {
      x += width + kMargin * scale;
      y = region.y + kMargin * scale;
    }
    const ui::Area at{x, y, width, height};
    y += height + kGap * scale;
    return at;
  }
};

struct Walk {
  std::vector<Placed>& out;
  float scale;

  // Adds an element before its children, so children land on top of it. A hidden or almost clear
  // element drops its whole subtree, and group alphas multiply on the way down. A label that
  // belongs to a button gets no entry, because DrawUi draws it with the button.
  void visit(GameObject& o, const ui::Area& parent, Flow& flow, float alpha) {
    if (!o.activeSelf()) return;
    if (auto* group = o.GetComponent<ui::CanvasGroup>()) alpha *= group->alpha;
    if (alpha <= 0.01f) return;
    const auto* rect = o.GetComponent<ui::Rect>();
    ui::Area area = parent;
    bool own = false;
    if (rect && rect->placed) {
      // Rects are worked out in canvas units, so the parent's pixels are divided by the scale
      // first and the result multiplied back.
      const ui::Area canvas = rect->AreaIn(unscaled(parent));
      area = {canvas.x * scale, canvas.y * scale, canvas.width * scale, canvas.height * scale};
      own = true;
      out.push_back({&o, area, alpha, rect->modal});
    } else if (drawable(o) && !onButton(o)) {
      area = flow.next(o);
      out.push_back({&o, area, alpha, false});
    }
    if (own) {
      Flow inner(area, scale, rect->modal);
      children(o, area, inner, alpha);
    } else {
      // An element without a place of its own passes the same flow on, so its children take the
      // next slots after it instead of overlapping its siblings.
      children(o, area, flow, alpha);
    }
  }
  void children(GameObject& o, const ui::Area& area, Flow& flow, float alpha) {
    for (int i = 0; i < o.transform().childCount(); ++i) {
      visit(o.transform().GetChild(i)->gameObject(), area, flow, alpha);
    }
  }
  ui::Area unscaled(const ui::Area& a) const {
    return {a.x / scale, a.y / scale, a.width / scale, a.height / scale};
  }
};

// The controls held down, by finger. A Ref is kept because the object may be gone by the time the
// finger lifts.
std::map<long long, engine::Ref<GameObject>>& held() {
  static std::map<long long, engine::Ref<GameObject>> fingers;
  return fingers;
}
const engine::ResetHook reset([] { held().clear(); });

ImFont* font() {
  // Font 1 is the face the window adds after ImGui's default; when it was not added, the current
  // font serves.
  ImFont* loaded = ImGui::GetIO().Fonts->Fonts.Size > 1 ? ImGui::GetIO().Fonts->Fonts[1] : nullptr;
  return loaded ? loaded : ImGui::GetFont();
}

void centredText(ImDrawList* draw, const ui::Area& a, const std::string& text, unsigned colour,
                 float size) {
  ImFont* f = font();
  ImVec2 extent = f->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  // A long caption shrinks to fit its button.
  if (extent.x > a.width * 0.9f && extent.x > 0) {
    size *= a.width * 0.9f / extent.x;
    extent = f->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
  }
  const ImVec2 at(a.x + (a.width - extent.x) / 2, a.y + (a.height - extent.y) / 2);
  // The shadow goes first so the text covers it. It follows the text's alpha: an opaque caption
  // gives 255 / 400, about 0.64.
  draw->AddText(f, size, ImVec2(at.x + 2, at.y + 2), withAlpha(0xFF000000, (colour >> 24) / 400.0f),
                text.c_str());
  draw->AddText(f, size, at, colour, text.c_str());
}

float textSize(const ui::Area& a) { return std::clamp(a.height * 0.5f, 13.0f, 64.0f); }

}  // namespace

namespace {

// A canvas covers the window; one the content made modal dims what is under it and stacks its
// unplaced elements in the middle, as a panel does.
void layOutCanvas(GameObject& root, std::vector<Placed>& placed, float width, float height) {
  const float scale = root.GetComponent<ui::Canvas>()->ScaleFor({width, height});
  const ui::Area screen{0, 0, width, height};
  const auto* rect = root.GetComponent<ui::Rect>();
  const bool modal = rect && rect->modal;
  if (modal) placed.push_back({&root, screen, 1, true});
  const auto* group = root.GetComponent<ui::CanvasGroup>();
  Walk walk{placed, scale};
  Flow flow(screen, scale, modal);
  // The walk starts at the children, so the root's own group alpha has to be passed in here.
  walk.children(root, screen, flow, group ? group->alpha : 1.0f);
}

// Canvases kept under another object (an advert manager's dialogs) are screens of their own.
void findCanvases(GameObject& o, std::vector<Placed>& placed, float width, float height) {
  if (!o.activeSelf()) return;
  if (o.GetComponent<ui::Canvas>()) {
    layOutCanvas(o, placed, width, height);
    // The search ends at a canvas: one nested deeper is laid out as an ordinary element of this
    // one.
    return;
  }
  for (int i = 0; i < o.transform().childCount(); ++i) {
    findCanvases(o.transform().GetChild(i)->gameObject(), placed, width, height);
  }
}

}  // namespace

std::vector<Placed> LayOut(float windowWidth, float windowHeight) {
  std::vector<Placed> plain, withPanels;
  for (engine::Scene* scene :
       {&engine::SceneManager::persistentScene(), &engine::SceneManager::GetActiveScene()}) {
    for (const auto& root : scene->roots()) {
      std::vector<Placed> canvas;
      findCanvases(*root, canvas, windowWidth, windowHeight);
      // A screen showing a panel goes over the others, so the panel covers all it dims.
      const bool modal =
          std::any_of(canvas.begin(), canvas.end(), [](const Placed& p) { return p.modal; });
      auto& into = modal ? withPanels : plain;
      into.insert(into.end(), canvas.begin(), canvas.end());
    }
  }
  // Both lists keep scene and root order, the persistent scene first, so only screens with a panel
  // change place.
  plain.insert(plain.end(), withPanels.begin(), withPanels.end());
  return plain;
}

std::string CaptionOf(const GameObject& button) {
  const auto* b = button.GetComponent<ui::Button>();
  return b ? ui::Says(*b) : std::string();
}

void DrawUi(const std::vector<Placed>& placed) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const ImVec2 screen = ImGui::GetIO().DisplaySize;
  for (const Placed& p : placed) {
    const ui::Area& a = p.area;
    const ImVec2 low(a.x, a.y), high(a.x + a.width, a.y + a.height);
    const float rounding = std::min(a.height * 0.25f, 18.0f);
    GameObject& o = *p.object;
    // Painted over the whole window before the panel itself, so it darkens what came earlier in
    // the list and nothing after.
    if (p.modal) draw->AddRectFilled(ImVec2(0, 0), screen, withAlpha(0xD0000000, p.alpha));
    if (const auto* rect = o.GetComponent<ui::Rect>(); rect && rect->background.a > 0) {
      draw->AddRectFilled(low, high, abgr(rect->background, p.alpha), rounding);
    }
    if (auto* button = o.GetComponent<ui::Button>()) {
      const bool down = std::any_of(held().begin(), held().end(),
                                    [&](const auto& f) { return f.second.get() == &o; });
      const auto* image = o.GetComponent<ui::Image>();
      // White is an image's unset colour: the button keeps its own.
      const bool tinted = image && image->color != math::Color::white();
      // Made opaque here because the element's alpha is applied once below, whichever colour is
      // chosen.
      const unsigned fill = tinted ? abgr(image->color, 1) : kButtonColour;
      draw->AddRectFilled(low, high,
                          withAlpha(button->interactable && !down ? fill : kHeldColour, p.alpha),
                          rounding);
      const std::string* under = button->caption.empty() ? nullptr : labelUnder(o);
      if (under && !under->empty()) {
        const ui::Area top{a.x, a.y, a.width, a.height * 0.62f};
        const ui::Area bottom{a.x, a.y + a.height * 0.55f, a.width, a.height * 0.4f};
        centredText(draw, top, button->caption, withAlpha(kCaptionColour, p.alpha), textSize(top));
        centredText(draw, bottom, *under, withAlpha(0xFF80E0FF, p.alpha), textSize(bottom));
      } else if (const std::string& says = ui::Says(*button); !says.empty()) {
        centredText(draw, a, says, withAlpha(kCaptionColour, p.alpha), textSize(a));
      }
    } else if (auto* text = o.GetComponent<ui::Text>()) {
      // Black is a label's unset colour; on a game screen it reads as white.
      const math::Color c =
          text->color == math::Color::black() ? math::Color::white() : text->color;
      centredText(draw, a, text->text, abgr(c, p.alpha), textSize(a));
    } else if (auto* image = o.GetComponent<ui::Image>()) {
      if (image->color.a * p.alpha <= 0.01f) continue;
      const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
      // A partly filled image is a bar: the dark track spans the full width and the colour covers
      // the filled part, 50 of 200 pixels at 0.25.
      if (fill < 1) draw->AddRectFilled(low, high, withAlpha(0x99000000, p.alpha), rounding);
      draw->AddRectFilled(low, ImVec2(low.x + a.width * fill, high.y), abgr(image->color, p.alpha),
                          rounding);
    }
  }
}

void Press(const std::vector<Placed>& placed, float x, float y, long long finger) {
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    // A press outside a panel ends here, so it cannot reach what the panel dims.
    if (it->modal && !it->area.contains({x, y})) return;
    if (!it->area.contains({x, y})) continue;
    GameObject& o = *it->object;
    auto* button = o.GetComponent<ui::Button>();
    if (!button) {
      const auto* rect = o.GetComponent<ui::Rect>();
      // Anything with a visible body stops the press. Bare labels and empty containers let it
      // through to what lies beneath.
      if (it->modal || o.GetComponent<ui::Image>() || (rect && rect->background.a > 0)) return;
      continue;
    }
    // A control that takes the pointer is remembered until Release; otherwise the press counts as
    // a click at once, without waiting for the finger to lift.
    if (ui::PointerDown(o, {static_cast<int>(finger), {x, y}})) {
      held()[finger] = &o;
    } else {
      button->Click();
    }
    return;
  }
}

void Release(long long finger) {
  auto it = held().find(finger);
  if (it == held().end()) return;
  // An object that no longer exists gets no pointer-up, but its finger is still forgotten.
  if (GameObject* o = it->second.get()) ui::PointerUp(*o, {static_cast<int>(finger), {}});
  held().erase(it);
}

}  // namespace view
