/*
 * Drives a car's engine sounds from its controller and adds exhaust crackles on top. The rig finds
 * its sounds, car and camera once in Start, copies revs, speed and pedal into the sound in use in
 * Update, and swaps the outside and inside sounds in LateUpdate. The crackle component reads the
 * engine sound on its parent object, not the car, so it works from the values the rig writes
 * there. A small state over the pedal decides when a burst is due, and a coroutine times it.
 */
#include "audio/EngineSoundBridge.h"

#include <cmath>

#include "gameplay/GameControllers.h"
#include "platform/vehicle/MOTX_Shared.h"

namespace {

constexpr float kStartMaxSpeed = 250;
constexpr float kLimiterLoud = 0.9f;

// The pedal as the sound hears it: negative while it drives the car backwards.
float signedThrottle(const vehicle::CarController& car) {
  return car.throttleInput * static_cast<float>(car.direction);
}

vehicle::VehicleCamera* cameraOf(engine::GameObject* object) {
  return object ? object->GetComponent<vehicle::VehicleCamera>() : nullptr;
}

}  // namespace

void MOTX_RES2::Start() {
  // The order found here carries meaning: LateUpdate asks for entry 1 in first person and entry 0
  // otherwise.
  for (auto* sound : gameObject().GetComponentsInChildren<audio::EngineSound>(true)) {
    engineSounds.emplace_back(sound);
  }
  if (engine::GameObject* car =
          vehicle::ExtensionHelpers::GetFirstParentWithComponent<vehicle::CarController>(
              gameObject())) {
    carController = car->GetComponent<vehicle::CarController>();
  }
  // The level's car camera; a scene without the level's manager names its camera object.
  GameManager* manager = GameManager::instance.get();
  vehicleCamera = manager ? cameraOf(manager->motxCamera.get())
                          : cameraOf(engine::GameObject::Find(motxpCameraName));
  // The rig is the car's engine sound from now on: the package's own would play beside it.
  if (auto* own = carController ? carController->Audio() : nullptr; own && own->engineSound) {
    own->engineSound->Stop();
    own->engineSound->setEnabled(false);
    own->engineSound = nullptr;
  }
  vehicle::Engine* engine = carController ? carController->Engine() : nullptr;
  for (auto& sound : engineSounds) {
    if (engine) sound->maxRPMLimit = engine->maxEngineRPM;
    // Only a starting value: Update replaces it with the car's maximumSpeed, and does so just for
    // the sound in use.
    sound->carMaxSpeed = kStartMaxSpeed;
  }
}

void MOTX_RES2::Update() {
  // The value 2 must be turned away by itself, because in a rig with three or more sounds it would
  // pass the size test and be used as an index.
  if (currentActivePrefab == 2 || currentActivePrefab >= static_cast<int>(engineSounds.size()) ||
      !carController) {
    return;
  }
  audio::EngineSound* sound = engineSounds[currentActivePrefab].get();
  if (!sound) return;
  if (sound->carMaxSpeed != carController->maximumSpeed) {
    sound->carMaxSpeed = carController->maximumSpeed;
  }
  if (sound->enabled()) feed(*sound, *carController);
}

void MOTX_RES2::feed(audio::EngineSound& sound, const vehicle::CarController& car) const {
  if (car.engineRunning) sound.engineCurrentRPM = car.engineRPM;
  sound.carCurrentSpeed = std::abs(car.speed);
  sound.isShifting = car.shiftingNow;
  const float throttle = signedThrottle(car);
  // With the default threshold of 0.01, a throttle of 0.5 counts as pressed unless the car is
  // shifting, and 0.005 counts as released. In reverse, an input of 0.5 arrives as -0.5, which
  // neither test takes; the direction branch below handles it.
  if (throttle >= gasPedalSensity) sound.gasPedalPressing = !sound.isShifting;
  if (throttle > -gasPedalSensity && throttle < gasPedalSensity) sound.gasPedalPressing = false;
  if (car.direction == -1) {
    if (throttle <= -gasPedalSensity) sound.gasPedalPressing = true;
    // Comes after the line above so that a shift wins over a pressed pedal in reverse as well.
    if (sound.isShifting) sound.gasPedalPressing = false;
    sound.isReversing = sound.enableReverseGear;
  } else {
    sound.isReversing = false;
  }
  if (!car.engineRunning) sound.engineCurrentRPM = 0;
}

void MOTX_RES2::LateUpdate() {
  const bool pair = engineSounds.size() >= 2;
  // A rig with fewer than two sounds has nothing to swap and settles on entry 0. Update then feeds
  // a single sound, while an empty list fails its size test.
  if (currentActivePrefab == 2 && !pair) {
    currentActivePrefab = 0;
    return;
  }
  if (!pair) return;
  // Once a side is chosen, the swap waits while the active sound is gone or disabled. The
  // undecided value 2 skips this test, so the first choice can be made.
  if (currentActivePrefab < 2) {
    audio::EngineSound* active = engineSounds[currentActivePrefab].get();
    if (!active || !active->enabled()) return;
  }
  const bool inside = vehicleCamera && vehicleCamera->cameraMode == kFirstPersonView;
  show(inside ? 1 : 0);
}

void MOTX_RES2::show(int chosen) {
  if (currentActivePrefab == chosen) return;
  if (engineSounds[chosen]) engineSounds[chosen]->gameObject().SetActive(true);
  // 1 - chosen is the other entry of the pair, 1 for 0 and 0 for 1. Both entries must exist, which
  // LateUpdate checks before it calls.
  if (auto& other = engineSounds[1 - chosen]) other->gameObject().SetActive(false);
  currentActivePrefab = chosen;
}

void MufflerCrackleRandom::OnEnable() {
  engine::GameObject* parent = gameObject().parentObject();
  engineSound_ = parent ? parent->GetComponent<audio::EngineSound>() : nullptr;
  if (!audioMixer && engineSound_) audioMixer = engineSound_->audioMixer;
  rebuildTimings();
}

// The built values start at -1, so with the default settings the first call takes both; later
// calls act on a change. A random delay is drawn anew on every call, hence each frame from Update:
// with limits 0.25 and 1, a RandomValue of 0.5 gives 0.25 + 0.5 * 0.75 = 0.625 seconds.
void MufflerCrackleRandom::rebuildTimings() {
  if (builtPlayTime_ != playTime) {
    builtPlayTime_ = playTime;
    wait_ = playTime;
  }
  if (builtStartDelay_ != startDelay || isDelayRandom) {
    builtStartDelay_ = startDelay;
    delay_ = isDelayRandom ? minDelayValue + audio::RandomValue() * (maxDelayValue - minDelayValue)
                           : startDelay;
  }
}

// Uses engineSound_ unchecked, so call it only once that is known to be set, as Update does. The
// curve is passed as a pointer into this component, not as a copy.
audio::CrackleRequest MufflerCrackleRandom::request() const {
  audio::CrackleRequest r;
  for (const auto& clip : crackleClip) r.clips.push_back(clip.get());
  r.volumeCurve = &crackleVolCurve;
  r.mixer = audioMixer.get();
  r.playDuringShifting = playDuringShifting;
  r.shifting = shifting_;
  // Asks for a new burst only when one is due and no coroutine is still busy with the last.
  r.rearm = oneShot_ == 2 && !crackling_;
  r.minDistance = minDistance;
  r.maxDistance = maxDistance;
  r.dopplerLevel = engineSound_->dopplerLevel;
  r.spatialBlend = engineSound_->spatialBlend;
  r.engineSpeed = engineSpeed_;
  r.masterVolume = masterVolume;
  r.engineLoad = engineSound_->engineLoad;
  r.pitch = pitchMultiplier;
  return r;
}

void MufflerCrackleRandom::Update() {
  if (!engineSound_) return;
  engineSpeed_ =
      audio::EngineSound::EngineSpeed(engineSound_->engineCurrentRPM, engineSound_->maxRPMLimit);
  gas_ = engineSound_->gasPedalPressing;
  shifting_ = engineSound_->isShifting;
  // Pressing the pedal arms (0 to 1) and letting go fires (1 to 2). State 2 outlasts another press
  // and ends when crackle() sets it back to 0.
  if (gas_ && oneShot_ != 2) oneShot_ = 1;
  if (!gas_ && oneShot_ == 1) oneShot_ = 2;
  rebuildTimings();
  if (engineSound_->enabled()) {
    audio::UpdateCrackleSource(gameObject(), source_, request());
  } else {
    audio::DestroyCrackleSource(source_);
  }
  // The source's loop flag serves as the start signal. Clearing it here keeps the next frame from
  // starting a second coroutine for the same signal.
  if (source_ && source_->loop) {
    source_->loop = false;
    StartCoroutine(crackle());
  }
  // Above 0.9 on the limiter's volume curve, clips follow one another as soon as the source falls
  // silent, without the coroutine's start delay or random skip.
  if (playWithRevLimiter && engineSound_->maxRPMSound && engineSound_->maxRPMSound->enabled() &&
      engineSound_->maxRPMVolCurve.Evaluate(engineSpeed_) > kLimiterLoud) {
    oneShot_ = 2;
    if (source_ && !source_->isPlaying()) {
      source_->pitch = pitchMultiplier;
      source_->volume = crackleVolCurve.Evaluate(engineSpeed_) * masterVolume;
      playRandomClip();
    }
  }
}

void MufflerCrackleRandom::playRandomClip() {
  if (crackleClip.empty() || !source_) return;
  audio::AudioClip* clip =
      crackleClip[audio::RandomRange(0, static_cast<int>(crackleClip.size()))].get();
  if (!clip) return;
  source_->clip = clip;
  source_->Play();
}

engine::Sequence MufflerCrackleRandom::crackle() {
  crackling_ = true;
  if (delay_ < 0) {
    co_await engine::NextFrame{};
  } else {
    co_await engine::WaitForSeconds{delay_};
  }
  if (draw_ < 0) draw_ = audio::RandomRange(0, 4);
  // Three bursts in four play when some are skipped at random.
  const bool allowed = !randomlyNotPlaying || draw_ > 0;
  // The state and the source are tested after the wait, since either may have changed during it.
  if (oneShot_ != 0 && source_ && !source_->isPlaying() && allowed) playRandomClip();
  // Runs its full length even when no clip was started, so a skipped burst holds back the next one
  // as long as a played one does.
  co_await engine::WaitForSeconds{wait_};
  draw_ = -1;
  oneShot_ = 0;
  crackling_ = false;
  if (engineSound_ && engineSound_->destroyAudioSources) {
    audio::DestroyCrackleSource(source_);
  } else if (source_) {
    source_->Pause();
  }
}

void MufflerCrackleRandom::OnDisable() {
  audio::DestroyCrackleSource(source_);
  // A flag left true by a coroutine that was cut short would keep request() from asking for
  // another burst.
  crackling_ = false;
}
