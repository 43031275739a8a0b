#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "vehicles/DriftScoring.h"

using engine::GameObject;

namespace content {
namespace {

void Lay(GameObject* screen, std::span<const Spot> spots) {
  if (screen) LayOut(*screen, spots);
}

}  // namespace

// The city's screens as a phone shows them: the coins and stars at the top, the pause top right,
// the get-in button where the right thumb is, the drift read-outs and timers down the left edge
// clear of the road ahead.
void HudLayout(City& city) {
  static constexpr Spot kHud[] = {
      {"CoinsLabel", "", Anchor::Top, {-260, -24}, {360, 80}},
      {"WantedLevel", "", Anchor::Top, {200, -24}, {420, 80}},
      {"Pause", "II", Anchor::TopRight, {-40, -24}, {120, 110}},
      {"EnterCar", "Get in", Anchor::BottomRight, {-60, 300}, {300, 140}},
      {"ExitCar", "Get out", Anchor::TopRight, {-180, -24}, {240, 110}},
      {"MissionTimer", "", Anchor::Top, {0, -120}, {320, 70}},
      {"LevelTimer", "", Anchor::Top, {0, -200}, {320, 70}},
      {"GoldFound", "", Anchor::TopLeft, {40, -120}, {360, 60}},
      {"WearBar", "", Anchor::TopLeft, {40, -190}, {300, 22}},
      {"ZoneCountdown", "", Anchor::TopLeft, {40, -230}, {360, 60}},
      {"ZoneWave", "", Anchor::TopLeft, {40, -290}, {360, 60}},
  };
  Lay(city.hud, kHud);
  // In the car: the stunt and weapon buttons in a column down the right, above the pedals.
  static constexpr Spot kCar[] = {
      {"SpringJumper/SpringJump", "Jump", Anchor::Right, {-50, 180}, {200, 100}},
      {"ResetCar", "Reset car", Anchor::TopRight, {-440, -24}, {220, 110}},
      {"Fire", "Fire", Anchor::Right, {-280, 180}, {200, 100}},
      {"Missile", "Missile", Anchor::Right, {-280, 60}, {200, 100}},
      {"SpringJumper/JumpCounter", "", Anchor::Right, {-50, 270}, {200, 60}},
  };
  Lay(city.carControls, kCar);
  static constexpr Spot kWanted[] = {
      {"OpenFine", "Fine", Anchor::Right, {0, 0}, {120, 70}},
  };
  if (engine::Transform* wanted = city.hud->transform().Find("WantedLevel")) {
    Lay(&wanted->gameObject(), kWanted);
  }
  GameObject* drift = city.driftHud ? city.driftHud->canvas.get() : nullptr;
  if (drift) {
    static constexpr Spot kDrift[] = {
        {"GamePlayPanel", "", Anchor::TopLeft, {30, -330}, {420, 340}},
        {"GamePlayPanel/FinishRace", "Finish", Anchor::Bottom, {-105, 10}, {200, 80}},
        {"GamePlayPanel/RacePause", "Pause", Anchor::Bottom, {105, 10}, {200, 80}},
        {"GamePlayPanel/CurrentPointsPanel", "", Anchor::Right, {640, 120}, {560, 200}},
        {"GamePlayPanel/AirPanel", "", Anchor::Right, {640, 120}, {560, 200}},
        {"GamePlayPanel/TotalPointsPanel", "", Anchor::Right, {640, 120}, {560, 200}},
        // The finished race's rows slide in to these places, one after the other.
        {"GameOverPanel/RacePoints", "", Anchor::Centre, {0, 140}, {700, 100}},
        {"GameOverPanel/RaceAward", "", Anchor::Centre, {0, 30}, {700, 100}},
        {"GameOverPanel/RaceDistance", "", Anchor::Centre, {0, -80}, {700, 100}},
        {"GameOverPanel/RaceRestart", "Race again", Anchor::Bottom, {-200, 40}, {360, 120}},
        {"GameOverPanel/RaceQuit", "Quit", Anchor::Bottom, {200, 40}, {360, 120}},
    };
    LayOut(*drift, kDrift);
    // The drift pop-ups are read-outs over the road, not panels that stop play.
    for (const char* name : {"CurrentPointsPanel", "AirPanel", "TotalPointsPanel"}) {
      engine::Transform* t = drift->transform().Find(std::string("GamePlayPanel/") + name);
      if (auto* rect = t ? t->gameObject().GetComponent<ui::Rect>() : nullptr) rect->modal = false;
    }
  }
}

}  // namespace content
