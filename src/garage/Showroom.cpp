/*
 * Runs the car showroom: browsing, buying and choosing a car, and the camera that circles it.
 * Start reads the coins and the saved index, spawns an inactive copy of each catalogue car and
 * then shows the selected one. A change of car or of ownership ends in showSelected, which sets
 * the buttons, switches the visible copy, registers it as the player's vehicle and refreshes the
 * buy buttons. Those buttons reach the car through ShownApplier and `currentCar`. Drags only add
 * to the camera's angles, which LateUpdate limits and applies.
 */
#include "garage/Showroom.h"

#include <algorithm>
#include <string>

#include "garage/Paint.h"
#include "garage/Upgrades.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"
#include "shell/SceneFlow.h"
#include "shell/SettingsAssets.h"
#include "widgets/Panels.h"

using engine::GameObject;
using store::Prefs;

namespace {

std::vector<SelectablePlayerCars>* catalogue() {
  VL_PlayerCars* cars = VL_PlayerCars::instance();
  return cars ? &cars->playerCars : nullptr;
}

int carCount() {
  auto* cars = catalogue();
  return cars ? static_cast<int>(cars->size()) : 0;
}

// A player with no stored balance counts as having startCurrency.
int storedCoins() { return Prefs::GetInt("Currency", VL_Settings::Instance()->startCurrency); }

void setShown(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

namespace garage {

VL_ModApplier* ShownApplier() {
  VL_MainMenuManager* showroom = VL_MainMenuManager::Instance();
  if (!showroom || !showroom->currentCar) return nullptr;
  return showroom->currentCar->GetComponent<VL_ModApplier>();
}

}  // namespace garage

// ---- VL_MainMenuManager ----

std::string VL_MainMenuManager::OwnedKey(int index) {
  // The key follows the car's name, not its position, so reordering the catalogue keeps ownership,
  // while renaming a car loses it and two cars of one name share it. `index` must be in range
  // whenever a catalogue exists.
  auto* cars = catalogue();
  const GameObject* car = cars ? (*cars)[index].car.get() : nullptr;
  return (car ? car->name : std::string()) + "Owned";
}

bool VL_MainMenuManager::Owned(int index) { return Prefs::GetInt(OwnedKey(index), 0) == 1; }

// Callers check carCount() first, since this dereferences the catalogue and indexes it unchecked.
int VL_MainMenuManager::price() const { return (*catalogue())[selectedPlayerCarIndex].price; }

void VL_MainMenuManager::Start() {
  hooks::WithHandler("Show_SmallBanner1", [](Handler& h) { h.Show_SmallBanner1(); });
  hooks::WithHandler("Show_SmallBanner2", [](Handler& h) { h.Show_SmallBanner2(); });
  engine::Time::setTimeScale(VL_Settings::Instance()->timeScale);
  audio::AudioListener::setPause(false);
  audio::AudioListener::setVolume(Prefs::GetFloat("MasterVolume", 1));
  playerCoins = storedCoins();
  selectedPlayerCarIndex = Prefs::GetInt("SelectedPlayerCarIndex", 0);
  // Spawning comes before showing because it fills the list that showSelected indexes and brings
  // an out-of-range saved index back to 0.
  spawnCatalogue();
  showSelected();
  OpenMenu(carSelectMenu.get());
  hooks::LogEvent("ENTER_IN_PLAYER_SELECTION");
}

void VL_MainMenuManager::OnEnable() {
  VL_API::OnPlayerCoinsChanged.add<&VL_MainMenuManager::OnPlayerCurrencyChanged>(this);
}

void VL_MainMenuManager::OnDisable() {
  VL_API::OnPlayerCoinsChanged.remove<&VL_MainMenuManager::OnPlayerCurrencyChanged>(this);
}

void VL_MainMenuManager::OnPlayerCurrencyChanged() { playerCoins = storedCoins(); }

void VL_MainMenuManager::Update() {
  if (currencyText) currencyText->text = std::to_string(playerCoins);
  if (async && loadingBar) loadingBar->SetValueWithoutNotify(async->progress());
}

// Spawned apart from the player registry: only the car on show is the player's, so the
// garage's buttons and anything asking for the active vehicle reach that one.
void VL_MainMenuManager::spawnCatalogue() {
  auto* cars = catalogue();
  if (!cars || cars->empty()) {
    engine::Debug::LogError("the showroom has no cars in its catalogue");
    return;
  }
  math::Vector3 at = spawnPoint ? spawnPoint->transform().position() : math::Vector3{};
  math::Quaternion turn =
      spawnPoint ? spawnPoint->transform().rotation() : math::Quaternion::identity();
  for (const SelectablePlayerCars& entry : *cars) {
    vehicle::CarController* copy =
        entry.car ? vehicle::VehicleSpawner::SpawnVehicle(*entry.car, at, turn, false, false, false)
                  : nullptr;
    if (copy) copy->gameObject().SetActive(false);
    // An entry without a car still gets an empty slot, so a position here matches the same
    // position in the catalogue.
    instantiatedPlayerCars.emplace_back(copy);
  }
  if (selectedPlayerCarIndex < 0 || selectedPlayerCarIndex >= carCount()) {
    engine::Debug::LogWarning("no car " + std::to_string(selectedPlayerCarIndex) +
                              " in the showroom; showing the first");
    selectedPlayerCarIndex = 0;
  }
}

void VL_MainMenuManager::showSelected() {
  if (carCount() == 0) return;
  // A car priced at 0 or less is recorded as owned whenever it is shown, so it gets the select
  // button without a purchase.
  if (price() <= 0) Prefs::SetInt(OwnedKey(selectedPlayerCarIndex), 1);
  bool owned = Owned(selectedPlayerCarIndex);
  setShown(buyCarButton.get(), !owned);
  setShown(buyCar.get(), !owned);
  setShown(selectCarButton.get(), owned);
  const GameObject* car = (*catalogue())[selectedPlayerCarIndex].car.get();
  std::string name = car ? car->name : "";
  if (carNameText) carNameText->text = owned ? name : name + " " + std::to_string(price());
  for (auto& copy : instantiatedPlayerCars) {
    if (copy) copy->gameObject().SetActive(false);
  }
  // Set before the buttons are checked, as they find their car through it. An empty slot leaves it
  // null, and ShownApplier then returns null too.
  currentCar = instantiatedPlayerCars[selectedPlayerCarIndex];
  if (!currentCar) return;
  currentCar->gameObject().SetActive(true);
  vehicle::SceneManager::RegisterPlayerVehicle(currentCar.get(), false, false);
  // Open buy buttons show what this car owns; hidden ones check when they open.
  for (VL_UIBuyPart* button : engine::All<VL_UIBuyPart>()) button->CheckPurchase();
}

void VL_MainMenuManager::SelectPrevious() {
  hooks::Click();
  if (carCount() == 0) return;
  // Wraps backwards: with 5 cars, 0 becomes 5 - 1 = 4, and 3 becomes 2.
  selectedPlayerCarIndex = (selectedPlayerCarIndex <= 0 ? carCount() : selectedPlayerCarIndex) - 1;
  showSelected();
}

void VL_MainMenuManager::SelectNext() {
  hooks::Click();
  if (carCount() == 0) return;
  selectedPlayerCarIndex = selectedPlayerCarIndex < carCount() - 1 ? selectedPlayerCarIndex + 1 : 0;
  showSelected();
}

void VL_MainMenuManager::SelectCar() {
  hooks::Click();
  // Browsing leaves this stored index alone; Start reads it back when the showroom opens again.
  Prefs::SetInt("SelectedPlayerCarIndex", selectedPlayerCarIndex);
}

void VL_MainMenuManager::BuyCar() {
  hooks::Click();
  if (carCount() == 0) return;
  if (watchVideo) {
    // Ownership is granted by onWatchVideo, not here, so this path neither checks nor takes coins.
    hooks::ShowRewarded({this, &VL_MainMenuManager::onWatchVideo});
    showSelected();
    return;
  }
  int coins = storedCoins();
  if (coins < price()) {
    if (VL_InfoDisplayer* info = VL_InfoDisplayer::Instance()) {
      setShown(info->notEnoughMoney.get(), true);
      if (info->notEnoughMoneyDescText) {
        info->notEnoughMoneyDescText->text =
            "You have to earn " + std::to_string(price() - coins) + " more coins to buy this car";
      }
      info->CloseInfoDelayed();
    }
    return;
  }
  Prefs::SetInt(OwnedKey(selectedPlayerCarIndex), 1);
  VL_API::ConsumeCurrency(price());
  showSelected();
  hooks::LogEvent("Is_Test_Drive_Car");
}

// Logged here, once the video has paid, not when it was merely asked for.
void VL_MainMenuManager::onWatchVideo() {
  if (carCount() == 0) return;
  Prefs::SetInt(OwnedKey(selectedPlayerCarIndex), 1);
  showSelected();
  hooks::LogEvent("Is_Test_Drive_Car");
}

void VL_MainMenuManager::OpenMenu(GameObject* panel) {
  hooks::Click();
  // Hiding all four first leaves at most one of them open; a null `panel` closes them all.
  for (auto* menu :
       {carSelectMenu.get(), creditsMenu.get(), optionsMenu.get(), loadingMenu.get()}) {
    setShown(menu, false);
  }
  setShown(panel, true);
}

void VL_MainMenuManager::NextScen() {
  hooks::Click();
  hooks::RequestLoadingScreenAd();
  LoadThroughLoadingScene("CharacterSelection");
}

void VL_MainMenuManager::back() {
  hooks::Click();
  hooks::RequestLoadingScreenAd();
  LoadThroughLoadingScene("MainMenu");
}

void VL_MainMenuManager::OpenScene(int sceneIndex) {
  hooks::Click();
  Prefs::SetInt("SelectedLevelIndex", sceneIndex);
  async = engine::SceneManager::LoadSceneAsync(engine::SceneManager::NameOfBuildIndex(sceneIndex));
}

// ---- VL_ShowroomCamera ----

void VL_ShowroomCamera::LateUpdate() {
  if (!target) {
    engine::Debug::LogWarning("Camera target not found!");
    // Disabling itself keeps the warning from repeating each frame; the camera must be enabled
    // again once a target is set.
    setEnabled(false);
    return;
  }
  if (orbitingNow) orbitX += engine::Time::deltaTime() * orbitSpeed;
  if (orbitY < -360) orbitY += 360;
  if (orbitY > 360) orbitY -= 360;
  // OnDrag changes the pitch without limits, so it is bounded here: 40 becomes 35 with the default
  // range of 5 to 35.
  orbitY = std::clamp(orbitY, minY, maxY);
  math::Quaternion rotation = math::Quaternion::Euler(orbitY, orbitX, 0);
  math::Vector3 position =
      target->transform().position() + rotation * math::Vector3{0, 0, -distance};
  if (smooth) {
    // At 0.02 s the step is 0.2, a fifth of the remaining gap; from 0.1 s on it is 1 and the
    // camera lands on its goal without overshooting. Unscaled time keeps the follow going when the
    // time scale is 0.
    float t = std::clamp(engine::Time::unscaledDeltaTime() * kFollowRate, 0.0f, 1.0f);
    position = transform().position() + (position - transform().position()) * t;
    rotation = math::Quaternion::Slerp(transform().rotation(), rotation, t);
  }
  transform().setPosition(position);
  transform().setRotation(rotation);
}

void VL_SetFOVFromAnim::Update() {
  if (!animCamera || !targetCamera) return;
  // A camera moved out from under this object keeps the last field of view copied.
  if (targetCamera->transform().IsChildOf(transform())) {
    targetCamera->fieldOfView = animCamera->fieldOfView;
  }
}

// Dragging turns the orbit on top of the automatic rotation.
void VL_ShowroomCamera::OnDrag(float dx, float dy) {
  // At the default speed a drag of 50 turns the yaw by 50 * 10 * 0.02 = 10 degrees; the minus sign
  // below makes a positive dy lower the pitch.
  orbitX += dx * dragSpeed * kDragFactor;
  orbitY -= dy * dragSpeed * kDragFactor;
}

void VL_UIMobileDrag::OnDrag(float dx, float dy) {
  if (VL_ShowroomCamera* camera = engine::Find<VL_ShowroomCamera>()) camera->OnDrag(dx, dy);
  // Each drag repeats this swap; nothing here switches back to `canvas`.
  setShown(canvas_1.get(), true);
  setShown(canvas.get(), false);
}
