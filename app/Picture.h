#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Transcript.h"

// A picture of a session: a top-down map of the city with the player's route on it, coloured by
// speed, and below it a strip chart of speed, balance and adverts over time.
namespace picture {

inline constexpr int kWidth = 800;
inline constexpr int kMapHeight = 800;
inline constexpr int kChartHeight = 200;
inline constexpr int kHeight = kMapHeight + kChartHeight;

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Every map colour has some blue, and the car's route has none, so the route stands out.
inline constexpr Rgb kOutside{40, 60, 40};
inline constexpr Rgb kRoad{88, 88, 96};
inline constexpr Rgb kBuilding{170, 150, 128};
inline constexpr Rgb kWater{48, 96, 210};
inline constexpr Rgb kSpot{230, 200, 70};
// A car's route goes from green (standing) through yellow to red (kFastKmh and over); a walk
// is a thin light-blue line.
inline constexpr float kFastKmh = 120;
Rgb CarRouteColour(float kmh);
inline constexpr Rgb kWalk{150, 210, 255};

// Records the run from the transcript's frames and lines, then draws it.
class Recorder final : public Transcript::Follower {
 public:
  void line(const std::string& text) override;
  void frame() override;
  // Writes the PNG; false with the reason when it cannot.
  bool Write(const std::filesystem::path& file, std::string& error) const;

  enum class Event { GotIn, GotOut, Coins, MissionComplete, Crash, Water, Advert };
  struct Box {
    enum Kind { Road, Building, Water, Spot } kind;
    float minX, minZ, maxX, maxZ;
  };

 private:
  struct Sample {
    float time, x, z, kmh;
    bool inCar;
    int balance;
  };
  struct Mark {
    float time, x, z;
    Event event;
  };
  void mark(Event event);
  void readMap();

  std::vector<Box> map_;
  std::string mapScene_;       // the scene the map was read from; the route is in it
  std::vector<Sample> route_;  // where the player was in that scene, frame by frame
  std::vector<Sample> chart_;  // every frame of the run
  std::vector<Mark> marks_;
  std::vector<float> adverts_;  // when adverts were shown
  float lastCrash_ = -1;
};

}  // namespace picture
