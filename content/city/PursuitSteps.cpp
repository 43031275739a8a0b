/*
 * Backs the scenario steps for spike strips, burst tyres, the car's gun, the item in the player's
 * hand and the arrest. PursuitSteps ties each step word to a handler that finds its object in the
 * running scene, compares it with the step's words, and on a mismatch explains it in failure and
 * returns false. Steps whose state is one of two words also carry a check from oneOf, because
 * their handlers compare with just one of the two. Only waitUntilSpike lets the game run; the
 * others read the current state.
 */
#include <string>
#include <vector>

#include "content/city/Pursuit.h"
#include "platform/character/Weapons.h"
#include "platform/engine/Format.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"
#include "world/Weapons.h"

using engine::GameObject;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// A missing post and an object without a PoliceSpikeSpawner give the same message. On null,
// failure is already filled in for the caller.
PoliceSpikeSpawner* spikePost(const std::string& name, std::string& failure) {
  GameObject* post = GameObject::Find(name);
  auto* spawner = post ? post->GetComponent<PoliceSpikeSpawner>() : nullptr;
  if (!spawner) failure = "there is no spike post " + name;
  return spawner;
}

// Fills failure itself when it returns null, so the caller can stop at once.
vehicle::CarController* drivenCar(std::string& failure) {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (!car) failure = "the player drives no car";
  return car;
}

// A line check: word `at` is one of the two states.
steps::LineCheck oneOf(std::size_t at, std::string first, std::string second) {
  // The check outlives this call, so it holds copies of both words and the index. An empty result
  // means the line is accepted; oneOf(0, "yes", "no") given "maybe" answers "expected yes or no,
  // not maybe".
  return [=](const Args& a) -> std::string {
    if (a.text(at) == first || a.text(at) == second) return "";
    return "expected " + first + " or " + second + ", not " + a.text(at);
  };
}

bool expectSpike(Play&, const Args& a, std::string& failure) {
  PoliceSpikeSpawner* spawner = spikePost(a.text(0), failure);
  if (!spawner) return false;
  const bool shown = spawner->shownSpike() != nullptr;
  // Whatever is not "shown" counts as hidden here, which is why this step's row admits only those
  // two words.
  if (shown == (a.text(1) == "shown")) return true;
  failure = a.text(0) + (shown ? " has a strip on the road" : " has no strip on the road");
  return false;
}

bool waitUntilSpike(Play& play, const Args& a, std::string& failure) {
  PoliceSpikeSpawner* spawner = spikePost(a.text(0), failure);
  if (!spawner) return false;
  // A fresh strip, so its whole time on the road is still ahead.
  const engine::Ref<PoliceSpikeSpawner> kept = spawner;
  // Remembers the strip already lying there, if there is one, because its time is partly used up.
  // With no strip down, the first one laid ends the wait.
  const engine::Ref<GameObject> before = spawner->shownSpike();
  // The post is reached through a Ref because frames pass here and it may be destroyed meanwhile;
  // the condition then stays false and the step ends with the timeout message.
  if (play.runFrames(a.number(1), [&] {
        return kept && kept->shownSpike() && kept->shownSpike() != before.get();
      })) {
    return true;
  }
  failure = a.text(0) + " laid no strip within " + engine::FormatFixed(a.number(1), 1) + " s";
  return false;
}

bool expectTyres(Play&, const Args& a, std::string& failure) {
  vehicle::CarController* car = drivenCar(failure);
  if (!car) return false;
  const auto* tyres = car->GetComponent<BurstTyres>();
  // A car that has no BurstTyres component counts as intact.
  const bool burst = tyres && tyres->burst();
  if (burst == (a.text(0) == "burst")) return true;
  failure = std::string("the driven car's tyres are ") + (burst ? "burst" : "intact");
  return false;
}

bool expectShotHit(Play&, const Args& a, std::string& failure) {
  vehicle::CarController* car = drivenCar(failure);
  if (!car) return false;
  // The car must have both the gun component and a weapon in it, since the hit is read from the
  // weapon.
  auto* gun = car->GetComponent<CarShooterRev>();
  if (!gun || !gun->weapon) {
    failure = "the driven car has no loaded gun";
    return false;
  }
  const GameObject* hit = gun->weapon->lastHit();
  // A weapon with no recorded hit reads as "nothing", so a scenario can expect a miss by that
  // word. The shot count in the message helps tell a miss from a gun that never fired.
  const std::string name = hit ? hit->name : "nothing";
  if (name == a.text(0)) return true;
  failure = "the last shot hit " + name + " (" + std::to_string(gun->weapon->shotsFired()) +
            " shots from the " + gun->weapon->gameObject().name + "), expected " + a.text(0);
  return false;
}

bool expectInHand(Play&, const Args& a, std::string& failure) {
  GameObject* player = GameObject::Find("Player");
  auto* items = player ? player->GetComponent<character::ItemManager>() : nullptr;
  if (!items) {
    failure = "the walking player carries no items";
    return false;
  }
  // Only slot 0 is checked. An empty slot reads as "nothing", which a scenario can also ask for.
  const character::ItemDefinition* held = items->currentItem(0);
  const std::string name = held ? held->name : "nothing";
  if (name == a.text(0)) return true;
  failure = "the player holds " + name + ", expected " + a.text(0);
  return false;
}

bool expectArrested(Play&, const Args& a, std::string& failure) {
  PoliceStarsManage* police = PoliceStarsManage::instance();
  // Pursuit adds the arrest to the police manager's own object, so it is looked up there. A scene
  // without police and one without an arrest fail alike.
  auto* arrest = police ? police->GetComponent<PoliceArrest>() : nullptr;
  if (!arrest) {
    failure = "this scene has no arrest";
    return false;
  }
  if (arrest->arrested() == (a.text(0) == "yes")) return true;
  failure = arrest->arrested() ? "the player was arrested" : "the player was not arrested";
  return false;
}

}  // namespace

// The last entry of some rows checks the state word by its argument index: 1 for expect-spike,
// where the post's name comes first, and 0 for the others. Rows that take free names have no such
// check.
std::vector<steps::Step> PursuitSteps() {
  return {
      {"expect-spike",
       {{"POST", Kind::Text}, {"STATE", Kind::Text}},
       "the named spike post has a strip on the road (shown) or none (hidden)",
       expectSpike,
       oneOf(1, "shown", "hidden")},
      {"wait-until-spike",
       {{"POST", Kind::Text}, {"TIMEOUT", Kind::Seconds}},
       "wait until the named spike post lays a fresh strip (one that has all its time ahead)",
       waitUntilSpike},
      {"expect-tyres",
       {{"STATE", Kind::Text}},
       "the driven car's tyres are burst or intact",
       expectTyres,
       oneOf(0, "burst", "intact")},
      {"expect-shot-hit",
       {{"TARGET", Kind::Text}},
       "the driven car's gun last hit the named object (or nothing)",
       expectShotHit},
      {"expect-in-hand",
       {{"ITEM", Kind::Text}},
       "the walking player holds the named gun (or nothing)",
       expectInHand},
      {"expect-arrested",
       {{"YESNO", Kind::Text}},
       "the police have (yes) or have not (no) caught the player",
       expectArrested,
       oneOf(0, "yes", "no")},
  };
}

}  // namespace content
