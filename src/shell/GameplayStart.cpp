/*
 * Settles which character plays and runs the countdown before play. Both controllers hand their
 * list and the saved index to keepOnly, which activates one object and destroys the rest.
 * StartView::call starts a coroutine that shows the count objects in turn while the player, camera
 * and canvas are held back.
 */
#include "shell/GameplayStart.h"

#include <string>

#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PreferenceStore.h"
#include "shell/Currency.h"

namespace {

// A choice out of range (a tampered or older save) keeps the first character rather than none.
void keepOnly(const std::vector<engine::Ref<engine::GameObject>>& players, int chosen) {
  // The size is cast to int so a negative choice compares as signed. Choice 7 among 3 becomes 0;
  // an empty list only logs the warning.
  if (chosen < 0 || chosen >= static_cast<int>(players.size())) {
    engine::Debug::LogWarning("no character " + std::to_string(chosen) + " among " +
                              std::to_string(players.size()) + "; playing the first");
    chosen = 0;
  }
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (!players[i]) continue;
    if (static_cast<int>(i) == chosen) {
      players[i]->SetActive(true);
    } else {
      engine::Destroy(players[i].get());
    }
  }
}

}  // namespace

void Players::Start() { keepOnly(players, HX_SaveData::Instance().finalPlayer()); }

void HX_GameController::Start() { keepOnly(players, store::Prefs::GetInt("selectedPlayer", 0)); }

void StartView::call() { StartCoroutine(Countdown()); }

// A short list or an empty slot skips the picture but not the timing.
void StartView::show(std::size_t index, bool shown) {
  if (index < countText.size() && countText[index]) countText[index]->SetActive(shown);
}

void StartView::freezePlayer(bool frozen) {
  if (!player) return;
  // A kinematic body ignores forces and gravity, which holds the player in place.
  if (auto* body = player->GetComponent<physics::Rigidbody>()) body->isKinematic = frozen;
}

// Counted from the call, object 0 shows until 3 s, object 1 until 5 s and object 2 until 6.1 s.
// The player is freed at 6 s, just before object 3 appears with the camera and canvas, to vanish
// at 6.7 s.
engine::Sequence StartView::Countdown() {
  using engine::WaitForSeconds;
  if (playerCam) playerCam->SetActive(false);
  if (canvas) canvas->transform().setLocalScale(math::Vector3::zero());
  freezePlayer(true);
  show(0, true);
  co_await WaitForSeconds{1};
  co_await WaitForSeconds{2};
  show(0, false);
  show(1, true);
  co_await WaitForSeconds{2};
  show(1, false);
  show(2, true);
  co_await WaitForSeconds{1};
  freezePlayer(false);
  co_await WaitForSeconds{0.1f};
  show(2, false);
  show(3, true);
  if (playerCam) playerCam->SetActive(true);
  if (canvas) canvas->transform().setLocalScale(math::Vector3::one());
  co_await WaitForSeconds{0.6f};
  show(3, false);
}
