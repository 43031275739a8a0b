/*
 * Builds the main menu's two reward features and joins their buttons, labels and panels to
 * RewardTimer and FortuneWheel. Calendar makes one card per day and a second canvas for the result
 * of a claim; Wheel fills the given panel with the disc, lights, cooldown and video offer. The
 * logic components find their parts through the fields set here, so each field must be filled
 * before the player can open the panel. BuildRewardMenus runs both, then pays out a spin that was
 * cut short.
 */
#include "content/menus/Rewards.h"

#include <string>

#include "content/Builders.h"
#include "platform/store/Resources.h"
#include "rewards/FortuneWheel.h"
#include "rewards/RewardTimer.h"
#include "rewards/TimerForSpin.h"

using engine::GameObject;
using engine::Ref;

namespace content {
namespace {

// Runs a call each time its panel is shown.
class OnShown : public engine::Component {
 public:
  // May still be empty when OnEnable runs, as it is assigned only after AddComponent returns.
  // Calling an empty std::function throws, hence the test.
  std::function<void()> call;
  void OnEnable() override {
    if (call) call();
  }
};

void Calendar(GameObject* menuRoot) {
  GameObject* holder = Node("DailyRewards", menuRoot);
  auto* timer = holder->AddComponent<RewardTimer>();
  AddButton(menuRoot, "DailyReward", Call(timer, &RewardTimer::come));

  GameObject* panel = Canvas("DailyRewardPanel");
  Fill(panel)->modal = true;
  timer->rewardPanel = panel;
  for (int n = 0; n < RewardTimer::kDays; ++n) {
    std::string day = std::to_string(n);
    // Cards are 250 apart and 230 wide, which leaves gaps of 20. Day 0 sits at (0 - 3) * 250 =
    // -750, day 3 in the middle and day 6 at 750. The 3 centres seven cards, so it has to change
    // along with kDays.
    GameObject* slot = Node("Day" + day, panel);
    // Seven cards in a row, the claim button under the card of the day that is due.
    Place(slot, Anchor::Centre, {static_cast<float>(n - 3) * 250, 60}, {230, 320})->background =
        kCardColour;
    // Days count from 0, so day 0 reads 100 and day 6 reads 700. This is only the text on the
    // card; the claim below passes the day's number and no amount.
    Place(AddLabel(slot, "DayPrize" + day, std::to_string(100 * (n + 1))), Anchor::Centre, {0, 0},
          {210, 120});
    // `n` is captured by value, so each button claims its own day and not the loop's last value.
    timer->ClaimBtns[n] = &AddButton(slot, "ClaimDay" + day, [timer = Ref(timer), n] {
                             if (!timer) return;
                             timer->claimBtnSound();
                             timer->ClaimReward(n);
                           })->gameObject();
    Place(timer->ClaimBtns[n].get(), Anchor::Bottom, {0, -120}, {210, 90});
    timer->ClaimBtns[n]->GetComponent<ui::Button>()->caption = "Claim";
    // Built hidden, like the claimed mark below; the timer holds both and can show them by day.
    timer->ClaimBtns[n]->SetActive(false);
    timer->readyReward[n] = Node("ReadyDay" + day, slot);
    timer->Claimed[n] = Node("ClaimedDay" + day, slot);
    timer->Claimed[n]->SetActive(false);
  }
  timer->timeText = AddLabel(panel, "RewardTime", "");
  Place(timer->timeText.get(), Anchor::Top, {0, -60}, {900, 90});
  ui::Button* close = AddButton(panel, "CloseRewards", [timer = Ref(timer)] {
    if (!timer) return;
    timer->Exitbtnsound();
    timer->back();
  });
  Place(close, Anchor::TopRight, {-40, -40}, {200, 90});
  close->caption = "Close";

  GameObject* congrats = Canvas("RewardResult");
  Fill(congrats)->modal = true;
  timer->congratesPanel = congrats;
  GameObject* choice = Node("DoubleChoice", congrats);
  timer->befor2x = AddLabel(choice, "Before2x", "");
  timer->after2x = AddLabel(choice, "After2x", "");
  AddButton(choice, "DoubleDay", "x2", Call(timer, &RewardTimer::DoubleReward));
  AddButton(choice, "NoThanks", "No thanks", Call(timer, &RewardTimer::NotWantDoubleReward));
  // The amounts are read as the choice shows, a second after the claim has set them.
  choice->AddComponent<OnShown>()->call = Call(timer, &RewardTimer::CallitOnEnable);
  // The choice and the doubled total are switched off themselves, not just along with the canvas,
  // so showing RewardResult brings up neither until it is switched on in its own right.
  choice->SetActive(false);
  GameObject* doubled = Node("Doubled", congrats);
  timer->grandTotal = AddLabel(doubled, "GrandTotal", "");
  doubled->SetActive(false);
  congrats->SetActive(false);
  panel->SetActive(false);
}

void Wheel(GameObject* wheelPanel) {
  // The configuration comes first, so the wheel finds it as the panel opens.
  auto* config = wheelPanel->AddComponent<FortuneWheelConfig>();
  // The position in this list is the segment's number: the loop below makes one segment and one
  // peg for each entry, in the same order.
  config->prizes = {100, 500, 200, 1000, 150, 2500, 300, 750, 50, 5000, 250, 400};
  config->tingSound = Asset<audio::AudioClip>("WheelTing", "WheelTing", 0.15f);
  auto* wheel = wheelPanel->AddComponent<FortuneWheel>();

  GameObject* disc = Node("Wheel", wheelPanel);
  // The disc that turns is also the parent of the segments and pegs, so they turn with it. The rim
  // lights and the pointer hang on the panel and stay put.
  wheel->wheelToRotate = disc;
  wheel->wheelPartsParent = disc;
  // Whole-number division: 12 prizes give 30 degrees each. The number of prizes should divide 360,
  // since 7 would give 51 and leave 3 degrees of the circle over.
  int anglePerReward = 360 / static_cast<int>(config->prizes.size());
  for (std::size_t i = 0; i < config->prizes.size(); ++i) {
    GameObject* part = Node("Segment" + std::to_string(i), disc);
    part->AddComponent<WheelPart>();
    // Segments, pegs and lights are the wheel's art: the transcript reads the labels instead.
    GameObject* peg = Node("Peg" + std::to_string(i), disc);
    // The half step puts each peg midway between two segments: with 30 degrees each, peg 0 is at
    // -15 and peg 11 at -345.
    peg->AddComponent<DotForSound>()->rimAngle = -anglePerReward * (static_cast<float>(i) + 0.5f);
  }
  GameObject* rim = Node("RimLights", wheelPanel);
  wheel->lightsParent = rim;
  for (int k = 0; k < 24; ++k) {
    GameObject* light = Node("Light" + std::to_string(k), rim);
    light->AddComponent<DotLight>();
  }
  Node("Pointer", wheelPanel)->AddComponent<WheelPointer>()->wheel = wheel;
  wheel->coinsText = AddLabel(wheelPanel, "WheelCoins", "");
  wheel->selectedText = AddLabel(wheelPanel, "WheelPrize", "");
  wheel->winParticles = Node("WinParticles", wheelPanel);
  wheel->winParticles->SetActive(false);
  GameObject* offer = Node("DoublePrizeOffer", wheelPanel);
  AddButton(offer, "DoublePrize", "x2", Call(wheel, &FortuneWheel::watch2X));
  offer->SetActive(false);
  wheel->obj = offer;

  GameObject* cooldownObject = Node("SpinCooldown", wheelPanel);
  auto* cooldown = cooldownObject->AddComponent<TimerForSpin>();
  // The wheel and its cooldown point at each other, so both must exist before either link is set.
  cooldown->spin = wheel;
  wheel->timer4Spin = cooldown;
  cooldown->Status = {AddLabel(cooldownObject, "SpinStatus", "")};
  // TimerForSpin joins its claim to this button as it starts.
  cooldown->ClaimBtn = AddButton(wheelPanel, "Spin", "SPIN", [] {});
  // Wheel and cooldown share this one button; the listener it was made with does nothing.
  wheel->spinButton = cooldown->ClaimBtn;
  GameObject* videoPanel = Node("SpinVideoPanel", wheelPanel);
  AddButton(videoPanel, "WatchForSpin", "Watch to spin",
            [cooldown = Ref(cooldown), videoPanel = Ref(videoPanel)] {
              // The offer is hidden before the video is asked for, and each of the two is tested
              // on its own, so one being gone does not stop the other.
              if (videoPanel) videoPanel->SetActive(false);
              if (cooldown) cooldown->watch_video();
            });
  AddButton(videoPanel, "NoSpinVideo", "No thanks", [videoPanel = Ref(videoPanel)] {
    if (videoPanel) videoPanel->SetActive(false);
  });
  videoPanel->SetActive(false);
  cooldown->watchVideoPanal = videoPanel;
}

}  // namespace

void BuildRewardMenus(GameObject* menuRoot, GameObject* wheelPanel) {
  Calendar(menuRoot);
  Wheel(wheelPanel);
  // The wheel wakes only when its panel first opens; a prize owed from last time is paid now.
  FortuneWheel::PayCutShortSpin();
}

}  // namespace content
