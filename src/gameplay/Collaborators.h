#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Time.h"
#include "platform/math/Color.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UI.h"

// What the gameplay controllers need of components that live elsewhere in the scene: the car
// switcher on the character, the exit-point marker of a car, the mega-ramp levels, the dashboard
// pedals, the music and a car's wear bar. Those components implement these; a call is skipped while
// none is there.

// The on-foot / in-car switcher on the walking character.
class CarSwitcher {
 public:
  virtual ~CarSwitcher() = default;
  // The exit-car button: brake and leave the car a moment later.
  virtual void getOutBtn() = 0;
};

// The mission countdown, held while the player has paused the game. Its hold is the game's pause
// state: nothing else (a slowed or frozen time scale) holds it.
class MissionCountdown {
 public:
  virtual ~MissionCountdown() = default;
  virtual void holdCountdown(bool held) = 0;
  virtual bool countdownHeld() const = 0;
};

// Whether the player has paused the game (false in a scene without a mission countdown).
inline bool GamePaused() {
  const MissionCountdown* countdown = engine::Find<MissionCountdown>();
  return countdown && countdown->countdownHeld();
}

// The marker on a car that knows where the driver stands after getting out.
class CarExitPoint {
 public:
  virtual ~CarExitPoint() = default;
  virtual engine::GameObject* exitPoint() const = 0;
};

// The mega-ramp levels, as far as a time-over has to undo a running one.
class MegaRampLevels {
 public:
  virtual ~MegaRampLevels() = default;
  virtual physics::Rigidbody* playerCarBody() = 0;
  virtual void clearRampStarted() = 0;
  // Where the current level puts the car back.
  virtual engine::GameObject* completionSpawnPoint() = 0;
  virtual engine::GameObject* currentLevel() = 0;
  virtual std::vector<engine::GameObject*> hiddenObjects() = 0;  // what the level hides
};

// A touch pedal or button of the car's dashboard.
class DashboardButton {
 public:
  virtual ~DashboardButton() = default;
  virtual void setPressing(bool pressing) = 0;
};

// The music manager that plays the driving soundtrack.
class GameplaySoundtrack {
 public:
  virtual ~GameplaySoundtrack() = default;
  virtual void PlayGamePlaySound() = 0;
};

// The wear bar of the player's car: a bar that empties as the car is worn down and smoke that
// thickens as it does.
class WearBar {
 public:
  virtual ~WearBar() = default;
  virtual ui::Image* bar() = 0;
  virtual float smokeRate() const = 0;  // smoke added per second, for the frame of a hit
  virtual float hitLoss() const = 0;    // fill taken by a hit
  // The start colours of the first three smoke emitters.
  virtual std::vector<math::Color*> smoke() = 0;
  virtual void OnFillerComplete() = 0;

  // One hit: the bar loses its hit value and the smoke darkens by a frame's worth.
  void contact() {
    ui::Image* filled = bar();
    if (filled) filled->fillAmount -= hitLoss();
    const float added = smokeRate() * engine::Time::deltaTime();
    for (math::Color* color : smoke()) {
      color->r += added;
      color->g += added;
      color->b += added;
      color->a += added;
    }
    if (filled && filled->fillAmount <= 0) OnFillerComplete();
  }
};

// The wanted level's fine dialog.
class PoliceFine {
 public:
  virtual ~PoliceFine() = default;
  virtual void openFinePanel() = 0;
};
