/*
 * Raises and lowers the wanted level and moves the police to match. PoliceCaller::IsDead adds to
 * starActiveNumber and calls starsActive, which lights icons and has escalate schedule the units
 * as named calls three seconds ahead. A fine paid in coins, or the callback given to the rewarded
 * video, leads to deactivatePoliceStars, which cancels those calls, zeroes the level and repairs
 * the player's car. Both star methods read starActiveNumber, so it must be changed before they
 * run. The police cars are reused scene objects that placeGroup sets down behind the player.
 */
#include "world/PoliceStars.h"

#include <algorithm>

#include "gameplay/GameControllers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/AIDriver.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/MeshDamage.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"
#include "world/PursuitUnits.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;

namespace {

void show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void showAll(const std::vector<Ref<GameObject>>& group, bool shown) {
  for (const Ref<GameObject>& o : group) show(o, shown);
}

vehicle::AIDriver* driverOf(GameObject& car) {
  return car.GetComponentInChildren<vehicle::AIDriver>(true);
}

}  // namespace

// ---- PoliceStarsManage ----

PoliceStarsManage* PoliceStarsManage::instance() { return engine::Find<PoliceStarsManage>(); }

void PoliceStarsManage::Start() {
  // Read before a chase lowers the cap to kChaseTrafficCap, because deescalate writes this number
  // back at level 0.
  if (_TrafficSpawner) trafficCars = _TrafficSpawner->maxActiveVehicles;
}

void PoliceStarsManage::SetPlayerTransform(GameObject* newPlayerTransform) {
  playerTransform = newPlayerTransform;
}

void PoliceStarsManage::ChaseCar(GameObject& car) {
  SetPlayerTransform(&car);
  if (policeHelicopter) policeHelicopter->ChaseTarget = &car;
  for (const auto* group : {&policeCarPrefabs, &policeCarPrefabs_1}) {
    for (const Ref<GameObject>& police : *group) {
      vehicle::AIDriver* driver = police ? driverOf(*police) : nullptr;
      // The car is appended, so those handed over earlier stay in the driver's list of targets.
      if (driver) driver->targets.emplace_back(&car);
    }
  }
}

// The icons stop at the last one there is, however high the level goes.
void PoliceStarsManage::starsActive() {
  // The smallest of the level, kIcons and the list's size: level 7 with four icons gives
  // min(min(7, 5), 4) = 4. A negative level lights none, as the loop does not start.
  const int lit = std::min<int>(std::min(starActiveNumber, kIcons), static_cast<int>(stars.size()));
  for (int i = 0; i < lit; ++i) show(stars[i], true);
  escalate();
}

void PoliceStarsManage::starsDeactive() {
  // Level 2 hides the icons from index 2 on, and level 0 hides them all. The clamp matters because
  // a negative level turned into size_t would become a huge index and the loop would hide nothing.
  for (std::size_t i = std::max(starActiveNumber, 0); i < stars.size(); ++i) show(stars[i], false);
  deescalate();
}

// Acts on the exact level just reached: 3 brings the second group, 5 the helicopter, and other
// levels go through the default branch. The HUD switches after the switch statement apply to
// whichever case ran.
void PoliceStarsManage::escalate() {
  switch (starActiveNumber) {
    case 3:
      show(cars, false);
      Invoke("DuplicatePoliceCars", kCallDelay, &PoliceStarsManage::DuplicatePoliceCars);
      break;
    case 5:
      show(civilians, false);
      if (policeHelicopter) {
        // Taken now although the helicopter comes three seconds later. Activateit reads the same
        // field, so a default-branch star gained in between moves the point for both.
        behindPlayer = pointBehindPlayer();
        Invoke("ActivateHeli", kCallDelay, &PoliceStarsManage::ActivateHeli);
      }
      break;
    default:
      show(susMusic, true);
      behindPlayer = pointBehindPlayer();
      setTrafficCap(kChaseTrafficCap);
      // Runs again for a later star that lands here, such as level 2 after level 1, and so sets
      // the first group down behind the player anew even if it is already out.
      Invoke("Activateit", kCallDelay, &PoliceStarsManage::Activateit);
      break;
  }
  show(Stars, true);
  show(Coins, false);
  show(Missions, false);
}

// Undoes escalate by exact level: 2 and 4 are one below the stars that brought the second group
// and the helicopter, and 0 clears the whole response. Other levels change nothing here.
void PoliceStarsManage::deescalate() {
  switch (starActiveNumber) {
    case 0:
      DeActivateit();
      show(Coins, true);
      show(Stars, false);
      show(Missions, true);
      show(susMusic, false);
      show(cars, true);
      // The second group leaves after the call delay, while the first group and the helicopter are
      // hidden at once.
      Invoke("DeDuplicatePoliceCars", kCallDelay, &PoliceStarsManage::DeDuplicatePoliceCars);
      DeActivateHeli();
      show(civilians, true);
      setTrafficCap(trafficCars);
      break;
    case 2:
      show(Missions, true);
      show(cars, true);
      Invoke("DeDuplicatePoliceCars", kCallDelay, &PoliceStarsManage::DeDuplicatePoliceCars);
      break;
    case 4:
      show(Missions, true);
      DeActivateHeli();
      show(civilians, true);
      break;
    default:
      break;
  }
}

void PoliceStarsManage::Activateit() { placeGroup(policeCarPrefabs, behindPlayer); }

void PoliceStarsManage::DeActivateit() { showAll(policeCarPrefabs, false); }

// The second group's point is taken when it comes, not when the star was gained.
void PoliceStarsManage::DuplicatePoliceCars() {
  behindPlayer_1 = pointBehindPlayer();
  placeGroup(policeCarPrefabs_1, behindPlayer_1);
}

void PoliceStarsManage::DeDuplicatePoliceCars() { showAll(policeCarPrefabs_1, false); }

void PoliceStarsManage::ActivateHeli() {
  if (!policeHelicopter) return;
  policeHelicopter->gameObject().SetActive(true);
  // From this point HeliChase::FixedUpdate takes over and eases towards its own goal beside the
  // target.
  policeHelicopter->transform().setPosition(behindPlayer);
}

void PoliceStarsManage::DeActivateHeli() {
  if (policeHelicopter) policeHelicopter->gameObject().SetActive(false);
}

// Without a player to stand behind, the units come where they were parked.
Vector3 PoliceStarsManage::pointBehindPlayer() const {
  if (!playerTransform) return {};
  const engine::Transform& player = playerTransform->transform();
  // Forward has unit length, so a player at z = 50 facing along +z gives a point at z = 40.
  return player.position() - player.forward() * kBehindPlayer;
}

// The cars of a group stand side by side across the player's heading, facing the way the
// player faces: cars put on one spot would be thrown apart by their own bodies.
void PoliceStarsManage::placeGroup(const std::vector<Ref<GameObject>>& group, Vector3 at) {
  if (!playerTransform) {
    engine::Debug::LogWarning("PoliceStarsManage: nobody to chase; the police come where they are");
    showAll(group, true);
    return;
  }
  const engine::Transform& player = playerTransform->transform();
  // Centres the row on `at`. With three cars the middle is 1 and the offsets are -4, 0 and 4; with
  // two it is 0.5 and they are -2 and 2. An empty slot keeps its gap, since the index still
  // counts.
  const float middle = (static_cast<float>(group.size()) - 1) / 2;
  for (std::size_t i = 0; i < group.size(); ++i) {
    GameObject* car = group[i].get();
    if (!car) continue;
    car->SetActive(true);
    car->transform().setPosition(at + player.right() * ((static_cast<float>(i) - middle) * 4));
    // Only the yaw is copied, so the cars stand level even when the player's car is tilted or
    // rolled over.
    car->transform().setRotation(math::Quaternion::Euler(0, player.rotation().eulerAngles().y, 0));
    if (auto* body = car->GetComponent<physics::Rigidbody>()) {
      // A reused car may still be moving from its last chase, and without this it would carry that
      // speed away from its new place.
      body->setVelocity({});
      body->setAngularVelocity({});
    }
  }
}

void PoliceStarsManage::setTrafficCap(int cap) {
  if (_TrafficSpawner) _TrafficSpawner->maxActiveVehicles = cap;
}

void PoliceStarsManage::openFinePanel() { show(finePanel, true); }

// Nothing is owed while nobody is wanted: the dialog closes and no coins are taken.
void PoliceStarsManage::cancel() {
  if (starActiveNumber <= 0) {
    show(finePanel, false);
    return;
  }
  // Exactly 1000 coins is enough. With less, the stars stay and the panel remains open under the
  // notice.
  if (VL_API::GetCurrency() >= kFine) {
    hooks::WithHandler("showWaitInterstitial", [](Handler& h) { h.showWaitInterstitial(); });
    show(finePanel, false);
    // Released first, so the coin HUD is shown again in time to hear the payment.
    deactivatePoliceStars();
    VL_API::ConsumeCurrency(kFine);
  } else {
    show(notenoughCoins, true);
  }
  hooks::LogEvent("Fine_Is_Payed");
}

void PoliceStarsManage::watcvideoforfine() {
  show(finePanel, false);
  if (starActiveNumber <= 0) return;
  // The release is passed on as a callback and not called here, so the stars are still there when
  // this method returns.
  hooks::ShowRewarded(RewardUserDelegate(this, &PoliceStarsManage::deactivatePoliceStars));
}

// The calls a star scheduled and that have not come yet would bring police back after the fine,
// so the release takes them back; its own hiding of the second group stays.
void PoliceStarsManage::deactivatePoliceStars() {
  // The names must match the strings given to Invoke in escalate; a renamed call would no longer
  // be cancelled and its units would still arrive.
  CancelInvoke("Activateit");
  CancelInvoke("DuplicatePoliceCars");
  CancelInvoke("ActivateHeli");
  // Zero goes in first: starsDeactive then hides from icon 0 and deescalate takes its full
  // clean-up case.
  starActiveNumber = 0;
  starsDeactive();
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  if (vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr) {
    if (vehicle::Damage* damage = car->Damage()) damage->repairNow = true;
    if (auto* wear = car->GetComponent<ParticalsEmissionReduction>()) wear->OnRepaire();
    // Gives back grip and drag if a spike strip took them; on whole tyres Repair returns without a
    // change.
    if (auto* tyres = car->GetComponent<BurstTyres>()) tyres->Repair();
  }
  hooks::LogEvent("Fine_Is_Payed_By_Watch_Video");
}

// ---- PoliceCaller ----

void PoliceCaller::IsDead() {
  GameManager* level = engine::Find<GameManager>();
  engine::Component* layer = level ? level->uiElements._DialoguePopup.get() : nullptr;
  // The pop-up needs both its template and a layer to sit on. Lacking either, it is left out, and
  // the coins, points and stars below are still handed out.
  if (particle && layer) {
    GameObject* popUp = engine::Instantiate(*particle, &layer->transform());
    ui::StretchOverParent(*popUp);
    engine::Destroy(popUp, kPopUpSeconds);
  }
  if (gameManager* hub = engine::Find<gameManager>()) {
    hub->stuntLevelsCoins += kStuntCoins;
    hub->stuntLevelsPoints += kStuntPoints;
  }
  PoliceStarsManage* police = PoliceStarsManage::instance();
  if (!police) {
    engine::Debug::LogWarning("PoliceCaller: no police in this scene to call");
    return;
  }
  // Added before the call, because starsActive and escalate work from the new total.
  police->starActiveNumber += stars;
  police->starsActive();
}

// ---- ParticalsEmissionReduction ----

void ParticalsEmissionReduction::OnRepaire() {
  if (!Player) return;
  // smokeRate and hitLoss hand out these two values, so a repair changes what both report as well
  // as refilling the bar.
  hSliderValue = 0.1f;
  hSliderValue_1 = 0.01f;
  if (filler) filler->fillAmount = 1;
  for (math::Color* colour : smoke()) colour->a -= 1;
}

void ParticalsEmissionReduction::OnFillerComplete() {
  if (!Player) return;
  // The pointers lead into the emitters themselves, so this recolours the smoke in place.
  for (math::Color* colour : smoke()) *colour = {100, 100, 100, 1};
  if (gameManager* hub = engine::Find<gameManager>()) hub->levelFailed = true;
}

std::vector<math::Color*> ParticalsEmissionReduction::smoke() {
  // Holds at most three entries and skips empty slots, so a position in the result need not match
  // one in `ps`. The pointers are good only while their particle systems exist.
  std::vector<math::Color*> colours;
  for (std::size_t i = 0; i < std::min<std::size_t>(ps.size(), 3); ++i) {
    if (ps[i]) colours.push_back(&ps[i]->startColor);
  }
  return colours;
}
