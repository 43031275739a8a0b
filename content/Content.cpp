/*
 * Fills the program-wide registries a game runs from: assets, scenes, vehicle content, the car
 * catalogue and the scenario steps. RegisterGameContent is the way in, and its order matters,
 * because the catalogue is an asset that RegisterShellAssets adds empty and FillCarCatalogue later
 * loads and fills. All of it is repeated on a further call except the step tables, which a static
 * initialiser holds to one registration.
 */
#include "content/Content.h"

#include "content/ShellScenes.h"
#include "content/ads/AdsSteps.h"
#include "content/ads/Promotion.h"
#include "content/audio/AudioContent.h"
#include "content/city/CarDelivery.h"
#include "content/city/CityScene.h"
#include "content/city/CitySteps.h"
#include "content/city/DriftAndFuel.h"
#include "content/city/MissionAidSteps.h"
#include "content/city/MissionSteps.h"
#include "content/city/Pedestrians.h"
#include "content/city/Police.h"
#include "content/city/Pursuit.h"
#include "content/city/SideActivities.h"
#include "content/city/Spawners.h"
#include "content/city/SpotSteps.h"
#include "content/city/StuntJumps.h"
#include "content/engine/EngineSteps.h"
#include "content/menus/Customization.h"
#include "content/menus/Garage.h"
#include "content/menus/Options.h"
#include "content/menus/Widgets.h"
#include "content/rewards/RewardsSteps.h"
#include "content/shell/ShellSteps.h"
#include "content/vehicles/Lod.h"
#include "content/vehicles/Recorder.h"
#include "content/vehicles/VehicleContent.h"
#include "content/vehicles/VehicleSteps.h"
#include "platform/store/Resources.h"
#include "shell/SettingsAssets.h"

namespace content {

namespace {

// The showroom's cars, in showroom order, with their prices in coins.
void FillCarCatalogue() {
  // The result is used without a null test, so the asset must already have been added under this
  // name.
  auto* catalogue = store::Resources::Load<VL_PlayerCars>("VL_PlayerCars");
  // Assigning replaces the whole list, so registering the content again does not add the cars
  // twice.
  catalogue->playerCars = {
      {CarTemplate("Hatchback"), 0}, {CarTemplate("SportsCar"), 25000}, {CarTemplate("Van"), 8000}};
}

// The first six calls register their tables themselves; the others return a table, which is handed
// to steps::Register here.
void RegisterStepTables() {
  RegisterEngineSteps();
  RegisterShellSteps();
  RegisterVehicleSteps();
  RegisterCitySteps();
  RegisterAdsSteps();
  RegisterPromotionSteps();
  steps::Register(RewardSteps());
  steps::Register(DriftAndFuelSteps());
  steps::Register(MissionSteps());
  steps::Register(SpotSteps());
  steps::Register(StuntJumpSteps());
  steps::Register(RecorderSteps());
  steps::Register(LodSteps());
  steps::Register(MissionAidSteps());
  steps::Register(GarageSteps());
  steps::Register(WidgetSteps());
  steps::Register(CustomizationSteps());
  steps::Register(PoliceSteps());
  steps::Register(PursuitSteps());
  steps::Register(SirenSteps());
  steps::Register(CarDeliverySteps());
  steps::Register(SideActivitySteps());
  steps::Register(PedestrianSteps());
  steps::Register(SpawnerSteps());
  steps::Register(OptionsSteps());
  steps::Register(AudioSteps());
}

}  // namespace

void RegisterGameContent() {
  RegisterShellAssets();
  RegisterAudioAssets();
  // BuildCity is passed in as the one builder behind all the gameplay scene names.
  RegisterShellScenes(BuildCity);
  RegisterVehicleContent();
  FillCarCatalogue();
  // The step tables are the program's, not a game's: every game (every test) registers the
  // content again, the steps only the first time.
  static const bool stepsRegistered = (RegisterStepTables(), true);
  (void)stepsRegistered;
}

}  // namespace content
