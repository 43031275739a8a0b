/*
 * Checks what the dashboard shows for a car and how its reset button treats that car. A hand-built
 * car is registered as the player vehicle, a test writes the car's fields, and a stepped frame
 * lets the dashboard copy them into its texts, lamps, gauges and panels. The meter is also driven
 * directly, without frames. Resets go the other way: they move the car and use up a limited count,
 * which an advert can refill. The settings and the registered vehicle are shared, so they are set
 * before the frame that reads them.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "platform/vehicle/SceneRegistry.h"
#include "platform/vehicle/Settings.h"
#include "support/VehicleFixture.h"
#include "vehicles/Dashboard.h"
#include "vehicles/Recorder.h"

using engine::Batch;
using engine::GameObject;
using math::Color;
using math::Quaternion;
using math::Vector3;

namespace {

constexpr Color kOn{1, 1, 1, 1};
constexpr Color kOff{0, 0, 0, 0.2f};

// T cannot be deduced from the arguments, so callers must name it, as in add<ui::Text>.
template <class T>
T* add(GameObject* parent, const char* name) {
  return GameObject::Create(name, parent)->AddComponent<T>();
}

// A car whose parts sit on direct children, with its controller switched off so the running
// state stays as a test sets it.
struct TestCar {
  vehicle::CarController* controller;
  vehicle::Gearbox* gearbox;
  vehicle::Stability* stability;
  vehicle::Boost* boost;
};

TestCar makeCar() {
  TestCar car{};
  GameObject* root;
  {
    Batch batch;
    root = GameObject::Create("Car");
    car.gearbox = add<vehicle::Gearbox>(root, "Gearbox");
    car.stability = add<vehicle::Stability>(root, "Stability");
    add<vehicle::Lights>(root, "Lights");
    auto* addons = add<vehicle::OtherAddonsManager>(root, "Addons");
    car.boost = addons->gameObject().AddComponent<vehicle::Boost>();
    addons->boost = car.boost;
    add<vehicle::Customizer>(root, "Customizer");
    car.controller = root->AddComponent<vehicle::CarController>();
  }
  car.controller->setEnabled(false);
  vehicle::SceneManager::RegisterPlayerVehicle(car.controller);
  return car;
}

class DashboardTest : public testing_support::VehicleFixture {
 protected:
  // Every read-out the dashboard fills; the panels stay for the tests that set them.
  static MOTX_UIManager* makeDashboard(int maxResets = 3) {
    Batch batch;
    GameObject* canvas = GameObject::Create("Dashboard");
    auto* ui = canvas->AddComponent<MOTX_UIManager>();
    ui->maxResetsBeforeAd = maxResets;
    ui->speedometer.needle = GameObject::Create("Needle", canvas);
    ui->speedometer.needle->transform().setLocalEulerAngles({0, 0, 10});
    ui->speedometer.fillBar = add<ui::Image>(canvas, "RevBar");
    // The pairs hold the addresses of the dashboard's fields, so the loop fills the fields
    // themselves. The first pair is spelled out to give the list its element type.
    for (auto [lamp, name] : {std::pair{&ui->left, "Left"},
                              {&ui->right, "Right"},
                              {&ui->headlights, "Headlights"},
                              {&ui->ESP, "ESP"},
                              {&ui->ABS, "ABS"},
                              {&ui->TCS, "TCS"},
                              {&ui->NOS, "NOS"},
                              {&ui->gas, "Gas"}}) {
      *lamp = add<ui::Image>(canvas, name);
    }
    ui->speedText = add<ui::Text>(canvas, "Speed");
    ui->RPMText = add<ui::Text>(canvas, "RPM");
    ui->gearText = add<ui::Text>(canvas, "Gear");
    ui->gearUp = GameObject::Create("GearUp", canvas);
    ui->gearDown = GameObject::Create("GearDown", canvas);
    ui->dnrp = GameObject::Create("DNRP", canvas);
    ui->resetCounterText = add<ui::Text>(canvas, "ResetCounter");
    ui->resetButton = add<ui::Button>(canvas, "Reset");
    return ui;
  }
};

TEST_F(DashboardTest, RevBarFillsAndColoursByEngineSpeed) {
  const Color low = Color::green(), mid{1, 1, 0, 1}, high = Color::red();
  // The fill is the engine speed over 8500, held between 0 and 1, so 12000 gives 1 and -500 gives
  // 0. Each colour limit belongs to the colour below it: 3825 / 8500 = 0.45 is still low, while
  // 3900 / 8500, about 0.459, takes the middle colour. The same holds at 8075, a fill of 0.95.
  struct Case {
    float rpm;
    float fill;
    Color colour;
  } cases[] = {
      {0, 0, low},
      {3825, 0.45f, low},
      {3900, 3900 / 8500.0f, mid},
      {8075, 0.95f, mid},
      {8200, 8200 / 8500.0f, high},
      {8500, 1, high},
      {12000, 1, high},
      {-500, 0, low},
  };
  for (const Case& c : cases) {
    // A new meter for each case, since the needle's rest angle is captured at the first reading.
    MOTX_UIManager::SpeedOMeter meter;
    meter.fillBar = GameObject::Create("Bar")->AddComponent<ui::Image>();
    meter.needle = GameObject::Create("Needle");
    meter._colors = {low, mid, high};
    meter.Operate(c.rpm);
    EXPECT_FLOAT_EQ(meter.fillBar->fillAmount, c.fill) << c.rpm;
    EXPECT_EQ(meter.fillBar->color, c.colour) << c.rpm;
  }
}

TEST_F(DashboardTest, NeedleTurnsFromTheAngleItHadAtTheFirstReading) {
  MOTX_UIManager::SpeedOMeter meter;
  meter.needle = GameObject::Create("Needle");
  meter.needle->transform().setLocalEulerAngles({5, 0, 10});
  meter.Operate(1000);
  meter.Operate(2000);
  // The turn is measured from the rest angle, not from the last reading: 10 - 2000 * 0.0245 = -39.
  // Adding the second turn to the first would give -63.5.
  Quaternion expected = Quaternion::Euler(5, 0, 10 - 2000 * 0.0245f);
  EXPECT_LT(Quaternion::Angle(meter.needle->transform().localRotation(), expected), 0.01f);

  meter.turnAxis = TurnAxis::Y;  // the rest angle was captured once, about Z
  // With no revs the Y angle becomes the captured 10, although the needle's own Y was 0, while X
  // and Z keep the 5 and -39 left by the last reading.
  meter.Operate(0);
  EXPECT_LT(Quaternion::Angle(meter.needle->transform().localRotation(),
                              Quaternion::Euler(5, 10, 10 - 2000 * 0.0245f)),
            0.01f);
}

TEST_F(DashboardTest, TextsShowSpeedRevsAndGear) {
  // Gears count from 0, so gear 3 reads 4. N appears for a shift in the forward direction; a
  // direction of -1 reads R even during a shift, and a direction of 0 reads R as well.
  struct Case {
    int direction;
    bool shifting;
    int gear;
    const char* label;
  } cases[] = {
      {1, false, 0, "1"},  {1, false, 3, "4"}, {1, true, 2, "N"},
      {-1, false, 0, "R"}, {-1, true, 0, "R"}, {0, false, 2, "R"},
  };
  TestCar car = makeCar();
  MOTX_UIManager* ui = makeDashboard();
  // The fractions tell rounding from cutting off: 87.6 must read 88, while 3412.4 must read 3412.
  car.controller->speed = 87.6f;
  car.controller->engineRPM = 3412.4f;
  for (const Case& c : cases) {
    car.controller->direction = c.direction;
    car.controller->shiftingNow = c.shifting;
    car.controller->currentGear = c.gear;
    step();
    EXPECT_EQ(ui->gearText->text, c.label) << c.direction << " " << c.shifting << " " << c.gear;
  }
  EXPECT_EQ(ui->speedText->text, "88");
  EXPECT_EQ(ui->RPMText->text, "3412");
}

TEST_F(DashboardTest, LampsAndGaugesFollowTheCar) {
  TestCar car = makeCar();
  MOTX_UIManager* ui = makeDashboard();
  car.stability->ESPEngaged = true;
  car.controller->indicatorsAll = true;
  car.boost->fillAmount = 0.6f;
  // Filled beforehand, so the zero below shows that the dashboard empties the gauge itself when
  // there is no tank.
  ui->gas->fillAmount = 0.7f;
  step();
  EXPECT_EQ(ui->ESP->color, kOn);
  EXPECT_EQ(ui->ABS->color, kOff);
  EXPECT_EQ(ui->TCS->color, kOff);
  EXPECT_EQ(ui->headlights->color, kOff);
  EXPECT_EQ(ui->left->color, kOn);
  EXPECT_EQ(ui->right->color, kOn);
  EXPECT_FLOAT_EQ(ui->NOS->fillAmount, 0.6f);
  EXPECT_FLOAT_EQ(ui->gas->fillAmount, 0);  // no fuel tank on the car

  // The boost shares its object with the addons manager, so this removes both.
  engine::Destroy(&car.boost->gameObject());
  step(2);
  EXPECT_FLOAT_EQ(ui->NOS->fillAmount, 0);
}

TEST_F(DashboardTest, RecorderLampsFollowTheRecordersMode) {
  TestCar car = makeCar();
  MOTX_UIManager* ui = makeDashboard();
  auto* addons = car.controller->OtherAddonsManager();
  auto* recorder = addons->gameObject().AddComponent<MOTX_Recorder>();
  addons->recorder = recorder;
  ui->recording = GameObject::Create("RecordingLamp");
  ui->replaying = GameObject::Create("ReplayLamp");
  struct Case {
    RecorderMode mode;
    bool recording, replaying;
  };
  // Neutral comes last, so it has to switch off the lamp that Play turned on.
  for (Case c : {Case{RecorderMode::Record, true, false}, Case{RecorderMode::Play, false, true},
                 Case{RecorderMode::Neutral, false, false}}) {
    recorder->mode = c.mode;
    step();
    EXPECT_EQ(ui->recording->activeSelf(), c.recording) << int(c.mode);
    EXPECT_EQ(ui->replaying->activeSelf(), c.replaying) << int(c.mode);
  }
}

TEST_F(DashboardTest, GearControlsMatchTheGearbox) {
  using Type = vehicle::Gearbox::TransmissionType;
  struct Case {
    Type type;
    bool shift, selector;
  } cases[] = {
      {Type::Manual, true, false},
      {Type::Automatic, false, false},
      {Type::Automatic_DNRP, false, true},
  };
  TestCar car = makeCar();
  MOTX_UIManager* ui = makeDashboard();
  for (const Case& c : cases) {
    car.gearbox->transmissionType = c.type;
    step();
    EXPECT_EQ(ui->gearUp->activeSelf(), c.shift) << int(c.type);
    EXPECT_EQ(ui->gearDown->activeSelf(), c.shift) << int(c.type);
    EXPECT_EQ(ui->dnrp->activeSelf(), c.selector) << int(c.type);
  }
  // The last case left the selector showing, so losing the gearbox has to hide it.
  engine::Destroy(&car.gearbox->gameObject());
  step(2);
  EXPECT_FALSE(ui->gearUp->activeSelf());
  EXPECT_FALSE(ui->dnrp->activeSelf());
}

TEST_F(DashboardTest, PanelsHideWithoutACarWhenTheRegistryAsks) {
  vehicle::Settings::Instance()->mobileController = true;
  MOTX_UIManager* ui = makeDashboard();
  ui->dashboard = GameObject::Create("Gauges");
  ui->mobileControllers = GameObject::Create("Pedals");
  // With this flag set, the lack of a registered car hides the panels; the mobile one follows only
  // while mobileController is on.
  GameObject::Create("MOTX_SceneManager")
      ->AddComponent<vehicle::SceneManager>()
      ->disableUIWithNoPlayerVehicle = true;
  step();
  EXPECT_FALSE(ui->dashboard->activeSelf());
  EXPECT_FALSE(ui->mobileControllers->activeSelf());
  EXPECT_EQ(ui->speedText->text, "");  // nothing read without a car

  makeCar();
  step();
  EXPECT_TRUE(ui->dashboard->activeSelf());
  EXPECT_TRUE(ui->mobileControllers->activeSelf());

  vehicle::Settings::Instance()->mobileController = false;
  vehicle::SceneManager::RegisterPlayerVehicle(nullptr);
  step();
  EXPECT_FALSE(ui->dashboard->activeSelf());
  EXPECT_TRUE(ui->mobileControllers->activeSelf());  // left alone without the mobile controller
}

TEST_F(DashboardTest, CreationPicksTheInputReceiverAndTheSpawnPanel) {
  for (bool newInput : {false, true}) {
    vehicle::Settings::Instance()->useNewInputSystem = newInput;
    MOTX_UIManager* ui;
    {
      // The receivers and panels must be assigned before the batch closes, because the choice
      // between them is made at creation and no frame is stepped before the checks.
      Batch batch;
      ui = GameObject::Create("Dashboard")->AddComponent<MOTX_UIManager>();
      ui->oldEventReceiver = GameObject::Create("Old");
      ui->newEventReceiver = GameObject::Create("New");
      ui->spawnVehicles = GameObject::Create("Spawn");
      ui->spawnVehicles->SetActive(false);
      ui->spawnPrototypeVehicles = GameObject::Create("Prototypes");
    }
    EXPECT_EQ(ui->newEventReceiver->activeSelf(), newInput);
    EXPECT_EQ(ui->oldEventReceiver->activeSelf(), !newInput);
    EXPECT_TRUE(ui->spawnVehicles->activeSelf());
    EXPECT_FALSE(ui->spawnPrototypeVehicles->activeSelf());
  }
}

int uiEvents = 0;
void countUIEvent() { ++uiEvents; }

TEST_F(DashboardTest, EnablingAndDisablingAnnounceTheDashboard) {
  uiEvents = 0;
  vehicle::VehicleEvents::OnUISpawned.add<&countUIEvent>();
  MOTX_UIManager* ui = makeDashboard();
  EXPECT_EQ(uiEvents, 1);
  // Removed before the next handler is added, so the second count can come only from
  // OnUIDestroyed; a handler left on this shared event would also count dashboards made by later
  // tests.
  vehicle::VehicleEvents::OnUISpawned.remove<&countUIEvent>();

  vehicle::VehicleEvents::OnUIDestroyed.add<&countUIEvent>();
  ui->gameObject().SetActive(false);
  EXPECT_EQ(uiEvents, 2);
  vehicle::VehicleEvents::OnUIDestroyed.remove<&countUIEvent>();
}

TEST_F(DashboardTest, ResetLiftsTheCarUprightThenCoolsDown) {
  TestCar car = makeCar();
  car.controller->transform().setPosition({4, 1, 7});
  car.controller->transform().setEulerAngles({30, 45, 80});
  MOTX_UIManager* ui = makeDashboard();
  step();
  EXPECT_EQ(ui->resetCounterText->text, "3");

  EXPECT_TRUE(ui->resetButton->Click());
  engine::Transform& t = car.controller->transform();
  // The car stood at a height of 1, so the reset lifts it by 3 and leaves x alone.
  EXPECT_NEAR(t.position().y, 4, 1e-4);
  EXPECT_NEAR(t.position().x, 4, 1e-4);
  // Compared with a rotation made of the car's present heading alone, so pitch and roll must be
  // gone.
  EXPECT_LT(Quaternion::Angle(t.rotation(), Quaternion::Euler(0, t.eulerAngles().y, 0)), 0.01f);
  EXPECT_EQ(ui->resetCounterText->text, "2");

  EXPECT_FALSE(ui->resetButton->Click());  // cooling down
  // The two waits bracket the cooldown: still running after 1.4 seconds, over by 1.6.
  runFor(1.4f);
  EXPECT_FALSE(ui->resetButton->interactable);
  runFor(0.2f);
  EXPECT_TRUE(ui->resetButton->Click());
  EXPECT_EQ(ui->resetCounterText->text, "1");
}

TEST_F(DashboardTest, UsedUpResetsShowAnInterstitialThatRefillsThem) {
  testing_support::RecordingHandler* ads = addHandler();
  TestCar car = makeCar();
  MOTX_UIManager* ui = makeDashboard();
  step();
  // Called directly, not through the button, so the cooldown does not get in the way. With three
  // resets the label runs 2, 1 and then AD in place of 0.
  for (const char* label : {"2", "1", "AD"}) {
    ui->ResetCarPosition();
    EXPECT_EQ(ui->resetCounterText->text, label);
  }
  // Taken after the third lift: the next call must show the advert instead of moving the car, and
  // refill the count within that same call.
  float height = car.controller->transform().position().y;
  ui->ResetCarPosition();
  EXPECT_FLOAT_EQ(car.controller->transform().position().y, height);
  EXPECT_EQ(ads->count("showWaitInterstitial"), 1);
  EXPECT_EQ(store::Prefs::GetInt("adShowMore"), 5);
  EXPECT_EQ(store::Prefs::GetInt("loadInterstitialAD"), 5);
  EXPECT_TRUE(ui->resetButton->interactable);
  EXPECT_EQ(ui->resetCounterText->text, "3");
}

TEST_F(DashboardTest, WithoutAnAdvertServiceTheResetsStayUsedUp) {
  TestCar car = makeCar();
  // One reset is enough to reach the used-up state. No advert handler is added here, so the second
  // call neither lifts the car nor refills the count.
  MOTX_UIManager* ui = makeDashboard(1);
  step();
  ui->ResetCarPosition();
  float height = car.controller->transform().position().y;
  ui->ResetCarPosition();
  EXPECT_EQ(ui->resetCounterText->text, "AD");
  EXPECT_FLOAT_EQ(car.controller->transform().position().y, height);
  EXPECT_FALSE(store::Prefs::HasKey("adShowMore"));
}

TEST_F(DashboardTest, ResetWithoutACarDoesNothing) {
  MOTX_UIManager* ui = makeDashboard();
  step();
  ui->ResetCarPosition();
  EXPECT_EQ(ui->resetCounterText->text, "3");
}

TEST_F(DashboardTest, CustomizationStationOpensThePanelForACarWithACustomizer) {
  TestCar car = makeCar();
  // The collider sits on a child of the car, so the station has to search upwards from it to find
  // the car.
  auto* carBody = add<physics::BoxCollider>(&car.controller->gameObject(), "Body");
  auto* walker = GameObject::Create("Walker")->AddComponent<physics::BoxCollider>();
  auto* station = GameObject::Create("Garage")->AddComponent<MOTX_CustomizationStation>();

  // Must come before makeDashboard: it covers the case of no dashboard in the scene.
  station->OnTriggerEnter(*carBody);
  EXPECT_TRUE(engine::Debug::contains("MOTX_UIManager couldn't be found in the scene."));

  MOTX_UIManager* ui = makeDashboard();
  ui->customization = GameObject::Create("Customization");
  ui->customization->SetActive(false);
  // The walker goes first, while the panel is hidden, since once the car has opened it a wrong
  // reaction could not be seen.
  station->OnTriggerEnter(*walker);
  EXPECT_FALSE(ui->customization->activeSelf());
  station->OnTriggerEnter(*carBody);
  EXPECT_TRUE(ui->customization->activeSelf());
}

}  // namespace
