/*
 * Scenario steps that check car delivery, the special-car offer and which car is being driven.
 * They only read state, from the spawner, the offer panel's component and the player's car
 * detection, and change nothing in the scene. Each function compares that state with the step's
 * arguments and, on a mismatch, reports both what it found and what was expected.
 */
#include <cmath>
#include <string>
#include <vector>

#include "content/city/CarDelivery.h"
#include "platform/engine/Registry.h"
#include "vehicles/CarDelivery.h"
#include "vehicles/CarSwitching.h"

using engine::GameObject;
using math::Vector3;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// The car dropped last: its name, how far ahead of the player it stands and how far to the side,
// and that it faces the world's forward axis.
bool expectDeliveredCar(Play&, const Args& a, std::string& failure) {
  NewCarSpawnerManager* spawner = NewCarSpawnerManager::Instance();
  GameObject* car = spawner ? spawner->deliveredCar.get() : nullptr;
  // The spawner is kept across scenes, so its existence alone does not mean there is a car or a
  // player here.
  if (!car || !spawner->myPlayer) {
    failure = "no car has been delivered in this scene";
    return false;
  }
  if (car->name != a.text(0)) {
    failure = "the car delivered last is " + car->name + ", expected " + a.text(0);
    return false;
  }
  const engine::Transform& player = spawner->myPlayer->transform();
  Vector3 forward = player.forward();
  // Flattened to the ground and brought back to length 1, so that a tilted player does not shorten
  // the distances measured along it.
  forward = Vector3{forward.x, 0, forward.z}.normalized();
  const Vector3 offset = car->transform().position() - player.position();
  // Height is ignored. With forward (0, 0, 1) and an offset of (1, 0, 6) the car is 6 ahead and 1
  // aside; a car behind the player gives a negative value.
  const float ahead = offset.x * forward.x + offset.z * forward.z;
  const float aside = std::fabs(offset.x * forward.z - offset.z * forward.x);
  const double within = a.number(2, 1.5);
  // Each direction has its own limit, and a difference of exactly WITHIN still passes. With AHEAD
  // 6 and the default, 4.5 to 7.5 ahead and up to 1.5 aside is accepted.
  if (std::fabs(ahead - a.number(1)) > within || aside > within) {
    failure = car->name + " stands " + steps::Show(ahead) + " m ahead and " + steps::Show(aside) +
              " m aside of the player, expected " + steps::Show(a.number(1)) + " m ahead";
    return false;
  }
  const float yaw = car->transform().eulerAngles().y;
  // Measures the turn from 0 the shorter way round: 357 degrees counts as 3 and passes, 180 fails.
  if (std::min(yaw, 360 - yaw) > 5) {
    failure = car->name + " faces " + steps::Show(yaw) + " degrees, not the world's forward axis";
    return false;
  }
  return true;
}

bool expectOffer(Play&, const Args& a, std::string& failure) {
  // The offer sits on a panel that may be closed, so disabled objects are searched too.
  auto* offer = engine::FindIncludingDisabled<LuxyCars>();
  if (!offer) {
    failure = "this scene has no special-car offer";
    return false;
  }
  // Both positions must match; they advance as separate counts, one for the showcase and one for
  // the spawner's special cars.
  if (offer->offered() == a.integer(0) && offer->nextSpecial() == a.integer(1)) return true;
  failure = "the offer is at showcase car " + std::to_string(offer->offered()) +
            " and special car " + std::to_string(offer->nextSpecial()) + ", expected " + a.text(0) +
            " and " + a.text(1);
  return false;
}

// The car the player drives now, by name: an exchange swaps it without getting out.
bool expectDriving(Play&, const Args& a, std::string& failure) {
  auto* detection = engine::FindIncludingDisabled<controllerDetection>();  // hidden while driving
  // The same reference the offer takes as the car to exchange; when it is empty the message says
  // no car.
  GameObject* car = detection ? detection->obj1.get() : nullptr;
  if (car && car->name == a.text(0)) return true;
  failure =
      "the player drives " + (car ? car->name : std::string("no car")) + ", expected " + a.text(0);
  return false;
}

}  // namespace

// WITHIN may be left out, and expectDeliveredCar then uses 1.5; keep that number and the one in
// the help text equal.
std::vector<steps::Step> CarDeliverySteps() {
  return {
      {"expect-delivered-car",
       {{"NAME", Kind::Text}, {"AHEAD", Kind::Number}, {"WITHIN", Kind::Number, true}},
       "the car delivered last is NAME, AHEAD metres in front of the player (give or take WITHIN, "
       "default 1.5), facing the world's forward axis",
       expectDeliveredCar},
      {"expect-offer",
       {{"SHOWCASE", Kind::Integer}, {"SPECIAL", Kind::Integer}},
       "the special-car offer shows showcase car SHOWCASE next and drops spawner car SPECIAL next",
       expectOffer},
      {"expect-driving",
       {{"NAME", Kind::Text}},
       "the player drives the car named NAME",
       expectDriving},
  };
}

}  // namespace content
