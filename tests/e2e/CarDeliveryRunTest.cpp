#include <gtest/gtest.h>

#include "support/ScriptRun.h"

namespace {

// Plays content/scenarios/car-delivery.txt: a car dropped ahead and driven away, the offer
// declined with an interstitial, then taken by video, which drops a special car; from the dropped
// car, taken once more, it exchanges that car for the showcase's van, which drives off.
TEST(CarDeliveryRunTest, ADeliveredCarIsDrivenAwayAndTheOfferDropsThenExchanges) {
  testing_support::FreshSave save("car-delivery");
  auto [exitCode, out] = testing_support::PlayScenario("car-delivery.txt", save.path());
  ASSERT_EQ(exitCode, 0) << out;
  EXPECT_TRUE(testing_support::InOrder(
      out, {"press DeliverCar", "analytics Car_Is_Claim", "press EnterCar",
            "press DeclineSpecialCar", "advert showWaitInterstitial",
            "analytics Luxy_Car_Is_Not_Spawn", "press TakeSpecialCar", "advert reward paid",
            "analytics Car_Is_Claim", "analytics Luxy_Car_Is_Spawn", "hides SpecialCarName",
            "shows SpecialCarName: \"Van\"", "press SwapSpecialCar", "press TakeSpecialCar",
            "advert reward paid", "analytics Luxy_Car_Is_Spawn", "touch Gas", "car 19 km/h"}));
}

}  // namespace
