#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Garage levels a road test runs with, 0 (stock) to 5 each.
struct SheetUpgrades {
  int engine = 0;
  int brake = 0;
  int handling = 0;
  int speed = 0;
};

// "engine=5,brake=2": the levels named, the others 0. Empty when the text is good, else what is
// wrong with it.
std::string ParseUpgrades(const std::string& text, SheetUpgrades& out);

// One car's road test on the test ground, every figure from the simulation at its fixed step.
struct CarSheet {
  std::string car;
  SheetUpgrades upgrades;
  float zeroTo50 = -1;     // s; -1 when never reached
  float zeroTo100 = -1;    // s
  float quarterMile = -1;  // s over 402 m from rest
  float topSpeed = 0;      // km/h
  float stopWithABS = 0;   // m from 100 km/h, full pedal
  float stopWithoutABS = 0;
  float stopHalfPedal = 0;      // m, ABS on
  float lockedShare = 0;        // share of the ABS stop with a braked wheel locked, 0 to 1
  float skidpadG = 0;           // most steady lateral acceleration on a circle, in g
  float turningRadius = 0;      // m at full lock, walking pace
  float rollAt08g = 0;          // degrees of body roll at 0.8 g
  float partThrottleShift = 0;  // revs at the first shift up at 25 % throttle, share of the limiter
  float reverseTop = 0;         // km/h
  float slopeDrift = 0;         // m in 20 s on the 15° ramp, handbrake on
  float idleDrift = 0;          // m in 30 s at rest, engine running, no input
  int wallHeld = 0;             // of wallTries runs at 400 km/h into the 1 m wall, stopped by it
  int wallTries = 0;
  bool fallLands = false;  // dropped from 500 m, it ends up on the ground
  bool finite = true;      // no NaN anywhere in the runs
};

// The cars the sheet knows, in the order it prints them.
std::vector<std::string> SheetCars();

// Drives `car` through every test, each on a fresh test ground. Empties `car` for an unknown name.
CarSheet RoadTest(std::string_view car, const SheetUpgrades& upgrades = {});

// One table: a row per test, a column per car.
void PrintSheet(std::ostream& out, const std::vector<CarSheet>& sheets);

// `drivetown --car-sheet [CAR]`: road-tests CAR, or every car when it is empty, and prints the
// sheet. Returns the exit code: 0, or 2 for an unknown car.
int RunCarSheet(std::ostream& out, const std::string& car, const SheetUpgrades& upgrades = {});

}  // namespace content
