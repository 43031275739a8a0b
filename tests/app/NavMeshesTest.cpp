#include "NavMeshes.h"

#include <gtest/gtest.h>

#include "content/Content.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Scene.h"
#include "support/EngineFixture.h"

namespace {

class NavMeshesTest : public testing_support::EngineFixture {};

// The meshes the build made are byte for byte what building the city gives now, so a game that
// copies one plays as if it had built it.
TEST_F(NavMeshesTest, TheBakedMeshesAreWhatTheCityBuilds) {
  content::RegisterGameContent();
  engine::SceneManager::LoadScene("Gameplay_1");
  step();
  const std::vector<character::BuiltMesh> built = character::BuiltMeshes();
  engine::Engine::get().Reset();

  KeepBakedNavMeshes();
  const std::vector<character::BuiltMesh>& baked = character::BuiltMeshes();
  ASSERT_FALSE(baked.empty());
  ASSERT_EQ(baked.size(), built.size());
  for (std::size_t i = 0; i < baked.size(); ++i) {
    EXPECT_EQ(baked[i].from, built[i].from) << i;
    EXPECT_EQ(baked[i].data, built[i].data) << i;
    EXPECT_EQ(baked[i].polygons, built[i].polygons) << i;
  }
}

}  // namespace
