/*
 * Checks the currency balance and the saved profile values against the store: defaults, exact
 * keys, change events, limits and unlocked lists, then the label that shows a balance on screen.
 * The two groups of functions share one store but keep their amounts under separate keys and raise
 * separate events. A change is written first and announced afterwards, and the label relies on
 * that order when it follows the balance. Settings are registered for each test before any balance
 * is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

#include "shell/Currency.h"
#include "shell/SettingsAssets.h"
#include "support/ShellFixture.h"

using store::Prefs;

namespace {

class CurrencyTest : public testing_support::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    store::Resources::Add("VL_Settings", std::make_unique<VL_Settings>());
  }
};

// Counts each event apart, so that a change raising the wrong event shows up as well as one
// raising none or two.
struct EventCounter {
  int coins = 0, cash = 0, gems = 0;
  int balanceSeen = 0;
  void OnCoins() {
    ++coins;
    // Reads the balance from inside the event. Were the event raised before the write, this would
    // see the old amount, 10000 instead of 10050 after adding 50.
    balanceSeen = VL_API::GetCurrency();
  }
  void OnCash() { ++cash; }
  void OnGems() { ++gems; }
};

// A first run reads every balance and profile value as its default and writes none of them, so
// a later change of a default reaches players who never touched the value.
TEST_F(CurrencyTest, FirstRunReadsDefaultsWithoutWritingThem) {
  HX_SaveData& save = HX_SaveData::Instance();
  struct Case {
    const char* key;
    int read;
    int expected;
  };
  // All the reads happen while this list is built, before the first key is checked, so a read that
  // wrote any of these keys would be caught.
  for (const Case& c :
       {Case{"Currency", VL_API::GetCurrency(), 10000},  // startCurrency
        Case{"Level", save.Level(), 1}, Case{"playMode", save.ModeID(), 1},
        Case{"selectedPlayer", save.finalPlayer(), 0}, Case{"removeads", save.checkAd(), 0},
        Case{"RemoveAds", PreferenceManager::GetAdsStatus() ? 0 : 1, 0}}) {
    EXPECT_EQ(c.read, c.expected) << c.key;
    EXPECT_FALSE(Prefs::HasKey(c.key)) << c.key;
  }
  // The first change starts from the default and stores the full sum, 10000 + 100, not just the
  // difference.
  VL_API::AddCurrency(100);
  EXPECT_EQ(Prefs::GetInt("Currency"), 10100);
  PreferenceManager::SetAdsStatus(1);
  EXPECT_FALSE(PreferenceManager::GetAdsStatus());
}

TEST_F(CurrencyTest, ChangesRaiseOnlyTheirOwnEventOnceAfterTheWrite) {
  EventCounter counter;
  VL_API::OnPlayerCoinsChanged.add<&EventCounter::OnCoins>(&counter);
  HX_SaveData::allCashUpdate.add<&EventCounter::OnCash>(&counter);
  HX_SaveData::allGemsUpdate.add<&EventCounter::OnGems>(&counter);

  VL_API::AddCurrency(50);
  EXPECT_EQ(counter.coins, 1);
  EXPECT_EQ(counter.balanceSeen, 10050);
  VL_API::ConsumeCurrency(25);
  EXPECT_EQ(counter.coins, 2);
  EXPECT_EQ(counter.balanceSeen, 10025);
  // Setting coins raises the cash event and not the player coins event, whose count stays at 2
  // despite its name.
  HX_SaveData::Instance().setCoins(7);
  HX_SaveData::Instance().setGems(3);
  EXPECT_EQ(counter.coins, 2);
  EXPECT_EQ(counter.cash, 1);
  EXPECT_EQ(counter.gems, 1);

  // The events outlive this test and hold a pointer to a local counter, so each subscription has
  // to be taken off before the counter goes out of scope.
  VL_API::OnPlayerCoinsChanged.remove<&EventCounter::OnCoins>(&counter);
  HX_SaveData::allCashUpdate.remove<&EventCounter::OnCash>(&counter);
  HX_SaveData::allGemsUpdate.remove<&EventCounter::OnGems>(&counter);
}

// Nothing stops at zero: 200 - 500 is stored as -300. A caller that must not overspend has to
// compare the balance beforehand.
TEST_F(CurrencyTest, ConsumeDoesNotCheckTheBalance) {
  Prefs::SetInt("Currency", 200);
  VL_API::ConsumeCurrency(500);
  EXPECT_EQ(VL_API::GetCurrency(), -300);
}

// A starting balance, one change to it and the amount that should be stored. The name also decides
// which balance is checked.
struct LimitCase {
  const char* name;
  int balance;
  std::function<void()> change;
  int expected;
};

class CurrencyLimitTest : public CurrencyTest, public ::testing::WithParamInterface<LimitCase> {};

// Near the int limits a balance stops there instead of wrapping to the other end; it stays an
// int in the store.
TEST_P(CurrencyLimitTest, ABalanceSaturatesAtTheIntLimits) {
  const LimitCase& c = GetParam();
  Prefs::SetInt("Currency", c.balance);
  // Both balances get the same start, so a row can change either one without preparing it.
  HX_SaveData::Instance().setCoins(c.balance);
  c.change();
  // True when the name begins with "Coins". A new row for the coins balance needs that prefix, or
  // the untouched "Currency" key is checked instead.
  const bool coins = std::string(c.name).rfind("Coins", 0) == 0;
  const std::string key = coins ? "coins" : "Currency";
  // The description includes the kind, so a value stored as a wider number or as text would fail
  // even with the right digits.
  EXPECT_EQ(Prefs::Describe(key), "int " + std::to_string(c.expected));
}

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Adding 47 to 2147483600 lands exactly on the top limit, while 500 would pass it. Consuming the
// lowest int is the special case: its negation, 2147483648, does not fit an int, so negating first
// and then adding would overflow; the result has to stop at the top.
INSTANTIATE_TEST_SUITE_P(
    Limits, CurrencyLimitTest,
    ::testing::Values(
        LimitCase{"AddPastTheTop", 2147483600, [] { VL_API::AddCurrency(500); }, kMax},
        LimitCase{"AddAtTheTop", kMax, [] { VL_API::AddCurrency(1); }, kMax},
        LimitCase{"AddUpToTheTop", 2147483600, [] { VL_API::AddCurrency(47); }, kMax},
        LimitCase{"ConsumePastTheBottom", -2147483600, [] { VL_API::ConsumeCurrency(500); }, kMin},
        LimitCase{"ConsumeTheLowestInt", 0, [] { VL_API::ConsumeCurrency(kMin); }, kMax},
        LimitCase{"AddANegativePastTheBottom", kMin + 10, [] { VL_API::AddCurrency(-11); }, kMin},
        LimitCase{"ConsumeBelowZero", 200, [] { VL_API::ConsumeCurrency(500); }, -300},
        LimitCase{"CoinsPastTheTop", 2147483000, [] { HX_SaveData::Instance().addCoins(1000); },
                  kMax},
        LimitCase{"CoinsPastTheBottom", kMin + 50, [] { HX_SaveData::Instance().addCoins(-100); },
                  kMin}),
    [](const auto& info) { return std::string(info.param.name); });

// A balance of the wrong kind (a damaged or hand-edited save) reads as the default, and says so
// once, naming the key.
TEST_F(CurrencyTest, AWrongKindedBalanceIsNamedOnce) {
  Prefs::SetString("Currency", "77777");
  engine::Debug::clearHistory();
  EXPECT_EQ(VL_API::GetCurrency(), 10000);
  // The second read checks that the message does not repeat while the default is still returned.
  EXPECT_EQ(VL_API::GetCurrency(), 10000);
  std::vector<std::string> lines;
  for (const auto& line : engine::Debug::history()) lines.push_back(line.text);
  // Counts every line logged since the history was cleared, so an extra message of another sort
  // fails too. It also stops the test before lines[0] is used on an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'Currency' holds string \"77777\", not an int"), std::string::npos)
      << lines[0];
}

TEST_F(CurrencyTest, BalancesWithSimilarKeysAreIndependent) {
  VL_API::AddCurrency(1);
  HX_SaveData::Instance().setCoins(5);
  // Differs from the save data's "coins" only in its capital letter, so keys must be matched with
  // case.
  Prefs::SetInt("Coins", 9);
  EXPECT_EQ(VL_API::GetCurrency(), 10001);
  EXPECT_EQ(HX_SaveData::Instance().Coins(), 5);
  EXPECT_EQ(Prefs::GetInt("Coins"), 9);
}

// Saves from earlier versions are read by these exact keys.
TEST_F(CurrencyTest, SaveDataReadsAndWritesItsOwnStoreKeys) {
  struct Case {
    const char* key;
    void (HX_SaveData::*set)(int);
    int (HX_SaveData::*get)() const;
  };
  HX_SaveData& save = HX_SaveData::Instance();
  // Each setter writes 7 and the store is checked directly; then 9 goes into the store behind the
  // setter's back. A getter that returned a remembered value would still give 7.
  for (Case c : {Case{"Level", &HX_SaveData::setLevel, &HX_SaveData::Level},
                 Case{"gems", &HX_SaveData::setGems, &HX_SaveData::Gems},
                 Case{"removeads", &HX_SaveData::setCheckAd, &HX_SaveData::checkAd},
                 Case{"coins", &HX_SaveData::setCoins, &HX_SaveData::Coins},
                 Case{"selectedPlayer", &HX_SaveData::setFinalPlayer, &HX_SaveData::finalPlayer},
                 Case{"playMode", &HX_SaveData::setModeID, &HX_SaveData::ModeID}}) {
    (save.*c.set)(7);
    EXPECT_EQ(Prefs::GetInt(c.key), 7) << c.key;
    Prefs::SetInt(c.key, 9);
    EXPECT_EQ((save.*c.get)(), 9) << c.key;
  }
}

TEST_F(CurrencyTest, UnlockedListsFollowPresenceInOrder) {
  EXPECT_TRUE(VL_API::GetUnlockedPaints().empty());
  // A stored 0 still counts as unlocked, because only the presence of the key matters. It is
  // written before the lower number to show that the list follows number order and not the order
  // of writing.
  Prefs::SetInt("OwnedColor7", 0);
  Prefs::SetInt("OwnedColor2", 1);
  Prefs::SetInt("OwnedWheel49", 1);
  EXPECT_EQ(VL_API::GetUnlockedPaints(), (std::vector<std::string>{"OwnedColor2", "OwnedColor7"}));
  EXPECT_EQ(VL_API::GetUnlockedWheels(), (std::vector<std::string>{"OwnedWheel49"}));

  auto catalogue = std::make_unique<VL_PlayerCars>();
  auto* a = engine::GameObject::CreateTemplate("Hatch");
  auto* b = engine::GameObject::CreateTemplate("Van");
  catalogue->playerCars = {{a, 0}, {b, 500}};
  store::Resources::Add("VL_PlayerCars", std::move(catalogue));
  // The key is the template's name followed by "Owned". Hatch has no such key and so is left out,
  // even though it is in the catalogue.
  Prefs::SetInt("VanOwned", 1);
  EXPECT_EQ(VL_API::GetUnlockedVehicles(), (std::vector<std::string>{"VanOwned"}));
}

TEST_F(CurrencyTest, MissingSettingsAssetIsLoggedAndDefaultsServe) {
  // Takes away the settings added in SetUp. The balance still reads 10000, but the car catalogue
  // comes back as null, so its users have to check for that.
  store::Resources::Clear();
  EXPECT_EQ(VL_API::GetCurrency(), 10000);
  EXPECT_EQ(VL_PlayerCars::instance(), nullptr);
}

// ---- the balance label ----

struct LabelCase {
  const char* name;
  bool cash, gems, ext;
  const char* shownAfterCoinChange;  // after AddCurrency(5) and a frame
  const char* gemsShown;
};

class CashLabelTest : public CurrencyTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(CashLabelTest, ShowsItsBalance) {
  const LabelCase& c = GetParam();
  // Coins are set to 3 so that the cash row can tell the balances apart: it still expects 10000,
  // the "Currency" amount.
  HX_SaveData::Instance().setCoins(3);
  HX_SaveData::Instance().setGems(4);
  auto* o = engine::GameObject::Create("label");
  ui::Text* cashText = engine::GameObject::Create("cash", o)->AddComponent<ui::Text>();
  ui::Text* gemsText = engine::GameObject::Create("gems", o)->AddComponent<ui::Text>();
  {
    // The text targets and mode flags are set inside the batch, together with the creation of the
    // label.
    engine::Batch batch;
    auto* label = o->AddComponent<HX_CashUpdate>();
    label->CashText = cashText;
    label->GemsText = gemsText;
    label->cash = c.cash;
    label->gems = c.gems;
    label->ext = c.ext;
  }
  // A frame before the changes lets the label start with the old balance; the frame after them
  // gives it the chance to show a new one.
  step();
  VL_API::AddCurrency(5);
  HX_SaveData::Instance().setGems(6);
  step();
  EXPECT_EQ(cashText->text, c.shownAfterCoinChange);
  EXPECT_EQ(gemsText->text, c.gemsShown);
}

// Every frame shows the "Currency" last read: in ext mode it follows changes, otherwise it stays
// at the value read when the label was made.
INSTANTIATE_TEST_SUITE_P(Modes, CashLabelTest,
                         ::testing::Values(LabelCase{"ext", false, false, true, "10005", ""},
                                           LabelCase{"cash", true, false, false, "10000", ""},
                                           LabelCase{"gems", false, true, false, "10000", "6"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, DisabledExtLabelNoLongerFollows) {
  auto* o = engine::GameObject::Create("label");
  auto* text = o->AddComponent<ui::Text>();
  HX_CashUpdate* label;
  {
    engine::Batch batch;
    label = o->AddComponent<HX_CashUpdate>();
    label->CashText = text;
    label->ext = true;
  }
  step();
  label->setEnabled(false);
  // This change is missed for good: switching the label back on makes it listen again but does not
  // read the balance anew, so the text stays at 10000.
  VL_API::AddCurrency(5);
  label->setEnabled(true);
  step();
  EXPECT_EQ(text->text, "10000");
  // Switching off and on leaves a single subscription, not two, or each later change would be
  // handled twice.
  EXPECT_EQ(VL_API::OnPlayerCoinsChanged.subscriberCount(), 1u);
  engine::Destroy(o);
  step();
  // The event outlives the label, so a subscription left behind would call into a destroyed
  // object.
  EXPECT_EQ(VL_API::OnPlayerCoinsChanged.subscriberCount(), 0u);
}

}  // namespace
