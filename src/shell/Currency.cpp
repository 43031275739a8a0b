/*
 * Keeps the player's balances and unlocks in the preference store and tells labels when a balance
 * changes. VL_API and HX_SaveData hold separate balances under separate keys, each with its own
 * event. A setter writes first and raises its event afterwards, and HX_CashUpdate subscribes to
 * one of these events while enabled.
 */
#include "shell/Currency.h"

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "shell/SettingsAssets.h"

using store::Prefs;

int AddToBalance(int balance, long long change) {
  // The sum is made in 64 bits and narrowed only after the clamp: 2147483600 plus 100 gives
  // 2147483647.
  return static_cast<int>(std::clamp<long long>(balance + change, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

int VL_API::GetCurrency() {
  // Until the first write the balance reads as startCurrency, so the first change is added to that
  // amount and stored.
  return Prefs::GetInt("Currency", VL_Settings::Instance()->startCurrency);
}

void VL_API::AddCurrency(int add) {
  Prefs::SetInt("Currency", AddToBalance(GetCurrency(), add));
  OnPlayerCoinsChanged();
}

void VL_API::ConsumeCurrency(int consume) {
  // Widened before the minus sign, because negating the lowest int would overflow.
  Prefs::SetInt("Currency", AddToBalance(GetCurrency(), -static_cast<long long>(consume)));
  OnPlayerCoinsChanged();
}

// Returns the store keys, such as a car's name followed by "Owned", not the bare names. A key
// counts by being present; its value is not read. Without a catalogue the list is empty.
std::vector<std::string> VL_API::GetUnlockedVehicles() {
  std::vector<std::string> owned;
  VL_PlayerCars* catalogue = VL_PlayerCars::instance();
  if (!catalogue) return owned;
  for (const SelectablePlayerCars& entry : catalogue->playerCars) {
    if (!entry.car) continue;
    std::string key = entry.car->name + "Owned";
    if (Prefs::HasKey(key)) owned.push_back(key);
  }
  return owned;
}

namespace {
// Numbers run from 0 to count - 1, so ten paints means "OwnedColor0" to "OwnedColor9". Gaps are
// skipped, not treated as the end.
std::vector<std::string> presentKeys(const std::string& prefix, int count) {
  std::vector<std::string> keys;
  for (int n = 0; n < count; ++n) {
    std::string key = prefix + std::to_string(n);
    if (Prefs::HasKey(key)) keys.push_back(key);
  }
  return keys;
}
}  // namespace

std::vector<std::string> VL_API::GetUnlockedPaints() { return presentKeys("OwnedColor", 10); }
std::vector<std::string> VL_API::GetUnlockedWheels() { return presentKeys("OwnedWheel", 50); }

// ---- HX_SaveData ----

HX_SaveData& HX_SaveData::Instance() { return engine::Engine::get().service<HX_SaveData>(); }

int HX_SaveData::Coins() const { return Prefs::GetInt("coins", 0); }
void HX_SaveData::setCoins(int value) {
  Prefs::SetInt("coins", value);
  allCashUpdate();
}
// Goes through setCoins so that allCashUpdate is raised for this change too.
void HX_SaveData::addCoins(int change) { setCoins(AddToBalance(Coins(), change)); }
int HX_SaveData::Gems() const { return Prefs::GetInt("gems", 0); }
void HX_SaveData::setGems(int value) {
  Prefs::SetInt("gems", value);
  allGemsUpdate();
}
int HX_SaveData::checkAd() const { return Prefs::GetInt("removeads", 0); }
void HX_SaveData::setCheckAd(int value) { Prefs::SetInt("removeads", value); }
int HX_SaveData::finalPlayer() const { return Prefs::GetInt("selectedPlayer", 0); }
void HX_SaveData::setFinalPlayer(int value) { Prefs::SetInt("selectedPlayer", value); }
int HX_SaveData::Level() const { return Prefs::GetInt("Level", 1); }
void HX_SaveData::setLevel(int value) { Prefs::SetInt("Level", value); }
int HX_SaveData::ModeID() const { return Prefs::GetInt("playMode", 1); }
void HX_SaveData::setModeID(int value) { Prefs::SetInt("playMode", value); }

// ---- PreferenceManager ----

bool PreferenceManager::GetAdsStatus() { return Prefs::GetInt(RemoveAds, 0) == 0; }
void PreferenceManager::SetAdsStatus(int value) { Prefs::SetInt(RemoveAds, value); }

// ---- HX_CashUpdate ----

void HX_CashUpdate::Awake() {
  // Set in Awake because updateCash, called from Start and from the events, uses the pointer
  // without a check.
  database = &HX_SaveData::Instance();
  playerCoins = VL_API::GetCurrency();
}

namespace {
// Method is a template argument so that joining and leaving name the same handler.
template <auto Method>
void toggle(engine::Event& event, HX_CashUpdate* label, bool join) {
  if (join) {
    event.add<Method>(label);
  } else {
    event.remove<Method>(label);
  }
}
}  // namespace

// The first flag set wins, in the order cash, gems, ext; with none set the label follows nothing.
// The flags must stay the same between enabling and disabling, or the label would try to leave an
// event it never joined and remain on the old one.
void HX_CashUpdate::follow(bool join) {
  if (cash) {
    toggle<&HX_CashUpdate::updateCash>(HX_SaveData::allCashUpdate, this, join);
  } else if (gems) {
    toggle<&HX_CashUpdate::updateCash>(HX_SaveData::allGemsUpdate, this, join);
  } else if (ext) {
    toggle<&HX_CashUpdate::OnPlayerCurrencyChanged>(VL_API::OnPlayerCoinsChanged, this, join);
  }
}

void HX_CashUpdate::OnEnable() { follow(true); }
void HX_CashUpdate::OnDisable() { follow(false); }

void HX_CashUpdate::Start() { updateCash(); }

void HX_CashUpdate::updateCash() {
  if (cash) {
    if (CashText) CashText->text = std::to_string(database->Coins());
  } else if (gems) {
    if (GemsText) GemsText->text = std::to_string(database->Gems());
  }
}

// Caches the balance, so Update can write the label each frame without reading the store.
void HX_CashUpdate::OnPlayerCurrencyChanged() { playerCoins = VL_API::GetCurrency(); }

void HX_CashUpdate::Update() {
  if (CashText) CashText->text = std::to_string(playerCoins);
}
