#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/UI.h"

// A balance changed by `change`, held at the limits of the stored 32-bit int instead of wrapping
// past them: a rich player who earns more stays rich.
int AddToBalance(int balance, long long change);

// The main coin balance "Currency". Every reward, shop and fine goes through here.
class VL_API {
 public:
  static int GetCurrency();
  // Read-modify-write, then the event, so a subscriber reading the balance sees the new one.
  // Shops check the balance against the price before they spend; a balance may go negative, but
  // never wraps past the int limits (AddToBalance).
  static void AddCurrency(int add);
  static void ConsumeCurrency(int consume);

  static std::vector<std::string> GetUnlockedVehicles();
  static std::vector<std::string> GetUnlockedPaints();
  static std::vector<std::string> GetUnlockedWheels();

  using onPlayerCoinsChanged = engine::Event;  // parameterless: subscribers re-read the balance
  static inline onPlayerCoinsChanged OnPlayerCoinsChanged;
};

// The shared save facade: a second balance, gems and profile values.
class HX_SaveData {
 public:
  // Made afresh after each engine Reset.
  static HX_SaveData& Instance();

  int Coins() const;
  void setCoins(int value);   // raises allCashUpdate
  void addCoins(int change);  // setCoins(AddToBalance(Coins(), change))
  int Gems() const;
  void setGems(int value);  // raises allGemsUpdate
  int checkAd() const;
  void setCheckAd(int value);
  int finalPlayer() const;
  void setFinalPlayer(int value);
  int Level() const;
  void setLevel(int value);
  int ModeID() const;
  void setModeID(int value);

  int CurrentLevel = 1;
  int CurrentPlayer = 0;

  void showAd() {}

  static inline engine::StaticEvent allCashUpdate;
  static inline engine::StaticEvent allGemsUpdate;

 private:
  friend class engine::Engine;
  HX_SaveData() = default;
};

// The advert switch "RemoveAds": adverts are on while it holds 0.
class PreferenceManager {
 public:
  static constexpr const char* RemoveAds = "RemoveAds";
  static bool GetAdsStatus();
  static void SetAdsStatus(int value);
};

// A balance label on a menu or gameplay screen.
class HX_CashUpdate : public engine::Component {
 public:
  engine::Ref<ui::Text> CashText;
  engine::Ref<ui::Text> GemsText;
  bool cash = false;
  bool gems = false;
  bool ext = false;

  int playerCoins = 0;
  HX_SaveData* database = nullptr;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

  void updateCash();
  void OnPlayerCurrencyChanged();

 private:
  // Joins (or leaves) the one event the switched-on mode follows.
  void follow(bool join);
};
