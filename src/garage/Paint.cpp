/*
 * Paints the shown car and sells it colours. A colour button asks the paint manager of the
 * showroom's current car whether its colour is bought, then applies it or charges coins first.
 * Applying goes through each paint part, which tints its material and stores both the car's choice
 * and a purchase mark. Part and manager build the same key from the car they sit on, so what one
 * writes the other finds.
 */
#include "garage/Paint.h"

#include <cstdio>

#include "garage/Showroom.h"
#include "garage/Upgrades.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/PreferenceUtilities.h"
#include "shell/Currency.h"
#include "widgets/AudioSources.h"
#include "widgets/Panels.h"

using store::Prefs;
using store::VehiclePrefs;

namespace garage {

// Three decimals fix the key: 0.5 becomes 0.500, and colours that round alike share one purchase.
// Changing this format orphans the marks already stored.
std::string ColourText(math::Color c) {
  char text[64];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return text;
}

std::string MissingCoinsText(int missing, const std::string& noun) {
  return "You have to earn " + std::to_string(missing) + " more coins to purchase this " + noun;
}

}  // namespace garage

namespace {

std::string choiceKey(const engine::Component& part) {
  return garage::CarKey(part) + "SelectedColor";
}

// Alpha is scaled too: kStock shows as 0.375, 0.375, 0.375, 0.75. The unscaled colour is what gets
// stored, so a reload does not darken it twice.
math::Color shaded(math::Color c) {
  float k = VL_VehicleUpgrade_Paint::kShade;
  return {c.r * k, c.g * k, c.b * k, c.a * k};
}

VL_PaintManager* shownPaint() {
  VL_ModApplier* applier = garage::ShownApplier();
  return applier ? applier->PaintManager() : nullptr;
}

}  // namespace

// ---- VL_VehicleUpgrade_Paint ----

void VL_VehicleUpgrade_Paint::OnEnable() { material.color = shaded(Chosen()); }

math::Color VL_VehicleUpgrade_Paint::Chosen() const {
  return VehiclePrefs::GetColor(choiceKey(*this), kStock);
}

void VL_VehicleUpgrade_Paint::UpdatePaint(math::Color colour) {
  material.color = shaded(colour);
  VehiclePrefs::SetColor(choiceKey(*this), colour);
  Prefs::SetInt(choiceKey(*this) + garage::ColourText(colour), 1);
}

// ---- VL_PaintManager ----

std::vector<VL_VehicleUpgrade_Paint*> VL_PaintManager::Paints() const {
  return gameObject().GetComponentsInChildren<VL_VehicleUpgrade_Paint>(true);
}

void VL_PaintManager::Initialize() {
  // UpdatePaint also writes the purchase mark, so a car with no stored choice comes out owning
  // kStock.
  for (VL_VehicleUpgrade_Paint* paint : Paints()) paint->UpdatePaint(paint->Chosen());
}

void VL_PaintManager::Paint(math::Color colour) {
  for (VL_VehicleUpgrade_Paint* paint : Paints()) paint->UpdatePaint(colour);
}

bool VL_PaintManager::Purchased(math::Color colour) const {
  return Prefs::HasKey(choiceKey(*this) + garage::ColourText(colour));
}

// ---- VL_UIBuyPart ----

void VL_UIBuyPart::CheckPurchase() {
  if (!hasManager()) return;
  purchased = isPurchased();
  if (!priceLabel) return;
  priceLabel->gameObject().SetActive(!purchased);
  priceLabel->text = purchased ? "" : std::to_string(price);
}

// Decided on the car shown now: the panel may have opened on another car.
void VL_UIBuyPart::Upgrade() {
  if (!hasManager()) return;
  CheckPurchase();
  if (purchased) {
    apply();
  } else {
    buy();
  }
}

void VL_UIBuyPart::buy() {
  int balance = VL_API::GetCurrency();
  if (balance < price) {
    if (VL_InfoDisplayer* info = VL_InfoDisplayer::Instance()) {
      // With a price of 5000 and a balance of 3200, the message asks for 1800 more.
      info->ShowInfo("Not Enough Coins", garage::MissingCoinsText(price - balance, noun_),
                     VL_InfoDisplayer::InfoType::NotEnoughMoney);
    }
    return;
  }
  purchased = true;
  VL_API::ConsumeCurrency(price);
  // For a colour, this writes the purchase mark that CheckPurchase then reads back.
  apply();
  CheckPurchase();
  if (purchaseSound) {
    VL_CreateAudioSource::NewAudioSource(gameObject(), purchaseSound->name, 0, 0, 1,
                                         purchaseSound.get(), false, true, true);
  }
}

// ---- VL_UIModificationColor ----

bool VL_UIModificationColor::hasManager() const { return shownPaint() != nullptr; }
// Dereferences without a test: CheckPurchase and Upgrade return early unless hasManager() holds,
// and a new caller must do the same.
bool VL_UIModificationColor::isPurchased() const { return shownPaint()->Purchased(color); }
void VL_UIModificationColor::apply() { shownPaint()->Paint(color); }
