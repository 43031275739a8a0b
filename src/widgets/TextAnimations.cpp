/*
 * Animates labels and rows by comparing or moving their state each frame. A label's text and
 * colour are checked against the copy kept from the previous frame, and a difference starts the
 * recolouring or shake. A slide moves to its stored home and, if it has a count below it, starts
 * that count and lets it mark the slide as ended; other slides may be waiting for that mark.
 * GetNumber must run before Count, since it supplies the number to reach.
 */
#include "widgets/TextAnimations.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "shell/SettingsAssets.h"
#include "widgets/AudioSources.h"

using engine::Time;
using math::Color;
using math::Vector2;
using math::Vector3;

namespace {

// The whole text as a number, or nothing.
std::optional<float> parsed(const std::string& text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse has to use up the whole text: "120" passes, but "120 coins" stops early and gives
  // nothing, as does an empty label.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Color lerp(Color a, Color b, float t) {
  return {math::Lerp(a.r, b.r, t), math::Lerp(a.g, b.g, t), math::Lerp(a.b, b.b, t),
          math::Lerp(a.a, b.a, t)};
}

bool differs(Color a, Color b) {
  float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // The squared distance is compared, so colours less than 0.00001 apart count as equal and
  // rounding alone is not a change.
  return dr * dr + dg * dg + db * db + da * da >= 1e-10f;
}

Vector2 anchored(const engine::Transform& t) { return {t.localPosition().x, t.localPosition().y}; }

void setAnchored(engine::Transform& t, Vector2 at) {
  t.setLocalPosition({at.x, at.y, t.localPosition().z});
}

}  // namespace

// ---- VL_AnimateTextOnChange ----

void VL_AnimateTextOnChange::Awake() {
  label_ = GetComponent<ui::Text>();
  animation_ = GetComponent<ui::Animation>();
  if (label_) defaultColor_ = label_->color;
  remember();
}

void VL_AnimateTextOnChange::Start() {
  homePosition_ = transform().localPosition();
  homeRotation_ = transform().localRotation();
  if (shakeOnEnable) Shake();
}

void VL_AnimateTextOnChange::remember() {
  if (!label_) return;
  previousText_ = label_->text;
  previousColor_ = label_->color;
}

void VL_AnimateTextOnChange::Update() {
  if (!label_) return;
  // The current look is taken over as the default while the screen settles, so the first real
  // change is measured from the filled-in label.
  if (Time::time() < kSettleTime) {
    defaultColor_ = label_->color;
    remember();
    return;
  }
  if (label_->text != previousText_) {
    if (animation_ && !animation_->isPlaying()) animation_->Play();
    if (changeColorToRedOnLowerValue) {
      // Text that is not a number counts as 0, so going from "120" to "90" turns red, and so does
      // going from "120" to "none".
      if (parsed(label_->text).value_or(0) < parsed(previousText_).value_or(0)) {
        label_->color = Color::red();
      }
    } else if (changeColorOnChange) {
      label_->color = color;
    }
    if (shake) Shake();
  } else if (animation_ && !animation_->isPlaying() && !permanent) {
    // The colour is eased back by a share of the gap each frame, on frames where the text is
    // unchanged and the animation has finished.
    label_->color = lerp(label_->color, defaultColor_, Time::deltaTime() * 10);
  }
  // Tested after the writes above, so a recolouring or an easing step made in this same Update
  // also counts as a colour change.
  if (shakeOnColorChange && differs(label_->color, previousColor_)) Shake();
  // Must come last: storing the text earlier would hide the change from the comparisons above.
  remember();
}

void VL_AnimateTextOnChange::Shake() { StartCoroutine(shaking()); }

engine::Sequence VL_AnimateTextOnChange::shaking() {
  std::uniform_real_distribution<float> unit(0, 1);
  float half = shakeRange / 2;
  for (float elapsed = 0; elapsed < damageTime;) {
    float dt = Time::deltaTime();
    elapsed += dt;
    // Each axis gets its own offset around home; with a range of 20 it lies between -10 and 10.
    Vector3 target = homePosition_ + Vector3{unit(random_) * shakeRange - half,
                                             unit(random_) * shakeRange - half,
                                             unit(random_) * shakeRange - half};
    // A frame of 0.01 s goes half of the way to the target, and one of 0.02 s or longer lands on
    // it.
    transform().setLocalPosition(
        Vector3::Lerp(transform().localPosition(), target, math::Clamp01(dt * 50)));
    co_await engine::NextFrame{};
  }
  // The last random step leaves the label off its place, so home is restored exactly and shakes
  // don't add up to a drift.
  transform().setLocalPosition(homePosition_);
  transform().setLocalRotation(homeRotation_);
}

// ---- VL_ButtonSlideAnimation ----

void VL_ButtonSlideAnimation::Awake() { home_ = anchored(transform()); }

// Relies on home_ from Awake, because the move off screen overwrites the position. Clearing
// endedAnimation lets the slide run again and makes those waiting for it wait again.
void VL_ButtonSlideAnimation::OnEnable() {
  if (!actWhenEnabled) return;
  actNow = true;
  endedAnimation = false;
  moveOffScreen();
}

void VL_ButtonSlideAnimation::Start() { moveOffScreen(); }

void VL_ButtonSlideAnimation::OnMessage(std::string_view name) {
  if (name == "Animate") Animate();
}

// Only one axis is displaced and the other is taken from home_, so the slide runs in a straight
// line.
void VL_ButtonSlideAnimation::moveOffScreen() {
  switch (slideFrom) {
    case SlideFrom::Left:
      setAnchored(transform(), {-2000, home_.y});
      break;
    case SlideFrom::Right:
      setAnchored(transform(), {2000, home_.y});
      break;
    case SlideFrom::Top:
      setAnchored(transform(), {home_.x, 500});
      break;
    case SlideFrom::Buttom:
      setAnchored(transform(), {home_.x, -500});
      break;
  }
}

void VL_ButtonSlideAnimation::Update() {
  bool waiting = playWhenThisEnds && !playWhenThisEnds->endedAnimation;
  if (actNow && !endedAnimation && !waiting) {
    // The source is made on the first frame that moves and then kept; without a camera or clip the
    // slide goes on silently and tries again next frame.
    if (!slideSound_) {
      VL_Settings* settings = VL_Settings::Instance();
      render::Camera* camera = render::Camera::main();
      if (camera && settings->labelSlideAudioClip) {
        audio::AudioClip* clip = settings->labelSlideAudioClip.get();
        slideSound_ = VL_CreateAudioSource::NewAudioSource(camera->gameObject(), clip->name, 0, 0,
                                                           1, clip, false, true, true);
      }
    }
    Vector2 at = anchored(transform());
    Vector2 toHome = home_ - at;
    float distance = toHome.magnitude();
    float step = speed * Time::unscaledDeltaTime();
    // At 5000 units per second a 0.02 s frame moves 100 units, so 2000 units take 20 frames. The
    // last step lands on home instead of overshooting, which also keeps a zero distance out of the
    // division.
    setAnchored(transform(), distance <= step ? home_ : at + toHome * (step / distance));
    if ((home_ - anchored(transform())).magnitude() < kArrived) arrive();
  }
  // A slide that doesn't replay on enable has nothing left to do and stops its own updates.
  if (endedAnimation && !actWhenEnabled) setEnabled(false);
}

// A count among its children finishes the slide when it has counted up.
void VL_ButtonSlideAnimation::arrive() {
  if (slideSound_ && slideSound_->isPlaying() && playSound) slideSound_->Stop();
  setAnchored(transform(), home_);
  if (auto* count = GetComponentInChildren<VL_CountAnimation>()) {
    // The slide isn't ended yet, so this is reached again each frame until the count finishes;
    // Count only sets a flag, so repeating it changes nothing.
    count->Count();
  } else {
    endedAnimation = true;
  }
}

// ---- VL_CountAnimation ----

void VL_CountAnimation::Awake() {
  label_ = GetComponent<ui::Text>();
  if (label_) originalText = label_->text;
}

void VL_CountAnimation::OnMessage(std::string_view name) {
  if (name == "GetNumber") GetNumber();
}

void VL_CountAnimation::GetNumber() {
  if (!label_) return;
  std::optional<float> value = parsed(label_->text);
  if (!value) {
    engine::Debug::LogWarning(gameObject().name + " counts up to 0: \"" + label_->text +
                              "\" is not a number");
  }
  originalValue = value.value_or(0);
  // Written only after the label has been read, since it replaces the number to count up to.
  label_->text = "0";
  // A panel shown again counts again rather than keeping the "0".
  targetValue = 0;
  actNow = false;
  endedAnimation = false;
  // Update switches the component off when a count ends, so a new one has to switch it on again.
  setEnabled(true);
}

void VL_CountAnimation::Update() {
  if (!actNow || endedAnimation || !label_) return;
  // A 0.02 s frame adds up to 300, so a label of 3000 is reached in ten frames; MoveTowards does
  // not pass the goal.
  targetValue =
      math::MoveTowards(targetValue, originalValue, kPerSecond * Time::unscaledDeltaTime());
  label_->text = engine::FormatFixed(targetValue, 0);
  // A negative number passes this test on its first counting frame and is shown at once.
  if (originalValue - targetValue > 0.05f) return;
  label_->text = engine::FormatFixed(originalValue, 0);
  // Releases the parent slide, and with it any slide that waits for that one.
  if (auto* slide = GetComponentInParent<VL_ButtonSlideAnimation>()) slide->endedAnimation = true;
  endedAnimation = true;
  setEnabled(false);
}
