#pragma once

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/ui/UI.h"

// One painted part of a car's body. Its material shows the chosen colour at kShade, on a fresh
// choice and on a reload alike, so a car looks the same after the showroom comes back.
class VL_VehicleUpgrade_Paint : public engine::Component {
 public:
  static constexpr float kShade = 0.75f;
  static constexpr math::Color kStock{0.5f, 0.5f, 0.5f, 1};

  render::Material material{"Body"};

  void OnEnable() override;
  // Shows `colour`, stores it as the car's choice and marks it bought.
  void UpdatePaint(math::Color colour);
  // The colour this part was last given, in full strength.
  math::Color Chosen() const;
};

// A car's body paint: every paint part under it.
class VL_PaintManager : public engine::Component {
 public:
  std::vector<VL_VehicleUpgrade_Paint*> Paints() const;
  void Initialize();
  void Paint(math::Color colour);
  // Whether `colour` has been bought for this car.
  bool Purchased(math::Color colour) const;
};

namespace garage {

// "RGBA(1.000, 0.000, 0.000, 1.000)": a colour in a purchase key.
std::string ColourText(math::Color colour);
// The "You have to earn N more coins to purchase this NOUN" line.
std::string MissingCoinsText(int missing, const std::string& noun);

}  // namespace garage

// A garage button for one cosmetic part of the shown car: bought once with coins, then applied
// for free. The members say which manager, what counts as bought and how it is applied.
class VL_UIBuyPart : public engine::Component {
 public:
  int price = 5000;
  bool purchased = false;
  engine::Ref<ui::Text> priceLabel;
  engine::Ref<audio::AudioClip> purchaseSound;  // played once on the button when a part is bought

  void OnEnable() override { CheckPurchase(); }
  void CheckPurchase();
  // The button's click: applies a bought part, buys one that is not.
  void Upgrade();

 protected:
  explicit VL_UIBuyPart(const char* noun) : noun_(noun) {}
  virtual bool hasManager() const = 0;
  virtual bool isPurchased() const = 0;
  virtual void apply() = 0;

 private:
  void buy();
  const char* noun_;
};

class VL_UIModificationColor : public VL_UIBuyPart {
 public:
  VL_UIModificationColor() : VL_UIBuyPart("paint") {}
  math::Color color = math::Color::white();

 protected:
  bool hasManager() const override;
  bool isPurchased() const override;
  void apply() override;
};
