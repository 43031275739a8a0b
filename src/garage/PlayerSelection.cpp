/*
 * Browses the characters one at a time and unlocks them with a rewarded video. Refresh is the
 * centre: it reloads the locks from preferences, activates the current character's object alone
 * and sets the buttons to match. Stepping and unlocking change `current` or the stored mark first
 * and then call Refresh, so the screen follows the state. Leaving for the mode selection hands
 * `current` to the save data.
 */
#include "garage/PlayerSelection.h"

#include <algorithm>

#include "garage/Customization.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"
#include "shell/SceneFlow.h"

using store::Prefs;

namespace {

void setShown(ui::Button* button, bool shown) {
  if (button) button->gameObject().SetActive(shown);
}

void setUsable(ui::Button* button, bool usable) {
  if (button) button->interactable = usable;
}

}  // namespace

void HX_PlayerSelection::Start() {
  hooks::WithHandler("Show_SmallBanner1", [](Handler& h) { h.Show_SmallBanner1(); });
  hooks::WithHandler("Show_SmallBanner2", [](Handler& h) { h.Show_SmallBanner2(); });
  engine::Time::setTimeScale(1);
  audio::AudioListener::setPause(false);
  Refresh();
}

// The first character's lock is the scene's; the others are unlocked only by the stored mark.
void HX_PlayerSelection::Refresh() {
  if (Players.empty()) return;
  int last = static_cast<int>(Players.size()) - 1;
  // With three characters `last` is 2, so a `current` of 3 or -1 falls back to 0 before it is used
  // as an index.
  if (current < 0 || current > last) {
    engine::Debug::LogWarning("no character " + std::to_string(current) + "; showing the first");
    current = 0;
  }
  for (std::size_t i = 1; i < Players.size(); ++i) {
    Players[i].Locked = Prefs::GetString(UnlockKey(Players[i].playerID)) != kPurchased;
  }
  for (std::size_t i = 0; i < Players.size(); ++i) {
    if (Players[i].PlayerObject) Players[i].PlayerObject->SetActive(int(i) == current);
  }
  const PlayerAttributes& shown = Players[current];
  setShown(Selection_UI.buywithWatchVideo.get(),
           !shown.UnlockThroughCoins && shown.UnlockThroughWatchVideo);
  setShown(Selection_UI.PlayBtn.get(), !shown.Locked);
  // An unlocked character needs no video, so this overrides the visibility just set from its
  // unlock flags.
  if (!shown.Locked) setShown(Selection_UI.buywithWatchVideo.get(), false);
  setUsable(Selection_UI.PrevBtn.get(), current != 0);
  setUsable(Selection_UI.NextBtn.get(), current != last);
  if (auto* panel = engine::Find<HX_Customization>()) panel->ShownChanged();
}

void HX_PlayerSelection::Previous() {
  if (current <= 0) return;
  --current;
  Refresh();
  hooks::Click();
}

void HX_PlayerSelection::Next() {
  if (current + 1 >= static_cast<int>(Players.size())) return;
  ++current;
  Refresh();
  hooks::Click();
}

void HX_PlayerSelection::buyPlayer() {
  // Nothing is unlocked here; the mark is written by the callback handed to the hook.
  hooks::ShowRewarded({this, &HX_PlayerSelection::buyWithWatchVideo});
}

void HX_PlayerSelection::buyWithWatchVideo() {
  if (Players.empty()) return;
  Prefs::SetString(UnlockKey(Players[current].playerID), kPurchased);
  // Refresh rereads the mark only from index 1 up, so the first character's lock has to be cleared
  // here.
  Players[current].Locked = false;
  Refresh();
  hooks::Click();
}

void HX_PlayerSelection::NextScen() {
  HX_SaveData::Instance().setFinalPlayer(current);
  hooks::Click();
  LoadThroughLoadingScene("ModeSelection");
}

void HX_PlayerSelection::back() {
  hooks::Click();
  LoadThroughLoadingScene("PlayerSelection");
}
