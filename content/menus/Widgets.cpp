/*
 * Adds the small effects to scenes built elsewhere: toast line, dialog fades, tooltip, sparkles,
 * balance animation and main camera. MenuWidgets is the main menu's entry point and looks up
 * existing elements by path, skipping those the canvas does not have. The other public functions
 * each add one effect and can be used on their own.
 */
#include "content/menus/Widgets.h"

#include "content/Builders.h"
#include "platform/render/Camera.h"
#include "widgets/Controls.h"
#include "widgets/Effects.h"
#include "widgets/Panels.h"
#include "widgets/TextAnimations.h"

using engine::GameObject;

namespace content {
namespace {

// Made once: every scene with sparkles copies the same template.
GameObject& sparkleTemplate() {
  // Static, so it outlives a single scene. The Ref is tested on every call, and the template is
  // made again should it no longer be there.
  static engine::Ref<GameObject> sparkle;
  if (!sparkle) sparkle = GameObject::CreateTemplate("Sparkle");
  return *sparkle;
}

void ToastLine() {
  GameObject* canvas = Canvas("ToastCanvas");
  auto* toast = canvas->AddComponent<VL_UIInformer>();
  toast->infoText = AddLabel(canvas, "Toast", "");
  Place(toast->infoText.get(), Anchor::Top, {0, -260}, {1000, 80});
  toast->animator = canvas->AddComponent<ui::Animator>();
}

void FadeIn(GameObject* panel) {
  if (!panel) return;
  // The right side of an assignment is evaluated first, so the CanvasGroup is on the panel before
  // VL_UIFade is added.
  panel->AddComponent<VL_UIFade>()->canvasGroup = panel->AddComponent<ui::CanvasGroup>();
}

void Tooltip(GameObject* element, const std::string& text, GameObject* canvas) {
  if (!element) return;
  element->AddComponent<ui::Rect>();
  element->AddComponent<VL_UIShowInfoOnMouseEnter>()->info =
      &AddLabel(canvas, element->name + "Info", text)->gameObject();
}

// Follows a path of names down from `parent`, such as "MenuRoot/Play", and gives null if it leads
// nowhere.
GameObject* child(GameObject* parent, const char* path) {
  engine::Transform* found = parent->transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

void AnimateBalance(ui::Text& label) {
  label.gameObject().AddComponent<ui::Animation>();
  label.gameObject().AddComponent<VL_AnimateTextOnChange>()->changeColorToRedOnLowerValue = true;
}

void MakeMainCamera(GameObject& camera) {
  camera.tag = "MainCamera";
  // A camera that is already there is kept with its settings, so calling this twice does not add a
  // second one.
  if (!camera.GetComponent<render::Camera>()) camera.AddComponent<render::Camera>();
}

void TouchSparkles(GameObject* parent) {
  Node("TouchSparkles", parent)->AddComponent<TouchParticleManager>()->particlePrefab =
      &sparkleTemplate();
}

void MenuWidgets(GameObject* camera, GameObject* canvas) {
  MakeMainCamera(*camera);
  ToastLine();
  FadeIn(child(canvas, "SettingsDialog"));
  FadeIn(child(canvas, "ExitDialog"));
  Tooltip(child(canvas, "MenuRoot/RemoveAds"), "Play without adverts", canvas);
  if (GameObject* play = child(canvas, "MenuRoot/Play")) play->AddComponent<VL_UIKeyEnter>();
  if (GameObject* coins = child(canvas, "MenuRoot/GetCoins")) {
    // The element must already carry a ui::Button. The informer is looked up at each press and not
    // captured, so a press with no toast line in the scene does nothing.
    coins->GetComponent<ui::Button>()->AddListener([] {
      if (VL_UIInformer* toast = VL_UIInformer::Instance()) toast->Info("Coins added");
    });
  }
  TouchSparkles(canvas);
}

}  // namespace content
