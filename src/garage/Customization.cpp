/*
 * Dresses a character in colour, tyres, spoilers and decals, and runs the panel that previews and
 * sells them. Two stored facts drive it, both keyed by the character's playerID: which item is
 * chosen and which items are bought. PlayerCustomization reads the chosen ones on enabling and
 * switches models and paint to match. HX_Customization previews an item on the shown character,
 * stores it at once if it is owned, and otherwise offers a buy button that takes coins before the
 * choice and the bought mark are written. A preview has to come before a buy, because the buy
 * takes the index the preview left behind.
 */
#include "garage/Customization.h"

#include "garage/Cosmetics.h"
#include "garage/PlayerSelection.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"

using garage::Dress;
using store::Prefs;

namespace garage {
namespace {

// MarkDressBought writes this value and DressBought looks for it, so changing it would make items
// already bought read as unbought.
constexpr int kBought = 2;

// The prefixes are part of saved keys and must keep their exact spelling. ItemKey adds the
// character and the item: tyre style 2 of character 3 is marked under "tyrePurchased3_2".
const char* purchasePrefix(Dress dress) {
  switch (dress) {
    case Dress::Colour:
      return "colorPurchased";
    case Dress::Tyres:
      return "tyrePurchased";
    case Dress::Spoilers:
      return "spoilerPurchased";
    case Dress::Decals:
      return "decalsPurchased";
  }
  return "";
}

}  // namespace

// These strings name saved choices, so altering one loses what players chose. Only the colour key
// has text after the id: character 3 uses "PlayerColor3playerStats" but "PlayerTyres3".
std::string ChosenKey(Dress dress, int playerID) {
  std::string id = std::to_string(playerID);
  switch (dress) {
    case Dress::Colour:
      return "PlayerColor" + id + "playerStats";
    case Dress::Tyres:
      return "PlayerTyres" + id;
    case Dress::Spoilers:
      return "PlayerSpoilers" + id;
    case Dress::Decals:
      return "PlayerDecals" + id;
  }
  return "";
}

// Item 0 is settled before the preferences are read, so it needs no stored mark. For the rest,
// ItemMarked also accepts the older key form, which MarkDressBought no longer writes.
bool DressBought(Dress dress, int playerID, int n) {
  return n == 0 || ItemMarked(purchasePrefix(dress), playerID, n, kBought);
}

void MarkDressBought(Dress dress, int playerID, int n) {
  Prefs::SetInt(ItemKey(purchasePrefix(dress), playerID, n), kBought);
}

}  // namespace garage

namespace {

// A null object is skipped, so callers can pass references the scene left unassigned.
void setShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void setShown(ui::Button* button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

}  // namespace

// ---- PlayerCustomization ----

void PlayerCustomization::OnEnable() {
  checkColor();
  checkTyres();
  checkSpoilers();
  checkDecals();
}

void PlayerCustomization::Paint(math::Color colour) {
  for (auto& material : stats.playerMat) {
    if (material) material->color = colour;
  }
}

// With no stored choice this gives 0. An empty palette also gives 0, after a warning, so the
// result is a usable index only when the palette has entries; checkColor tests that first.
int PlayerCustomization::ChosenColour() const {
  int chosen = Prefs::GetInt(garage::ChosenKey(Dress::Colour, playerID), 0);
  if (chosen < 0 || chosen >= int(palette.size())) {
    engine::Debug::LogWarning("character " + std::to_string(playerID) + " has no colour " +
                              std::to_string(chosen) + "; showing the first");
    return 0;
  }
  return chosen;
}

void PlayerCustomization::checkColor() {
  if (!palette.empty()) Paint(palette[std::size_t(ChosenColour())]);
}

// Returns a reference so that updateItem can record the previewed index, which buy later reads.
// Colour has no slot here and would land on the decal one; its preview is kept in
// HX_Customization::activeColorID.
int& PlayerCustomization::active(Dress dress) {
  switch (dress) {
    case Dress::Tyres:
      return activeTyresID;
    case Dress::Spoilers:
      return activeSpoilerID;
    default:
      return activeDecalsID;
  }
}

// Tyre styles are counted at the first wheel position only, so the positions are expected to list
// the same styles in the same order.
int PlayerCustomization::styleCount(Dress dress) const {
  switch (dress) {
    case Dress::Colour:
      return int(palette.size());
    case Dress::Tyres:
      return tyres.empty() ? 0 : int(tyres.front().Models.size());
    case Dress::Spoilers:
      return int(spoilers.size());
    case Dress::Decals:
      return int(decals.size());
  }
  return 0;
}

// Tyres always show a style (0 by default); a spoiler or decal only once one was chosen.
void PlayerCustomization::check(Dress dress) {
  std::string key = garage::ChosenKey(dress, playerID);
  bool always = dress == Dress::Tyres;
  int none = always ? 0 : -1;
  // HasKey separates a stored 0 from no choice at all; GetInt's default alone would put the first
  // spoiler on a character that never chose one.
  int stored = always || Prefs::HasKey(key) ? Prefs::GetInt(key, 0) : none;
  // With three spoilers, -1 to 2 pass and a stored 3 falls back to -1, which hides them all. For
  // tyres the lowest valid value and the fallback are both 0.
  if (stored < none || stored >= styleCount(dress)) {
    engine::Debug::LogWarning(key + " names style " + std::to_string(stored) +
                              " beyond the list; showing " + (always ? "the first" : "none"));
    stored = none;
  }
  show(dress, stored);
}

// Each list is walked in full, turning on the matching entry and turning off the others, so the
// style shown before needs no tracking. An index of -1 matches nothing. Tyres repeat this at each
// wheel position, and Colour does nothing because Paint handles it.
void PlayerCustomization::show(Dress dress, int index) {
  auto showOnly = [index](const std::vector<engine::Ref<engine::GameObject>>& styles) {
    for (std::size_t i = 0; i < styles.size(); ++i) setShown(styles[i].get(), int(i) == index);
  };
  switch (dress) {
    case Dress::Tyres:
      for (const TyresModel& position : tyres) showOnly(position.Models);
      break;
    case Dress::Spoilers:
      showOnly(spoilers);
      break;
    case Dress::Decals:
      showOnly(decals);
      break;
    case Dress::Colour:
      break;
  }
}

// Takes no payment itself: HX_Customization::buyItem calls pay first.
void PlayerCustomization::buy(Dress dress) {
  int index = active(dress);
  show(dress, index);
  Prefs::SetInt(garage::ChosenKey(dress, playerID), index);
  garage::MarkDressBought(dress, playerID, index);
}

// ---- HX_Customization ----

// The selection screen's shown character, not the last one enabled: enabling order is the
// scene's, and the panel must dress the character the player sees.
PlayerCustomization* HX_Customization::Shown() const {
  // The last enabled character is used only when there is no selection or its index is out of
  // range. A valid entry without a model gives null, which callers must check.
  HX_PlayerSelection* selection = HX_PlayerSelection::instance.get();
  if (!selection || selection->current < 0 || selection->current >= int(selection->Players.size()))
    return PlayerCustomization::instance.get();
  engine::GameObject* model =
      selection->Players[std::size_t(selection->current)].PlayerObject.get();
  return model ? model->GetComponent<PlayerCustomization>() : nullptr;
}

void HX_Customization::OnEnable() {
  ShownChanged();
  showCoins();
  onStart();
}

// A preview belongs to the character it was made on: another one shown starts with no buy
// button, so a buy never charges for what the new character owns.
void HX_Customization::ShownChanged() {
  colors();
  if (PlayerCustomization* shown = Shown()) {
    if (defaultColor) defaultColor->color = shown->defaultColor;
    // Colour 0 differs per character, so the shared list takes the shown one's default before
    // updateColor or backBtn can paint from it.
    if (!allColors.empty()) allColors[0] = shown->defaultColor;
  }
  for (Dress dress : {Dress::Colour, Dress::Tyres, Dress::Spoilers, Dress::Decals})
    refreshPrices(dress);
}

void HX_Customization::showCoins() {
  if (coinsText) coinsText->text = std::to_string(HX_SaveData::Instance().Coins());
}

void HX_Customization::onStart() {
  setShown(colorBar.get(), true);
  setShown(tyreBar.get(), false);
}

void HX_Customization::hideBuyButtons() {
  for (Dress dress : {Dress::Colour, Dress::Tyres, Dress::Spoilers, Dress::Decals})
    setShown(buyButton(dress), false);
}

void HX_Customization::playBtnSound() { hooks::Click(); }

void HX_Customization::updateColor(int n) {
  playBtnSound();
  PlayerCustomization* shown = Shown();
  if (!shown || n < 0 || n >= int(allColors.size())) {
    engine::Debug::LogWarning("no colour " + std::to_string(n) + " to show");
    return;
  }
  // An owned colour becomes the stored choice at once. An unowned one is only painted: previewing
  // 3 shows the buy button and sets activeColorID to 3, and buyColor then charges for 3 and stores
  // it.
  bool owned = garage::DressBought(Dress::Colour, shown->playerID, n);
  setShown(buyColorsBtn.get(), !owned);
  if (owned) Prefs::SetInt(garage::ChosenKey(Dress::Colour, shown->playerID), n);
  shown->Paint(allColors[std::size_t(n)]);
  activeColorID = n;
}

void HX_Customization::updateItem(Dress dress, int n) {
  playBtnSound();
  PlayerCustomization* shown = Shown();
  if (!shown || n < 0 || n >= shown->styleCount(dress)) {
    engine::Debug::LogWarning("no style " + std::to_string(n) + " to show");
    return;
  }
  // Recorded before any purchase, since buyItem passes no index and buy reads this one.
  shown->active(dress) = n;
  shown->show(dress, n);
  bool owned = garage::DressBought(dress, shown->playerID, n);
  setShown(buyButton(dress), !owned);
  if (owned) Prefs::SetInt(garage::ChosenKey(dress, shown->playerID), n);
}

// Exactly 100 coins is enough and leaves 0. The coins go at once and nothing here gives them back,
// so callers make their other checks first.
bool HX_Customization::pay() {
  HX_SaveData& save = HX_SaveData::Instance();
  if (save.Coins() < kPrice) {
    setShown(successfullyPurchased.get(), false);
    setShown(insufficentCash.get(), true);
    return false;
  }
  save.addCoins(-kPrice);
  showCoins();
  return true;
}

// Call it after the bought mark is written, because refreshPrices reads the marks to relabel the
// buttons.
void HX_Customization::purchased(Dress dress) {
  setShown(buyButton(dress), false);
  setShown(insufficentCash.get(), false);
  setShown(successfullyPurchased.get(), true);
  refreshPrices(dress);
}

void HX_Customization::buyColor() {
  PlayerCustomization* shown = Shown();
  // pay stands last so that a missing character or a bad index ends the call before coins are
  // taken.
  if (!shown || activeColorID >= int(allColors.size()) || !pay()) return;
  shown->Paint(allColors[std::size_t(activeColorID)]);
  Prefs::SetInt(garage::ChosenKey(Dress::Colour, shown->playerID), activeColorID);
  garage::MarkDressBought(Dress::Colour, shown->playerID, activeColorID);
  purchased(Dress::Colour);
}

void HX_Customization::buyItem(Dress dress) {
  PlayerCustomization* shown = Shown();
  if (!shown || !pay()) return;
  shown->buy(dress);
  purchased(dress);
}

void HX_Customization::refreshPrices(Dress dress) {
  PlayerCustomization* shown = Shown();
  if (!shown) return;
  const auto& buttons = items(dress);
  // Starts at 1 because item 0 is free and has no price to show. The label is expected on the
  // button's first child; buttons without one are left alone.
  for (std::size_t n = 1; n < buttons.size(); ++n) {
    if (!buttons[n] || buttons[n]->transform().childCount() == 0) continue;
    auto* label = buttons[n]->transform().GetChild(0)->gameObject().GetComponent<ui::Text>();
    if (!label) continue;
    label->text = garage::DressBought(dress, shown->playerID, int(n)) ? kPurchased : kPriceText;
  }
}

// Leaving throws the previews away: the character shows what it owns and has chosen.
void HX_Customization::backBtn() {
  playBtnSound();
  PlayerCustomization* shown = Shown();
  if (!shown) return;
  int chosen = Prefs::GetInt(garage::ChosenKey(Dress::Colour, shown->playerID), 0);
  // Painted from allColors, whose entry 0 ShownChanged set to this character's default.
  if (chosen >= 0 && chosen < int(allColors.size())) shown->Paint(allColors[std::size_t(chosen)]);
  shown->checkTyres();
  shown->checkSpoilers();
  shown->checkDecals();
}

const std::vector<engine::Ref<ui::Button>>& HX_Customization::items(Dress dress) const {
  switch (dress) {
    case Dress::Colour:
      return UI_ColorsObj;
    case Dress::Tyres:
      return UI_TyresObj;
    case Dress::Spoilers:
      return UI_SpoilersObj;
    default:
      return UI_DecalsObj;
  }
}

ui::Button* HX_Customization::buyButton(Dress dress) const {
  switch (dress) {
    case Dress::Colour:
      return buyColorsBtn.get();
    case Dress::Tyres:
      return buyTyresBtn.get();
    case Dress::Spoilers:
      return buySpoilerBtn.get();
    default:
      return buyDecalsBtn.get();
  }
}

// ---- MaterialManager ----

void MaterialManager::Start() {
  if (!targetRenderer) return;
  // The division drops the remainder, so a reported size of 4095 gives 3 and selects material1,
  // while 4096 gives 4 and selects material2.
  bool detailed = engine::Application::systemMemorySize() / 1024 >= kDetailedGigabytes;
  std::vector<engine::Ref<render::Material>> list = targetRenderer->sharedMaterials;
  if (materialIndex < 0 || materialIndex >= int(list.size())) {
    engine::Debug::LogWarning("Material index out of range!");
    return;
  }
  // Only this entry of the copied list changes before the whole list is assigned back, so the
  // renderer's other materials stay as they were.
  list[std::size_t(materialIndex)] = detailed ? material2 : material1;
  targetRenderer->sharedMaterials = list;
}
