/*
 * Checks that a cone built with a box collider, a rigidbody and a MOTX_Prop ends up on layer 12
 * with its body asleep, without a single simulation step in between.
 */
#include <gtest/gtest.h>

#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Settings.h"
#include "support/EngineFixture.h"
#include "vehicles/MOTX_Prop.h"

using namespace engine;

namespace {

class MOTX_PropTest : public testing_support::EngineFixture {};

TEST_F(MOTX_PropTest, EnablingMovesToThePropLayerAndSleeps) {
  // Ties the name to index 12, the value the layer check below expects.
  LayerMask::SetLayerName(12, "MOTX_Prop");
  GameObject* cone;
  {
    Batch batch;
    cone = GameObject::Create("cone");
    cone->AddComponent<physics::BoxCollider>();
    cone->AddComponent<physics::Rigidbody>();
    cone->AddComponent<MOTX_Prop>();
  }
  auto* body = cone->GetComponent<physics::Rigidbody>();
  EXPECT_EQ(cone->layer, 12);
  EXPECT_TRUE(body->IsSleeping());
}

}  // namespace
