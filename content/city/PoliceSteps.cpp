/*
 * Backs the scenario steps for the wanted level, pursuit cars, traffic cap, wear bar, character
 * deaths, pop-ups and helicopter. PoliceSteps ties each step word and its argument kinds to a
 * handler, which looks its objects up in the running scene on every call and keeps no state
 * between steps. A handler returns true when the scene matches, or writes the reason into failure
 * and returns false. Most handlers only read; kill changes a character, and waitUntilPopUp lets
 * the game run on while it watches.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/city/Police.h"
#include "gameplay/GameControllers.h"
#include "platform/character/Character.h"
#include "platform/engine/Format.h"
#include "platform/engine/Registry.h"
#include "platform/traffic/Traffic.h"
#include "platform/ui/UI.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"
#include "world/PoliceStars.h"
#include "world/PursuitUnits.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// On null the failure text is already set, so a caller only has to return false.
PoliceStarsManage* police(std::string& failure) {
  PoliceStarsManage* found = PoliceStarsManage::instance();
  if (!found) failure = "this scene has no police";
  return found;
}

// Height is dropped from both points before measuring, so a helicopter 30 m straight above its
// target is at distance 0.
float flatDistance(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

bool expectStars(Play&, const Args& a, std::string& failure) {
  PoliceStarsManage* p = police(failure);
  if (!p) return false;
  int lit = 0;
  // An icon counts as lit only if its parents are active too, so stars switched on under a hidden
  // HUD node add nothing. Destroyed icons are skipped.
  for (const Ref<GameObject>& star : p->stars) lit += star && star->activeInHierarchy() ? 1 : 0;
  const auto level = static_cast<int>(a.integer(0));
  // Only the icon count is capped; the level itself is compared uncapped. With five icons, LEVEL 7
  // needs starActiveNumber 7 and five lit stars, while LEVEL 2 needs 2 and two.
  const int icons = std::min(level, PoliceStarsManage::kIcons);
  if (p->starActiveNumber == level && lit == icons) return true;
  failure = "the wanted level is " + std::to_string(p->starActiveNumber) + " with " +
            std::to_string(lit) + " stars shown, expected " + std::to_string(level) + " with " +
            std::to_string(icons);
  return false;
}

// The shown pursuit cars of both groups, each at most METRES from what the police chase.
bool expectPoliceCars(Play&, const Args& a, std::string& failure) {
  PoliceStarsManage* p = police(failure);
  if (!p) return false;
  int shown = 0;
  for (const auto* group : {&p->policeCarPrefabs, &p->policeCarPrefabs_1}) {
    for (const Ref<GameObject>& car : *group) {
      // Cars still waiting hidden in the yard, or destroyed, are neither counted nor measured.
      if (!car || !car->activeInHierarchy()) continue;
      ++shown;
      // Without WITHIN, or with no player to measure from, a car is only counted.
      if (!a.has(1) || !p->playerTransform) continue;
      const float d =
          flatDistance(car->transform().position(), p->playerTransform->transform().position());
      // One car too far away fails the step at once, before the count is compared, so the message
      // names that car even when the number shown is also wrong.
      if (d > a.number(1)) {
        failure = car->name + " is " + steps::Show(d) + " m from the player, expected at most " +
                  steps::Show(a.number(1));
        return false;
      }
    }
  }
  if (shown == a.integer(0)) return true;
  failure = std::to_string(shown) + " police cars are shown, expected " + a.text(0);
  return false;
}

bool expectTrafficCap(Play&, const Args& a, std::string& failure) {
  auto* spawner = engine::Find<traffic::TrafficSpawner>();
  if (!spawner) {
    failure = "this scene has no traffic spawner";
    return false;
  }
  // Compares the spawner's limit for an exact match; the number of cars driving at the moment
  // plays no part.
  if (spawner->maxActiveVehicles == a.integer(0)) return true;
  failure = "the traffic cap is " + std::to_string(spawner->maxActiveVehicles) + ", expected " +
            a.text(0);
  return false;
}

bool expectWear(Play&, const Args& a, std::string& failure) {
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  // The car comes from the scene registry's active player vehicle, so the step fails when none is
  // registered.
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  auto* wear = car ? car->GetComponent<ParticalsEmissionReduction>() : nullptr;
  if (!wear || !wear->filler) {
    failure = "the player drives no car with a wear bar";
    return false;
  }
  // WearBars gives every car it equips the same HUD bar, so this reads what the player sees rather
  // than a value stored per car.
  const float fill = wear->filler->fillAmount;
  // MAX falls back to MIN, so one argument asks for that value and two ask for a range. With 0.5
  // and 0.75 a fill of 0.6 passes; with 0.5 alone it fails. The tolerance widens both ends to
  // absorb float rounding.
  const double least = a.number(0), most = a.number(1, least);
  if (fill >= least - steps::kTolerance && fill <= most + steps::kTolerance) return true;
  failure = "the wear bar is " + engine::FormatFixed(fill, 2) + ", expected " +
            engine::FormatFixed(least, 2) + (a.has(1) ? " to " + engine::FormatFixed(most, 2) : "");
  return false;
}

bool kill(Play&, const Args& a, std::string& failure) {
  GameObject* who = GameObject::Find(a.text(0));
  auto* health = who ? who->GetComponent<character::Health>() : nullptr;
  if (!health) {
    failure = "there is no shown character " + a.text(0) + " that can die";
    return false;
  }
  // Goes through Health so that whatever is hooked to onDeath can respond; for a witness that is
  // PoliceCaller::IsDead. The step passes once the call is made, and expect-dead is the one that
  // checks the result.
  health->Kill();
  return true;
}

bool expectDead(Play&, const Args& a, std::string& failure) {
  GameObject* who = GameObject::Find(a.text(0));
  auto* health = who ? who->GetComponent<character::Health>() : nullptr;
  // A missing character and a living one both fail, and the message tells them apart.
  if (health && health->dead()) return true;
  failure = a.text(0) + (health ? " is alive" : " is no shown character that can die");
  return false;
}

// The first shown pop-up on the dialogue layer; `stretched` says whether it covers the layer.
GameObject* dialoguePopUp(bool& stretched) {
  GameManager* level = engine::Find<GameManager>();
  engine::Component* layer = level ? level->uiElements._DialoguePopup.get() : nullptr;
  if (!layer) return nullptr;
  const auto* outer = layer->GetComponent<ui::Rect>();
  for (int i = 0; i < layer->transform().childCount(); ++i) {
    GameObject& child = layer->transform().GetChild(i)->gameObject();
    // Only the first active child is judged; later ones are never looked at, even if they would
    // cover the layer.
    if (!child.activeInHierarchy()) continue;
    const auto* inner = child.GetComponent<ui::Rect>();
    // Covering means the same size as the layer and no offset from it. A pop-up or layer without a
    // Rect counts as not covering.
    stretched = outer && inner && inner->size == outer->size &&
                child.transform().localPosition() == Vector3::zero();
    return &child;
  }
  return nullptr;
}

bool waitUntilPopUp(Play& play, const Args& a, std::string& failure) {
  const double timeout = a.number(0);
  GameObject* popUp = nullptr;
  bool stretched = false;
  // The condition stores the pop-up and its stretched flag as it tests, so both describe the
  // moment the wait ended. The first pop-up to appear decides the step: if it does not cover the
  // layer, the step fails without waiting for another.
  if (play.runFrames(timeout, [&] { return (popUp = dialoguePopUp(stretched)) != nullptr; })) {
    if (stretched) return true;
    failure = popUp->name + " is shown but does not cover the dialogue layer";
    return false;
  }
  failure =
      "no pop-up was shown on the dialogue layer within " + engine::FormatFixed(timeout, 1) + " s";
  return false;
}

bool expectHelicopter(Play&, const Args& a, std::string& failure) {
  PoliceStarsManage* p = police(failure);
  if (!p) return false;
  HeliChase* heli = p->policeHelicopter.get();
  const bool shown = heli && heli->gameObject().activeInHierarchy();
  // Only the word "hidden" takes this branch; other words fall through to the chasing check. A
  // police manager with no helicopter counts as hidden.
  if (a.text(0) == "hidden") {
    if (!shown) return true;
    failure = "the helicopter is shown";
    return false;
  }
  // Being visible is not enough: without a ChaseTarget there is nothing to measure the distance
  // to.
  if (!shown || !heli->ChaseTarget) {
    failure = "the helicopter is not shown chasing anything";
    return false;
  }
  const float d =
      flatDistance(heli->transform().position(), heli->ChaseTarget->transform().position());
  // The distance is level, so flying height does not count, and exactly WITHIN metres still
  // passes.
  if (d <= a.number(1, 6)) return true;
  failure = "the helicopter is " + steps::Show(d) + " m from its target";
  return false;
}

}  // namespace

// The order of the arguments in each row is the order of the indexes its handler reads. A trailing
// true marks an argument that may be left out, which the handler covers with has() or a default.
std::vector<steps::Step> PoliceSteps() {
  return {
      {"expect-stars",
       {{"LEVEL", Kind::Integer}},
       "the wanted level is LEVEL, with that many star icons shown (at most 5)",
       expectStars},
      {"expect-police-cars",
       {{"COUNT", Kind::Integer}, {"WITHIN", Kind::Number, true}},
       "COUNT pursuit cars are shown (each at most WITHIN metres from the player)",
       expectPoliceCars},
      {"expect-traffic-cap",
       {{"CARS", Kind::Integer}},
       "the traffic spawner lets at most CARS traffic cars drive",
       expectTrafficCap},
      {"expect-wear",
       {{"MIN", Kind::Number}, {"MAX", Kind::Number, true}},
       "the driven car's wear bar is filled MIN (0 to 1; between MIN and MAX)",
       expectWear},
      {"kill", {{"CHARACTER", Kind::Text}}, "the named character dies, as if run over", kill},
      {"expect-dead", {{"CHARACTER", Kind::Text}}, "the named character is dead", expectDead},
      {"wait-until-popup",
       {{"TIMEOUT", Kind::Seconds}},
       "run until a pop-up is shown over the whole dialogue layer, at most TIMEOUT",
       waitUntilPopUp},
      {"expect-helicopter",
       {{"STATE", Kind::Text}, {"WITHIN", Kind::Number, true}},
       "the police helicopter is hidden, or chasing: shown within WITHIN m (default 6) of its "
       "target",
       expectHelicopter},
  };
}

}  // namespace content
