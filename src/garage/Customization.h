#pragma once

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UI.h"
#include "shell/SettingsAssets.h"

namespace garage {

// The four things a character is dressed in. Item 0 of each is free; the others cost coins once.
enum class Dress { Colour, Tyres, Spoilers, Decals };

// The key of the character's chosen item of `dress`.
std::string ChosenKey(Dress dress, int playerID);
// Whether item `n` is the character's: item 0 always, others once bought.
bool DressBought(Dress dress, int playerID, int n);
void MarkDressBought(Dress dress, int playerID, int n);

}  // namespace garage

struct TyresModel {
  std::string name;
  std::vector<engine::Ref<engine::GameObject>> Models;  // one per tyre style
};

// A character's dress: its body colour, tyre styles at every wheel position, spoilers and
// decals. Shows the stored choices whenever it is enabled, in the menus and in the city alike.
// `instance` is the one enabled last.
class PlayerCustomization : public engine::Component {
 public:
  static inline engine::Registered<PlayerCustomization, &engine::FindNewest<PlayerCustomization>>
      instance;

  int playerID = 0;
  math::Color defaultColor = math::Color::white();
  std::vector<math::Color> palette;  // the body colours; entry 0 is `defaultColor`
  playerStats stats;                 // the materials the body colour paints
  std::vector<TyresModel> tyres;
  std::vector<engine::Ref<engine::GameObject>> spoilers;
  std::vector<engine::Ref<engine::GameObject>> decals;
  int activeTyresID = 0;
  int activeSpoilerID = 0;
  int activeDecalsID = 0;

  void OnEnable() override;

  // Paints the body with `colour`, unsaved.
  void Paint(math::Color colour);
  // The stored colour choice, kept within the palette.
  int ChosenColour() const;
  void checkColor();
  void checkTyres() { check(garage::Dress::Tyres); }
  void checkSpoilers() { check(garage::Dress::Spoilers); }
  void checkDecals() { check(garage::Dress::Decals); }
  void updateTyres() { show(garage::Dress::Tyres, activeTyresID); }
  void updateSpoilers() { show(garage::Dress::Spoilers, activeSpoilerID); }
  void updateDecals() { show(garage::Dress::Decals, activeDecalsID); }
  void buyTyres() { buy(garage::Dress::Tyres); }
  void buySpoilers() { buy(garage::Dress::Spoilers); }
  void buyDecals() { buy(garage::Dress::Decals); }

  // The same operations for any of tyres, spoilers and decals.
  int& active(garage::Dress dress);
  void check(garage::Dress dress);
  // Shows style `index` (none for a spoiler or decal index below 0).
  void show(garage::Dress dress, int index);
  // Shows the previewed style, stores it as chosen and marks it bought.
  void buy(garage::Dress dress);
  int styleCount(garage::Dress dress) const;
};

// The customization panel of the character selection: previews items on the shown character,
// sells them for 100 coins of the second balance and keeps what the player owns as the choice.
class HX_Customization : public engine::Component {
 public:
  static constexpr int kPrice = 100;
  static constexpr const char* kPurchased = "Purchased";
  static constexpr const char* kPriceText = "Price:100";

  engine::Ref<ui::Image> defaultColor;
  std::vector<math::Color> allColors;
  std::vector<engine::Ref<ui::Button>> UI_ColorsObj, UI_TyresObj, UI_SpoilersObj, UI_DecalsObj;
  engine::Ref<engine::GameObject> insufficentCash, successfullyPurchased;
  engine::Ref<ui::Button> buyColorsBtn, buyTyresBtn, buySpoilerBtn, buyDecalsBtn;
  engine::Ref<engine::GameObject> colorBar, tyreBar;
  engine::Ref<ui::Text> coinsText;  // the second balance, shown while the panel is open

  void OnEnable() override;

  void colors() { hideBuyButtons(); }
  void tyres() { hideBuyButtons(); }
  void Spoilers() { hideBuyButtons(); }
  void Decals() { hideBuyButtons(); }
  void updateColor(int n);
  void updateTyres(int n) { updateItem(garage::Dress::Tyres, n); }
  void updateSpoiler(int n) { updateItem(garage::Dress::Spoilers, n); }
  void updateDecals(int n) { updateItem(garage::Dress::Decals, n); }
  void buyColor();
  void buyTyres() { buyItem(garage::Dress::Tyres); }
  void buySpoiler() { buyItem(garage::Dress::Spoilers); }
  void buyDecals() { buyItem(garage::Dress::Decals); }
  void isColorPurchased() { refreshPrices(garage::Dress::Colour); }
  void isTyrePurchased() { refreshPrices(garage::Dress::Tyres); }
  void isSpoilerPurchased() { refreshPrices(garage::Dress::Spoilers); }
  void isDecalPurchased() { refreshPrices(garage::Dress::Decals); }
  void backBtn();
  void onStart();
  void playBtnSound();

  // The character the selection screen shows, or null.
  PlayerCustomization* Shown() const;
  // The selection showed another character while the panel is open.
  void ShownChanged();

 private:
  void hideBuyButtons();
  void updateItem(garage::Dress dress, int n);
  void buyItem(garage::Dress dress);
  // Takes the price, or shows the insufficient-cash message and says no.
  bool pay();
  void purchased(garage::Dress dress);
  void showCoins();
  void refreshPrices(garage::Dress dress);
  const std::vector<engine::Ref<ui::Button>>& items(garage::Dress dress) const;
  ui::Button* buyButton(garage::Dress dress) const;

  int activeColorID = 0;
};

// Puts the detailed material on a renderer only on devices with 4 GB of memory or more.
class MaterialManager : public engine::Component {
 public:
  static constexpr int kDetailedGigabytes = 4;

  engine::Ref<render::Material> material1;  // below 4 GB
  engine::Ref<render::Material> material2;
  engine::Ref<render::MeshRenderer> targetRenderer;
  int materialIndex = 0;

  void Start() override;
};

// Marks a model whose wheels the customization switches; it carries nothing.
class wheelCustomizationManager : public engine::Component {};
