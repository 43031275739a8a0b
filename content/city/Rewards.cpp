/*
 * Builds the rewarded pick-up near the player's start and the bonus panel it opens. RewardBonuses
 * places a trigger sphere with a coin above it; BonusOffer on the same object shows the panel when
 * the player enters and hides it on leaving. The panel is built once, hidden, and its buttons call
 * the reward components. The city's root, HUD and player must be set before this runs.
 */
#include "content/city/Rewards.h"

#include "content/Builders.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/store/Resources.h"
#include "rewards/RewardedBonuses.h"

using engine::GameObject;
using engine::Ref;

namespace content {
namespace {

// Shows the bonus panel while the player stands at the pick-up.
class BonusOffer : public engine::Component {
 public:
  Ref<GameObject> panel;

  void OnTriggerEnter(physics::Collider& other) override { show(other, true); }
  void OnTriggerExit(physics::Collider& other) override { show(other, false); }

 private:
  void show(const physics::Collider& other, bool shown) {
    // Colliders without the Player tag change nothing, so passing objects neither open the panel
    // nor close it on the player.
    if (panel && other.CompareTag("Player")) panel->SetActive(shown);
  }
};

// Made once and kept by name, like the car templates, so reloading the city adds none.
GameObject* CoinBurst() {
  if (auto* made = store::Resources::Load<GameObject>("CoinBurst")) return made;
  GameObject* burst = GameObject::CreateTemplate("CoinBurst");
  store::Resources::AddTemplate("CoinBurst", burst);
  return burst;
}

GameObject* BonusPanel(GameObject* hud) {
  GameObject* panel = Canvas("BonusPanel");
  Fill(panel)->modal = true;
  AddLabel(panel, "BonusTitle", "Watch a video for coins");
  // The button starts with an empty action because its real target, the GetReward component, sits
  // on the button itself and can only be added once the button exists. The listener follows on the
  // next line; the video button below is wired the same way.
  auto* coins = AddButton(panel, "WatchForCoins", "Free coins", [] {})
                    ->gameObject()
                    .AddComponent<GetReward>();
  coins->GetComponent<ui::Button>()->AddListener(Call(coins, &GetReward::GetRew));
  coins->parentObject = panel;
  coins->particle = CoinBurst();

  auto* video =
      AddButton(panel, "VideoBonus", "x2 Bonus", [] {})->gameObject().AddComponent<RewadVideo>();
  video->GetComponent<ui::Button>()->AddListener(Call(video, &RewadVideo::doubleRewardBtn));

  GameObject* guns = Node("GunsItem", panel);
  auto* unlock = guns->AddComponent<rewardVideo>();
  unlock->itemNum = 3;
  unlock->locked = Node("GunsLocked", guns);
  unlock->rewardFunction = [] { engine::Debug::Log("every gun unlocked"); };
  AddButton(guns, "UnlockGuns", "Unlock guns", Call(unlock, &rewardVideo::watchVideo));

  // The pause button would open a panel under this one.
  auto* overlay = panel->AddComponent<doubleCoinReward>();
  // Searches only the HUD's direct children; without one named Pause the list stays empty.
  for (int i = 0; i < hud->transform().childCount(); ++i) {
    GameObject& child = hud->transform().GetChild(i)->gameObject();
    if (child.name == "Pause") overlay->allObjects.emplace_back(&child);
  }
  panel->SetActive(false);
  return panel;
}

}  // namespace

void RewardBonuses(City& city) {
  GameObject* pickup = Node("BonusPickup", city.root);
  pickup->transform().setPosition({-6, 0, -13});
  auto* trigger = pickup->AddComponent<physics::SphereCollider>();
  // As a trigger it reports the player without blocking the way.
  trigger->setTrigger(true);
  trigger->setRadius(1.5f);
  pickup->AddComponent<RewardedCoins>();
  pickup->AddComponent<RotateItself>()->player = city.player;
  pickup->AddComponent<BonusOffer>()->panel = BonusPanel(city.hud);

  GameObject* coin = Node("BonusCoin", pickup);
  // Relative to the pick-up, so the coin hangs 1 m above the centre of the trigger, at {-6, 1,
  // -13}.
  coin->transform().setLocalPosition({0, 1, 0});
  coin->AddComponent<FloatingCoin>();
}

}  // namespace content
