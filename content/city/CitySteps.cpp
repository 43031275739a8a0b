/*
 * Scenario steps that move the walking character by writing its input, and that measure how far
 * apart scene objects are. The movement steps set `input->move`, let Play run frames, then clear
 * the input so the character does not carry on into the next step. Objects are held in Ref across
 * those frames and tested again afterwards, because they may be destroyed while the frames run.
 */
#include "content/city/CitySteps.h"

#include "content/steps/Steps.h"
#include "platform/character/Character.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Format.h"

using engine::GameObject;
using engine::Ref;
using math::Vector3;
using steps::Args;
using steps::Kind;
using steps::Play;

namespace content {
namespace {

// A character without an input counts as missing, so callers can write to `input` straight after a
// non-null result.
character::WalkingCharacter* walker(std::string& failure) {
  auto* found = engine::Find<character::WalkingCharacter>();
  if (found && found->input) return found;
  failure = "there is no walking character";
  return nullptr;
}

bool walk(Play& play, const Args& a, std::string& failure) {
  Ref<character::WalkingCharacter> who = walker(failure);
  if (!who) return false;
  play.say("walk for " + a.text(0) + " s");
  who->input->move = {0, 1};
  play.runFrames(a.number(0));
  if (who && who->input) who->input->move = {};
  return true;
}

// Height is dropped before measuring: objects 3 m, 5 m up and 4 m apart on x, y and z give 5 m.
float horizontalDistance(const GameObject& a, const GameObject& b) {
  Vector3 delta = b.transform().position() - a.transform().position();
  delta.y = 0;
  return delta.magnitude();
}

bool walkTo(Play& play, const Args& a, std::string& failure) {
  Ref<character::WalkingCharacter> who = walker(failure);
  if (!who) return false;
  Ref<GameObject> goal = GameObject::Find(a.text(0));
  if (!goal) {
    failure = "there is no shown object " + a.text(0);
    return false;
  }
  const double within = a.number(1, 3);
  play.say("walk to " + a.text(0));
  // Steers as well as tests: each call points the input at the goal afresh. It also returns true
  // when either object has gone, to end the run early; the check after the run tells that from
  // arrival.
  auto arrived = [&] {
    if (!who || !goal) return true;
    Vector3 delta = goal->transform().position() - who->transform().position();
    delta.y = 0;
    if (delta.magnitude() <= within) return true;
    // The input is relative to the follow camera's heading.
    float yaw = who->view ? who->view->transform().eulerAngles().y : 0;
    // Turning by minus the yaw brings the world direction into the camera's frame. With the camera
    // at yaw 90 and the goal due east (+x), `local` is (0, 0, 1) and the move is {0, 1}, straight
    // ahead.
    Vector3 local = math::Quaternion::Euler(0, -yaw, 0) * delta.normalized();
    who->input->move = {local.x, local.z};
    return false;
  };
  const bool reached = play.runFrames(60, arrived);
  if (who && who->input) who->input->move = {};
  if (reached && who && goal) return true;
  failure =
      "the character did not reach " + a.text(0) + " within 60 s" +
      (who && goal
           ? "; it is " + engine::FormatFixed(horizontalDistance(who->gameObject(), *goal), 1) +
                 " m away"
           : "");
  return false;
}

bool expectNear(Play&, const Args& a, std::string& failure) {
  GameObject* first = GameObject::Find(a.text(0));
  GameObject* second = GameObject::Find(a.text(1));
  if (!first || !second) {
    // If both objects are missing, the first one is named.
    failure = "there is no shown object " + (first ? a.text(1) : a.text(0));
    return false;
  }
  // Height counts here, unlike in walk-to: 3 m along and 4 m up is 5 m.
  const float d = (second->transform().position() - first->transform().position()).magnitude();
  if (d <= a.number(2)) return true;
  failure = a.text(0) + " is " + engine::FormatFixed(d, 1) + " m from " + a.text(1) +
            ", expected within " + a.text(2) + " m";
  return false;
}

}  // namespace

void RegisterCitySteps() {
  constexpr bool optional = true;
  steps::Register({
      {"walk", {{"SECONDS", Kind::Seconds}}, "walk the character straight ahead that long", walk},
      {"walk-to",
       {{"OBJECT", Kind::Text}, {"WITHIN", Kind::Number, optional}},
       "walk the character until it is that close (default 3 m), at most 60 s",
       walkTo},
      {"expect-near",
       {{"A", Kind::Text}, {"B", Kind::Text}, {"METRES", Kind::Number}},
       "two shown objects are at most that far apart",
       expectNear},
  });
}

}  // namespace content
