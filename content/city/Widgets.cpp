/*
 * Adds the finishing touches to a city whose cameras and race HUDs already exist: result
 * animations, a combo read-out, a fuel sign and touch sparkles. HUDs are found by searching the
 * scene at the time of the call, so one built later gets none of this.
 */
#include "content/menus/Widgets.h"
#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "vehicles/DriftScoring.h"
#include "widgets/Controls.h"
#include "widgets/Effects.h"
#include "widgets/TextAnimations.h"

using engine::GameObject;
using Slide = VL_ButtonSlideAnimation;

namespace content {
namespace {

// The slide given as `after` has to end before this one plays; the leading row passes null.
Slide* slideIn(ui::Text* row, Slide::SlideFrom from, Slide* after) {
  auto* slide = row->gameObject().AddComponent<Slide>();
  slide->slideFrom = from;
  slide->actWhenEnabled = true;
  slide->playWhenThisEnds = after;
  return slide;
}

// The finished race's rows slide in one after the other; the points count up as they arrive.
void SlideInResultRows(VL_UICanvasManager& hud) {
  ui::Text* points = nullptr;
  // The list may hold labels outside the game-over panel, so only one beneath it is taken; if
  // several are, the last wins.
  for (const auto& text : hud.totalPointsText) {
    if (text && text->transform().IsChildOf(hud.gameOverPanel->transform())) points = text.get();
  }
  // Tested before any component is added, so a HUD lacking a row gets no partial chain.
  if (!points || hud.totalAwardText.empty() || hud.totalDriftDistanceText.empty()) return;
  points->gameObject().AddComponent<VL_CountAnimation>();
  Slide* first = slideIn(points, Slide::SlideFrom::Left, nullptr);
  Slide* second = slideIn(hud.totalAwardText[0].get(), Slide::SlideFrom::Right, first);
  slideIn(hud.totalDriftDistanceText[0].get(), Slide::SlideFrom::Buttom, second);
}

void ComboReadOut(ui::Slider* combo) {
  if (!combo) return;
  AddLabel(&combo->gameObject(), "DriftComboValue", "0.0");
  combo->gameObject().AddComponent<VL_UISliderTextReader>();
}

// A sign over the gas station that always faces the player.
void FuelSign(GameObject* city) {
  ui::Text* sign = AddLabel(city, "FuelSign", "Fuel");
  sign->transform().setPosition({-8, 5, 20});
  sign->gameObject().AddComponent<VL_TextToCameraRotation>();
}

}  // namespace

void Widgets(City& city) {
  if (city.footCamera) MakeMainCamera(*city.footCamera);
  if (city.carCamera) MakeMainCamera(*city.carCamera);
  for (VL_UICanvasManager* hud : engine::FindObjectsOfType<VL_UICanvasManager>(true)) {
    if (hud->gameOverPanel) SlideInResultRows(*hud);
    ComboReadOut(hud->comboSlider.get());
  }
  FuelSign(city.root);
  TouchSparkles(city.hud);
}

}  // namespace content
