#include "CityMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using view::Area;
using view::FindRoads;
using view::Road;

// Pavements 4 m wide either side of a 20 m road along z from 10 to 300, and the same south of
// the junction at the centre.
const Area kWestNorth{-12, 155, 4, 290}, kEastNorth{12, 155, 4, 290};
const Area kWestSouth{-12, -155, 4, 290}, kEastSouth{12, -155, 4, 290};

std::string describe(const std::vector<Road>& roads) {
  std::string out;
  for (const Road& r : roads) {
    out += (r.alongZ ? "z " : "x ") + std::to_string(r.centre) + " ±" +
           std::to_string(r.halfWidth) + " " + std::to_string(r.from) + ".." +
           std::to_string(r.to) + "; ";
  }
  return out;
}

TEST(FindRoadsTest, ARoadIsTheGapBetweenPavementsSideBySide) {
  struct Case {
    const char* what;
    std::vector<Area> pavements;
    std::vector<Road> roads;
  };
  const Case cases[] = {
      {"a pair", {kWestNorth, kEastNorth}, {{true, 0, 10, 10, 300}}},
      {"the same road either side of a junction is one",
       {kWestNorth, kEastNorth, kWestSouth, kEastSouth},
       {{true, 0, 10, -300, 300}}},
      {"a pair along x", {{155, -12, 290, 4}, {155, 12, 290, 4}}, {{false, 0, 10, 10, 300}}},
      {"pavements over different stretches face no road", {kWestNorth, {12, 100, 4, 180}}, {}},
      {"a pavement in the middle makes two roads, not one over it",
       {kWestNorth, {0, 155, 2, 290}, kEastNorth},
       {{true, -5.5f, 4.5f, 10, 300}, {true, 5.5f, 4.5f, 10, 300}}},
      {"a gap wider than a road is open ground", {{-40, 155, 4, 290}, {40, 155, 4, 290}}, {}},
      {"one pavement alone", {kWestNorth}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Road> found = FindRoads(c.pavements);
    ASSERT_EQ(found.size(), c.roads.size()) << c.what << ": " << describe(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].alongZ, c.roads[i].alongZ) << c.what;
      EXPECT_NEAR(found[i].centre, c.roads[i].centre, 1e-3) << c.what;
      EXPECT_NEAR(found[i].halfWidth, c.roads[i].halfWidth, 1e-3) << c.what;
      EXPECT_NEAR(found[i].from, c.roads[i].from, 1e-3) << c.what;
      EXPECT_NEAR(found[i].to, c.roads[i].to, 1e-3) << c.what;
    }
  }
}

}  // namespace
