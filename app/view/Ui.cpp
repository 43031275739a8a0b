/*
 * Turns the active canvases of the two scenes into rectangles on a fixed virtual screen, paints
 * them, and sends presses to them. LayOut builds the list that DrawUi and Press both take, so a
 * press lands on what was drawn as long as the hierarchy is the same for both. The list holds
 * plain object pointers and suits immediate use. Press and Release share one remembered object,
 * which carries a touch from one call to the next.
 */
#include "Ui.h"

#include <imgui.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UI.h"

using engine::GameObject;

namespace view {
namespace {

constexpr float kMargin = 16, kColumnWidth = 300, kGap = 6;
constexpr float kButtonHeight = 44, kLabelHeight = 26, kBarHeight = 14;

unsigned abgr(math::Color c) {
  // Clamping keeps a component from spilling into its neighbour's bits. The fraction is dropped,
  // so 0.5 becomes 127, and opaque pure red packs to 0xFF0000FF.
  const auto byte = [](float v) { return static_cast<unsigned>(std::clamp(v, 0.0f, 1.0f) * 255); };
  return byte(c.a) << 24 | byte(c.b) << 16 | byte(c.g) << 8 | byte(c.r);
}

struct Flow {
  std::vector<Placed>& out;
  float x = kMargin, y = kMargin;

  void place(GameObject& o, float height) {
    // Buttons step by 50 from y = 16, so the 14th would run from 666 to 710, past the limit of
    // 704, and opens a new column instead.
    if (y + height > kScreenHeight - kMargin) nextColumn();
    out.push_back({&o, x, y, kColumnWidth, height});
    y += height + kGap;
  }
  void nextColumn() {
    x += kColumnWidth + kMargin;
    y = kMargin;
  }
  void walk(GameObject& o) {
    // Returning here skips the children as well, so an inactive object hides its whole subtree.
    if (!o.activeSelf()) return;
    if (o.GetComponent<ui::Button>()) {
      place(o, kButtonHeight);
    } else if (o.GetComponent<ui::Text>()) {
      place(o, kLabelHeight);
    } else if (o.GetComponent<ui::Image>()) {
      place(o, kBarHeight);
    }
    for (int i = 0; i < o.transform().childCount(); ++i) {
      walk(o.transform().GetChild(i)->gameObject());
    }
  }
};

// The control under a touch that has not been released yet, or null when there is none.
engine::Ref<GameObject>& held() {
  static engine::Ref<GameObject> object;
  return object;
}
const engine::ResetHook reset([] { held() = nullptr; });

}  // namespace

std::vector<Placed> LayOut() {
  std::vector<Placed> placed;
  Flow flow{placed};
  for (engine::Scene* scene :
       {&engine::SceneManager::persistentScene(), &engine::SceneManager::GetActiveScene()}) {
    for (const auto& root : scene->roots()) {
      if (!root->GetComponent<ui::Canvas>() || !root->activeSelf()) continue;
      const std::size_t before = placed.size();
      flow.walk(*root);
      // A canvas that placed nothing takes up no column.
      if (placed.size() > before) flow.nextColumn();
    }
  }
  return placed;
}

void DrawUi(const std::vector<Placed>& placed, float windowWidth, float windowHeight) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const float sx = windowWidth / kScreenWidth, sy = windowHeight / kScreenHeight;
  for (const Placed& p : placed) {
    const ImVec2 low(p.x * sx, p.y * sy), high((p.x + p.width) * sx, (p.y + p.height) * sy);
    GameObject& o = *p.object;
    if (auto* button = o.GetComponent<ui::Button>()) {
      const bool down = held().get() == &o;
      draw->AddRectFilled(low, high, button->interactable && !down ? kButtonColour : 0xFF5A3A24, 6);
      draw->AddText(ImVec2(low.x + 10, low.y + 12), 0xFFFFFFFF, o.name.c_str());
    } else if (auto* text = o.GetComponent<ui::Text>()) {
      draw->AddRectFilled(low, high, 0x99000000, 3);
      const std::string line = o.name + ": " + text->text;
      draw->AddText(ImVec2(low.x + 6, low.y + 5), 0xFFFFFFFF, line.c_str());
    } else if (auto* image = o.GetComponent<ui::Image>()) {
      draw->AddRectFilled(low, high, 0x99000000, 3);
      const float fill = std::clamp(image->fillAmount, 0.0f, 1.0f);
      draw->AddRectFilled(low, ImVec2(low.x + (high.x - low.x) * fill, high.y),
                          abgr(image->color) | 0xFF000000, 3);
    }
  }
}

void Press(const std::vector<Placed>& placed, float x, float y) {
  // Only buttons can be hit; the search runs from the back, so a later element wins over an
  // earlier one.
  auto hit = std::find_if(placed.rbegin(), placed.rend(), [&](const Placed& p) {
    return p.contains(x, y) && p.object->GetComponent<ui::Button>();
  });
  if (hit == placed.rend()) return;
  GameObject& o = *hit->object;
  // The result of PointerDown chooses the path: true keeps the object for Release, false clicks
  // the button at once.
  if (ui::PointerDown(o)) {
    held() = &o;
  } else {
    o.GetComponent<ui::Button>()->Click();
  }
}

void Release() {
  if (GameObject* o = held().get()) ui::PointerUp(*o);
  // Forgetting the object makes a second Release do nothing.
  held() = nullptr;
}

}  // namespace view
