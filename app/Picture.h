#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Transcript.h"

// A picture of a session: a top-down map of the city with the player's route on it, coloured by
// speed, a legend of its marks, and below them a strip chart of speed, balance and adverts over
// time with its axes.
namespace picture {

inline constexpr int kWidth = 800;
inline constexpr int kMapHeight = 800;
inline constexpr int kLegendHeight = 64;
inline constexpr int kChartHeight = 200;
inline constexpr int kChartTop = kMapHeight + kLegendHeight;
inline constexpr int kHeight = kChartTop + kChartHeight;
// The chart's plot between its axes: speed on the left, balance on the right, time below.
inline constexpr int kPlotLeft = 40;
inline constexpr int kPlotRight = kWidth - 64;
inline constexpr int kPlotTop = kChartTop + 20;
inline constexpr int kPlotBottom = kHeight - 22;
// A move faster than this between two frames is a teleport (a level restart, a mission placing
// the player at its start) and leaves a gap in the route.
inline constexpr float kTeleportMetresPerSecond = 100;
inline constexpr float kTeleportMinMetres = 5;

class Image;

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
inline constexpr Rgb kAxis{140, 140, 150};
inline constexpr Rgb kSpeedLine{235, 235, 235};
inline constexpr Rgb kBalanceLine{255, 200, 0};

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
    bool teleported = false;  // got here from the sample before without passing between
  };
  struct Mark {
    float time, x, z;
    Event event;
  };
  void mark(Event event);
  void readMap();
  void drawMap(Image& image) const;
  void drawChart(Image& image) const;

  std::vector<Box> map_;
  std::string mapScene_;       // the scene the map was read from; the route is in it
  std::vector<Sample> route_;  // where the player was in that scene, frame by frame
  std::size_t arrived_ = 0;    // the route's sample of the latest teleport
  std::vector<Sample> chart_;  // every frame of the run
  std::vector<Mark> marks_;
  std::vector<float> adverts_;  // when adverts were shown
  float lastCrash_ = -1;
};

// The colour of a mark on the map and in the legend.
Rgb MarkColour(Recorder::Event event);

}  // namespace picture
