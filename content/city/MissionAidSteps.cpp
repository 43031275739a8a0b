/*
 * Scenario steps that check the aids around missions, and two that press and lift a pointer on a
 * named object. Each handler finds its target in the live scene when it runs, compares the state
 * with the step's arguments, and either reports success or writes what it found into the failure
 * text. The on/off and down/up words have separate checks, onOrOff and downOrUp, attached to their
 * steps in the table, because the handlers themselves tell only one of the two words apart.
 */
#include "content/city/MissionAidSteps.h"

#include <string>

#include "gameplay/CarAids.h"
#include "missions/MissionObjects.h"
#include "platform/engine/Registry.h"
#include "platform/ui/Pointer.h"
#include "platform/vehicle/SceneRegistry.h"

using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// Fills the failure itself when it returns null, so a caller only has to return false.
vehicle::CarController* playerCar(std::string& failure) {
  vehicle::SceneManager* vehicles = vehicle::SceneManager::Instance();
  vehicle::CarController* car = vehicles ? vehicles->activePlayerVehicle.get() : nullptr;
  if (!car) failure = "the player drives no car";
  return car;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// The trim and the handling agree, or the step says which is wrong.
bool expectDriftTrim(Play& play, const Args& a, std::string& failure) {
  vehicle::CarController* car = playerCar(failure);
  if (!car) return false;
  auto* trim = car->GetComponent<DriftModeValues>();
  if (!trim) {
    failure = car->gameObject().name + " has no drift trim";
    return false;
  }
  const bool want = a.text(0) == "on";
  // Two separate readings must both match: "on" needs the trim applied and behaviour 1, "off"
  // needs it not applied and any other behaviour. A car with the trim applied but behaviour 0
  // therefore fails either way.
  if (trim->driftApplied() == want && (car->behavior() == 1) == want) {
    play.say(std::string("drift trim ") + onOff(want));
    return true;
  }
  failure = std::string("the drift trim is ") + onOff(trim->driftApplied()) + " with behaviour " +
            std::to_string(car->behavior()) + ", expected " + a.text(0);
  return false;
}

// Takes the common base type because the followed references differ in type. The cast gives null
// for a null pointer or for an object that is no component, and both read as "nothing".
std::string nameOf(const engine::Object* object) {
  const auto* component = dynamic_cast<const engine::Component*>(object);
  return component ? component->gameObject().name : "nothing";
}

// The HUD navigation, the minimap and the traffic spawner all follow one camera and player.
bool expectMapView(Play& play, const Args& a, std::string& failure) {
  auto* navigation = engine::Find<render::HudNavigationSystem>();
  auto* minimap = engine::Find<render::MinimapController>();
  auto* traffic = engine::Find<traffic::TrafficSpawner>();
  if (!navigation || !minimap || !traffic) {
    failure = "the scene lacks the HUD navigation, the minimap or the traffic spawner";
    return false;
  }
  const std::string& camera = a.text(0);
  const std::string& player = a.text(1);
  const engine::GameObject* followed = navigation->PlayerController.get();
  // The spawner follows a camera by being its child, so its parent is checked as well as its
  // camera reference.
  const engine::GameObject* rides =
      traffic->transform().parent() ? &traffic->transform().parent()->gameObject() : nullptr;
  const std::string seen[] = {nameOf(navigation->PlayerCamera.get()),
                              followed ? followed->name : "nothing", nameOf(minimap->player.get()),
                              nameOf(traffic->mainCamera.get()), rides ? rides->name : "nothing"};
  // The three arrays run in parallel, so a new check needs an entry in each and a higher loop
  // bound. For camera Cam and player Car the wanted names are Cam, Car, Car, Cam, Cam.
  const std::string wanted[] = {camera, player, player, camera, camera};
  const char* what[] = {"the HUD's camera", "the HUD's player", "the minimap's player",
                        "the traffic camera", "the traffic spawner's parent"};
  // Stops at the first mismatch, so a failure names one follower even when several are wrong.
  for (int i = 0; i < 5; ++i) {
    if (seen[i] == wanted[i]) continue;
    failure = std::string(what[i]) + " is " + seen[i] + ", expected " + wanted[i];
    return false;
  }
  play.say("the map follows " + player + " through " + camera);
  return true;
}

engine::GameObject* shown(const std::string& name, std::string& failure) {
  engine::GameObject* object = engine::GameObject::Find(name);
  if (!object) failure = "there is no shown object " + name;
  return object;
}

// One factory serves both pointer steps; the flag is captured when the table is built and picks
// the argument layout and the event sent.
steps::Action pointer(bool down) {
  return [down](Play& play, const Args& a, std::string& failure) {
    engine::GameObject* target = shown(a.text(0), failure);
    if (!target) return false;
    // Only pointer-down has an ID before the coordinates. Its arguments OBJECT ID X Y put X at 2,
    // while OBJECT X Y of pointer-up puts X at 1 and the event carries pointer 0.
    std::size_t at = down ? 2 : 1;
    ui::PointerEventData event{
        down ? static_cast<int>(a.integer(1)) : 0,
        {static_cast<float>(a.number(at)), static_cast<float>(a.number(at + 1))}};
    // A false result means the object did not take the event, which fails the step instead of
    // passing unnoticed.
    if (!(down ? ui::PointerDown(*target, event) : ui::PointerUp(*target, event))) {
      failure = a.text(0) + " takes no pointer";
      return false;
    }
    play.observe();
    return true;
  };
}

bool expectTouchArea(Play& play, const Args& a, std::string& failure) {
  engine::GameObject* target = shown(a.text(0), failure);
  if (!target) return false;
  auto* area = target->GetComponent<PointerNode>();
  if (!area) {
    failure = a.text(0) + " is no touch area";
    return false;
  }
  const bool down = a.text(1) == "down";
  // Without the optional ID any pointer is accepted; with it, the area's current pointer must be
  // that very one, for "up" as well as "down".
  const bool idMatches = !a.has(2) || area->currentPointerID == a.integer(2);
  if (area->isPressed == down && idMatches) {
    play.say(a.text(0) + " is " + a.text(1) + " under pointer " +
             std::to_string(area->currentPointerID));
    return true;
  }
  failure = a.text(0) + " is " + (area->isPressed ? "down" : "up") + " under pointer " +
            std::to_string(area->currentPointerID) + ", expected " + a.text(1) +
            (a.has(2) ? " under " + a.text(2) : "");
  return false;
}

bool expectHazardHits(Play& play, const Args& a, std::string& failure) {
  engine::GameObject* target = shown(a.text(0), failure);
  if (!target) return false;
  auto* hazard = target->GetComponent<OnTrigerWithPlayer>();
  if (!hazard) {
    failure = a.text(0) + " is no hazard";
    return false;
  }
  // The count must be exact, so more hits than COUNT fail just as fewer do.
  if (hazard->hits() == a.integer(1)) {
    play.say(a.text(0) + " hit " + std::to_string(hazard->hits()) + " times");
    return true;
  }
  failure =
      a.text(0) + " was hit " + std::to_string(hazard->hits()) + " times, expected " + a.text(1);
  return false;
}

// Returns the complaint about a wrong word. It matters because expectDriftTrim treats every word
// but "on" as off, so a mistyped "On" would otherwise check for the opposite state.
std::string onOrOff(const Args& a) {
  return a.text(0) == "on" || a.text(0) == "off" ? "" : "expected on or off, not " + a.text(0);
}

// The word is argument 1 here, after the object name. expectTouchArea reads every word but "down"
// as up.
std::string downOrUp(const Args& a) {
  return a.text(1) == "down" || a.text(1) == "up" ? "" : "expected down or up, not " + a.text(1);
}

}  // namespace

// The fifth entry, where a step has one, is its argument check. Handlers read arguments by
// position, so the order within each list must stay in line with them.
std::vector<steps::Step> MissionAidSteps() {
  constexpr bool optional = true;
  return {
      {"expect-drift-trim",
       {{"on|off", Kind::Text}},
       "whether the player's car runs its drift tuning with drift handling",
       expectDriftTrim,
       onOrOff},
      {"expect-map-view",
       {{"CAMERA", Kind::Text}, {"PLAYER", Kind::Text}},
       "the HUD navigation, minimap and traffic spawner follow that camera and player",
       expectMapView},
      {"pointer-down",
       {{"OBJECT", Kind::Text}, {"ID", Kind::Integer}, {"X", Kind::Number}, {"Y", Kind::Number}},
       "press pointer ID on the object at that screen position",
       pointer(true)},
      {"pointer-up",
       {{"OBJECT", Kind::Text}, {"X", Kind::Number}, {"Y", Kind::Number}},
       "lift the pointer off the object at that screen position",
       pointer(false)},
      {"expect-touch-area",
       {{"OBJECT", Kind::Text}, {"down|up", Kind::Text}, {"ID", Kind::Integer, optional}},
       "whether the touch area is pressed (and by which pointer)",
       expectTouchArea,
       downOrUp},
      {"expect-hazard-hits",
       {{"OBJECT", Kind::Text}, {"COUNT", Kind::Integer}},
       "how often the player has run into the road hazard",
       expectHazardHits},
  };
}

}  // namespace content
