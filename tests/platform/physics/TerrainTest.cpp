/*
 * Samples heights and tree positions on one small sloped grid that stands away from the origin, so
 * world and local coordinates give different answers.
 */
#include "platform/physics/Terrain.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using engine::GameObject;
using math::Vector3;

namespace {

class TerrainTest : public testing_support::EngineFixture {
 protected:
  // A 10 m square at (100, 5, 200) rising from 0 to 4 m along +x, and from 0 to 2 m along +z.
  physics::Terrain* Slope() {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().setPosition({100, 5, 200});
    auto* terrain = ground->AddComponent<physics::Terrain>();
    terrain->size = 10;
    terrain->resolution = 3;
    // Each row runs along x and the rows follow z, 5 m apart, which makes the local height 0.4x +
    // 0.2z.
    terrain->heights = {0, 2, 4,  //
                        1, 3, 5,  //
                        2, 4, 6};
    return terrain;
  }
};

TEST_F(TerrainTest, HeightsAreInterpolatedAndClampedAtTheEdges) {
  physics::Terrain* terrain = Slope();
  struct Case {
    Vector3 at;
    float height;
  };
  // (102.5, 205) lies halfway between 1 and 3, so 2 + 5 = 7; x = 130 clamps to the last column, 5
  // + 5 = 10.
  for (Case c : {Case{{100, 0, 200}, 5}, Case{{110, 0, 210}, 11}, Case{{105, 0, 200}, 7},
                 Case{{102.5f, 0, 205}, 7}, Case{{90, 0, 190}, 5}, Case{{130, 0, 205}, 10}}) {
    EXPECT_FLOAT_EQ(terrain->SampleHeight(c.at), c.height) << c.at.x << ", " << c.at.z;
  }
}

TEST_F(TerrainTest, AnUnfilledGridIsFlatAtTheObjectsHeight) {
  physics::Terrain* terrain = Slope();
  terrain->heights.resize(4);
  EXPECT_FLOAT_EQ(terrain->SampleHeight({105, 0, 205}), 5);
}

TEST_F(TerrainTest, TreeSitesStandOnTheGround) {
  physics::Terrain* terrain = Slope();
  // The second tree's own y of 9 has no effect: ground 6 plus 5 gives 11.
  terrain->treeInstances = {{5, 0, 0}, {10, 9, 10}};
  const auto sites = terrain->treeSites();
  ASSERT_EQ(sites.size(), 2u);
  EXPECT_EQ(sites[0], (Vector3{105, 7, 200}));
  EXPECT_EQ(sites[1], (Vector3{110, 11, 210}));
}

}  // namespace
