/*
 * Runs the prize wheel: StartSpin picks a stop, works out its prize and stores it, Rotate turns
 * the wheel and pays, and WinSequence unlocks it again. The stored UNPAID_PRIZE key is what makes
 * payment happen once: each paying path deletes it before adding the money. counterTarget_ holds
 * the paid total, while coins_ and the text catch up later. WheelPointer follows the angle each
 * frame to select segments and tick pegs. AnimateWheel stops all the wheel's sequences, so
 * whatever must survive it has to be started afterwards.
 */
#include "rewards/FortuneWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/store/PreferenceStore.h"
#include "rewards/Culture.h"
#include "rewards/TimerForSpin.h"
#include "shell/Currency.h"
#include "shell/Hooks.h"

using engine::NextFrame;
using engine::Sequence;
using engine::WaitForSeconds;
using store::Prefs;

namespace {

// An object without a parent counts as position 0.
int siblingIndex(const engine::Transform& t) {
  engine::Transform* parent = t.parent();
  if (!parent) return 0;
  for (int i = 0; i < parent->childCount(); ++i) {
    if (parent->GetChild(i) == &t) return i;
  }
  return 0;
}

// Degrees into [-180, 180).
float wrap180(float degrees) {
  // fmod keeps the sign of its input, so a negative remainder needs a full turn added: -190 gives
  // -10, then 350, and ends as 170.
  float d = std::fmod(degrees + 180.0f, 360.0f);
  return (d < 0 ? d + 360.0f : d) - 180.0f;
}

void setShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

// ---- FortuneWheelConfig ----

void FortuneWheelConfig::Start() {
  if (!Audio) return;
  if (auto* source = Audio->GetComponent<audio::AudioSource>()) source->Play();
}

std::string FortuneWheelConfig::GetValueFormated(int value) const {
  return rewards::FormatN0(value);
}

// ---- WheelPart ----

void WheelPart::Start() {
  myIndex = siblingIndex(transform());
  auto* config = FortuneWheelConfig::Instance();
  // A segment beyond the end of the prize list keeps the text it had.
  if (valueText && config && myIndex < static_cast<int>(config->prizes.size())) {
    valueText->text = std::to_string(config->prizes[myIndex]);
  }
}

void WheelPart::OnPointerEnter() {
  if (auto* wheel = FortuneWheel::Instance()) wheel->setSelectedReward(myIndex);
}

// ---- DotLight, DotForSound ----

void DotLight::show(int which, const std::array<math::Color, 2>& dots) {
  sprite = which;
  if (image) image->color = dots[which];
}

void DotForSound::Awake() {
  if (!spRend) spRend = gameObject().GetComponent<ui::Image>();
}

void DotForSound::OnPointerHit() {
  if (auto* wheel = FortuneWheel::Instance()) wheel->PlayHitClip();
}

// ---- FortuneWheel ----

void FortuneWheel::Awake() {
  // The wall clock seeds the stops, so a scenario that sets the clock sees the same spins.
  random_.seed(static_cast<unsigned>(engine::Clock::utcNow().time_since_epoch().count()));
  if (!targetToStopOn) {
    targetToStopOn = [this] { return static_cast<int>(random_() % kStops); };
  }
  // Has to come before the counter is read, or the counter would miss the prize paid here.
  PayCutShortSpin();
  coins_ = counterTarget_ = Prefs::GetInt(COINS_COUNT, 0);
  if (coinsText) coinsText->text = rewards::FormatN0(coins_);
  if (timer4Spin) timer4Spin->gameObject().SetActive(true);
  spinning = false;

  if (rewardCount() == 0) {
    engine::Debug::LogWarning("the fortune wheel has no prizes: it will not spin");
  } else {
    // Whole degrees only: 12 prizes get 30 each, while 7 get 51 and leave a gap of 3 degrees,
    // which rewardStoppedAt deals with.
    anglePerReward = 360 / rewardCount();
  }
  if (wheelPartsParent) {
    for (auto* part : wheelPartsParent->GetComponentsInChildren<WheelPart>(true)) {
      // The list's size is the index of the part being placed, so the part is added only
      // afterwards. The negative angle means that turning the wheel by anglePerReward * i brings
      // part i to the pointer.
      part->transform().setLocalEulerAngles(
          {0, 0, static_cast<float>(-anglePerReward * static_cast<int>(parts_.size()))});
      parts_.emplace_back(part);
    }
  }
  if (lightsParent) {
    auto found = lightsParent->GetComponentsInChildren<DotLight>(true);
    // Seven more slots than lights leave room for the dark stretch: 20 lights make 27 slots of 13
    // degrees.
    int slots = static_cast<int>(found.size()) + 7;
    anglePerLight = 360 / slots;
    // Slots 7 to 13 stay dark: the lights skip them.
    for (int k = 0; k < static_cast<int>(found.size()); ++k) {
      int slot = k < 7 ? k : k + 7;
      found[k]->transform().setLocalEulerAngles({0, 0, static_cast<float>(-anglePerLight * slot)});
      lights_.emplace_back(found[k]);
    }
  }
  if (wheelToRotate) {
    for (auto* peg : wheelToRotate->GetComponentsInChildren<DotForSound>(true)) {
      pegs_.emplace_back(peg);
    }
  }
  for (int i = 0; i < kSoundSources; ++i) {
    auto* source = gameObject().AddComponent<audio::AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    sources_.emplace_back(source);
  }
  AnimateWheel(true);
}

// Works on the stored values alone, so it needs no wheel. With 500 stored and 100 unpaid, the
// counter becomes 600 and the balance grows by 100; a second call finds no key and does nothing.
void FortuneWheel::PayCutShortSpin() {
  if (!Prefs::HasKey(UNPAID_PRIZE)) return;
  int won = Prefs::GetInt(UNPAID_PRIZE, 0);
  int counter = Prefs::GetInt(COINS_COUNT, 0) + won;
  Prefs::DeleteKey(UNPAID_PRIZE);
  Prefs::SetInt(COINS_COUNT, counter);
  Prefs::SetInt("LevelPoints", counter);
  VL_API::AddCurrency(won);
  engine::Debug::Log("the fortune wheel pays " + std::to_string(won) +
                     " for the spin cut short last time");
}

void FortuneWheel::OnEnable() {
  if (Audio) {
    if (auto* source = Audio->GetComponent<audio::AudioSource>()) source->setEnabled(true);
  }
  // Closing the panel stops its sequences: a turn or a payout cut short must not leave the
  // wheel locked, and the counter takes every prize already paid.
  spinning = false;
  if (spinButton) spinButton->interactable = true;
  setCoins(counterTarget_);
  setSelectedReward(selectReward_);  // a standing wheel shows no passing prize
  AnimateWheel(true);
}

void FortuneWheel::OnDisable() {
  // The flag stays set until WinSequence ends, so this can also run for a turn that Rotate has
  // already paid.
  if (spinning) finishTurnNow();
  if (!Audio) return;
  if (auto* source = Audio->GetComponent<audio::AudioSource>()) source->setEnabled(false);
}

void FortuneWheel::finishTurnNow() {
  setAngle(turnTarget_);
  // Taken from the target angle, because the pointer will not see the skipped part of the turn.
  // The -1 for no segment becomes 0.
  selectReward_ = std::max(0, rewardStoppedAt(turnTarget_));
  spinning = false;
  // A turn that Rotate has paid returns 0 here, so it is not counted a second time.
  if (payStoredPrize()) ++turnsFinished_;
  setSelectedReward(selectReward_);
}

int FortuneWheel::payStoredPrize() {
  if (!Prefs::HasKey(UNPAID_PRIZE)) return 0;
  int won = Prefs::GetInt(UNPAID_PRIZE, 0);
  Prefs::DeleteKey(UNPAID_PRIZE);
  // The balance first: whatever happens to the panel now, the prize is the player's.
  VL_API::AddCurrency(won);
  lastPrize_ = won;
  counterTarget_ += won;
  Prefs::SetInt("LevelPoints", counterTarget_);
  return won;
}

void FortuneWheel::OnApplicationPause(bool paused) {
  if (!paused) return;
  // Saves the paid total and not coins_, which lags behind while a prize is still being counted
  // up.
  Prefs::SetInt(COINS_COUNT, counterTarget_);
  Prefs::Save();
}

int FortuneWheel::rewardCount() const {
  auto* c = config();
  return c ? static_cast<int>(c->prizes.size()) : 0;
}

int FortuneWheel::prize() const { return rewardCount() ? config()->prizes[selectReward_] : 0; }

void FortuneWheel::setCoins(int value) {
  coins_ = value;
  if (coinsText) coinsText->text = rewards::FormatN0(coins_);
}

void FortuneWheel::setSelectedReward(int value) {
  // Keeps the index valid for prize(), which reads the list without a check of its own.
  selectReward_ = std::clamp(value, 0, std::max(0, rewardCount() - 1));
  if (selectedText) selectedText->text = spinning ? rewards::FormatN0(prize()) : "";
}

int FortuneWheel::segmentAt(float wheelAngle) const {
  if (anglePerReward == 0) return -1;
  for (int i = 0; i < static_cast<int>(parts_.size()); ++i) {
    float offset = wrap180(wheelAngle - static_cast<float>(anglePerReward * i));
    // The upper edge is excluded so that neighbours never share an angle: with 30-degree segments,
    // 15 belongs to segment 1 and not to segment 0.
    if (offset >= -anglePerReward / 2.0f && offset < anglePerReward / 2.0f) return i;
  }
  return -1;
}

int FortuneWheel::rewardStoppedAt(float wheelAngle) const {
  // In a gap the pointer still holds the segment it left last, just behind it.
  for (int back = 0; back < 360; ++back) {
    int segment = segmentAt(wheelAngle - static_cast<float>(back));
    if (segment < 0) continue;
    if (!parts_[segment]) return -1;
    // Prizes go by sibling position, which need not equal the part's place in the list.
    return std::clamp(siblingIndex(parts_[segment]->transform()), 0, rewardCount() - 1);
  }
  return -1;
}

void FortuneWheel::setAngle(float degrees) {
  angle_ = degrees;
  if (wheelToRotate) wheelToRotate->transform().setLocalEulerAngles({0, 0, degrees});
}

void FortuneWheel::RestartSpin() {
  // A claim and a video in the same frame give one spin, not a spin restarted at once.
  if (engine::Time::frameCount() == spinFrame_) return;
  // Clears the lock so that StartSpin does not turn the new spin away.
  spinning = false;
  StartSpin();
}

void FortuneWheel::StartSpin() {
  if (spinning) return;
  if (rewardCount() == 0) {
    engine::Debug::LogWarning("no spin: the fortune wheel has no prizes");
    return;
  }
  spinFrame_ = engine::Time::frameCount();
  // A turn cut short by this one is paid, not lost.
  payStoredPrize();
  int r = targetToStopOn();
  // Must come before Rotate is started, since it stops every sequence, including one left from a
  // turn cut short.
  AnimateWheel(false);
  if (spinButton) spinButton->interactable = false;
  setShown(obj, false);  // the last prize's double offer is over
  float duration = static_cast<float>(config()->duration);
  // With 5 turns, 30-degree segments and stop 3, the target is 1800 + 90 = 1890 degrees.
  turnTarget_ = static_cast<float>(config()->speedMultiplier * 360 + anglePerReward * r);
  // Stored with the turn (and, for a free spin, in the same frame as its claim time).
  int reward = rewardStoppedAt(turnTarget_);
  Prefs::SetInt(UNPAID_PRIZE, reward < 0 ? 0 : config()->prizes[reward]);
  StartCoroutine(Rotate(duration, turnTarget_));
}

Sequence FortuneWheel::Rotate(float seconds, float target) {
  spinning = true;
  float timer = 0;
  // Whole turns are dropped so that the next spin is as long as the first: a wheel resting at 1890
  // starts from 90, and a target of 1800 leaves 1710 to go.
  float start = std::fmod(angle_, 360.0f);
  float delta = target - start;
  auto& curve = config()->animationCurve;
  while (timer < seconds) {
    setAngle(start + delta * curve(timer / seconds));
    timer += engine::Time::deltaTime();
    co_await NextFrame{};
  }
  // Read before paying, because payStoredPrize raises counterTarget_ and the count-up needs the
  // old value.
  int from = counterTarget_;
  payStoredPrize();
  ++turnsFinished_;
  StartCoroutine(CountTo(from, counterTarget_));
  // The loop ends before the curve is read at 1, so this puts the wheel exactly on its target.
  setAngle(start + delta);
  StartCoroutine(WinSequence());
  StartCoroutine(OfferSoon());
}

Sequence FortuneWheel::CountTo(int from, int to) {
  constexpr float kSeconds = 1.5f;
  if (coinsText) coinsText->text = rewards::FormatN0(from);
  for (float t = 0; t < kSeconds;) {
    co_await NextFrame{};
    t += engine::Time::deltaTime();
    // The share is capped at 1, so the last frame shows exactly `to`. From 500 to 600, half the
    // time shows 550. Only the text changes here; coins_ is set by WinSequence.
    int shown = from + static_cast<int>((to - from) * std::min(t / kSeconds, 1.0f));
    if (coinsText) coinsText->text = rewards::FormatN0(shown);
  }
}

Sequence FortuneWheel::WinSequence() {
  setShown(winParticles, true);
  // Longer than CountTo's 1.5 seconds and OfferSoon's 2, because the AnimateWheel call below would
  // cut both short. The wheel stays locked meanwhile.
  co_await WaitForSeconds{2.5f};
  setShown(winParticles, false);
  // This stops every sequence of the wheel, this one too; the steps below still run, since a
  // stopped sequence only stops at its next wait.
  AnimateWheel(true);
  spinning = false;
  if (spinButton) spinButton->interactable = true;
  setCoins(counterTarget_);
  // Comes after `spinning` is cleared, so the prize text is emptied and does not show the first
  // prize.
  setSelectedReward(0);
}

Sequence FortuneWheel::OfferSoon() {
  co_await WaitForSeconds{2};
  setShown(obj, true);
}

void FortuneWheel::watch2X() { rewards::ShowRewardedFor(this, &FortuneWheel::doubleCoin); }

void FortuneWheel::doubleCoin() {
  int won = lastPrize_;
  VL_API::AddCurrency(won);
  StartCoroutine(WinSequence());
  // Needs the old total as its start, so counterTarget_ is raised only afterwards. WinSequence
  // reads the new total when its wait is over.
  StartCoroutine(CountTo(counterTarget_, counterTarget_ + won));
  counterTarget_ += won;
  // The counter once every prize so far is counted in, the double included.
  Prefs::SetInt("LevelPoints", counterTarget_);
  setShown(obj, false);
}

// Stops the count-up, the win sequence and a turn in progress as well as the lights. True starts
// the resting blink, false the three chasers of a spin.
void FortuneWheel::AnimateWheel(bool playAnim) {
  StopAllCoroutines();
  if (auto* c = config()) dots = c->illuminatiDots;
  lightAll(0);
  if (playAnim) {
    StartCoroutine(Standing(0, 1));
  } else {
    for (int from : {0, 10, 20}) StartCoroutine(Chaser(from));
  }
}

void FortuneWheel::lightAll(int sprite) {
  for (auto& light : lights_) {
    if (light) light->show(sprite, dots);
  }
}

Sequence FortuneWheel::Standing(int a, int b) {
  for (;;) {
    co_await WaitForSeconds{0.2f};
    ++count;
    for (int i = 0; i < lightCount(); ++i) {
      if (lights_[i]) lights_[i]->show(i % 2 == 1 ? b : a, dots);
    }
    // Below 10 the lights always go on blinking, and from 29 they always sweep; in between chance
    // decides. At 0.2 seconds a step, a count from zero sweeps after about 2 to 6 seconds.
    if (count < std::uniform_int_distribution<int>(10, 29)(random_)) {
      std::swap(a, b);
      continue;
    }
    for (int i = 0; i < lightCount(); ++i) {
      if (lights_[i]) lights_[i]->show(1, dots);
      co_await WaitForSeconds{0.05f};
      if (lights_[i]) lights_[i]->show(0, dots);
      co_await NextFrame{};
    }
    count = 0;
    a = 0;
    b = 1;
  }
}

Sequence FortuneWheel::Chaser(int from) {
  if (lightCount() == 0) co_return;
  for (int i = from;;) {
    co_await WaitForSeconds{0.05f};
    // Lights go in pairs, so the last index cannot start one. A start beyond the end, such as 20
    // with 15 lights, falls back to 0 after one wait.
    if (i < lightCount() - 1) {
      lights_[i]->show(1, dots);
      lights_[i + 1]->show(1, dots);
      co_await WaitForSeconds{0.1f};
      lights_[i]->show(0, dots);
      lights_[i + 1]->show(0, dots);
      i += 2;
    } else {
      i = 0;
    }
  }
}

void FortuneWheel::PlayHitClip() {
  auto* c = config();
  // Takes the first idle source so that quick ticks can overlap; with all of them busy the tick is
  // dropped.
  for (auto& source : sources_) {
    if (source && !source->isPlaying()) {
      source->clip = c ? c->tingSound : engine::Ref<audio::AudioClip>();
      source->Play();
      return;
    }
  }
}

void FortuneWheel::spinbtnsound() { hooks::Click(); }
void FortuneWheel::Exitbtnsound() { hooks::Click(); }

// ---- WheelPointer ----

void WheelPointer::LateUpdate() {
  if (!wheel) return;
  float now = wheel->angle();
  // The first frame only records the angle, so the wheel's starting position ticks no pegs.
  if (!seen_) {
    lastAngle_ = now;
    seen_ = true;
  }
  int segment = wheel->segmentAt(now);
  // In a gap the segment is -1 and the last one stays selected, the same rule that rewardStoppedAt
  // applies in advance.
  if (segment >= 0 && segment != lastSegment_) {
    lastSegment_ = segment;
    if (auto& part = wheel->parts()[segment]) part->OnPointerEnter();
  }
  // Every peg that went past the pointer since the last frame ticks once.
  for (auto& peg : wheel->pegs()) {
    if (!peg) continue;
    // Counts the full turns that have carried this peg to the pointer. For a peg at 90, going from
    // 260 to 280 takes the sum from 350 to 370, so the count rises from 0 to 1.
    auto turns = [&](float a) { return std::floor((a + peg->rimAngle) / 360.0f); };
    int passed = static_cast<int>(std::abs(turns(now) - turns(lastAngle_)));
    for (int i = 0; i < passed; ++i) peg->OnPointerHit();
  }
  lastAngle_ = now;
}
