#include <string>

#include "content/Builders.h"
#include "content/city/CarDelivery.h"
#include "content/city/CityBuilders.h"
#include "platform/engine/Layers.h"
#include "vehicles/CarDelivery.h"
#include "vehicles/CarSwitching.h"

using engine::GameObject;
using engine::Ref;

namespace content {
namespace {

constexpr int kDeliveredCarIndex = 2;  // the delivery button's car: the sports car
constexpr float kDeliveryCooldown = 30;

// The driveable templates of the parked cars, as ParkedCars makes them.
enum Drive { kHatchback, kVan, kSportsCar };

GameObject* drive(const City& city, Drive which) { return city.driveableCars.at(which); }

// Indices 0 to 8 drop the city's three cars, 9 to 12 the special ones.
std::vector<Ref<GameObject>> Deliveries(const City& city) {
  std::vector<Ref<GameObject>> prefabs;
  const char* names[] = {"DeliveredHatchback", "DeliveredVan", "DeliveredSportsCar"};
  GameObject* regular[3];
  for (int d = kHatchback; d <= kSportsCar; ++d) {
    regular[d] = DroppedCarTemplate(names[d], *drive(city, static_cast<Drive>(d)));
  }
  for (int i = 0; i < 9; ++i) prefabs.emplace_back(regular[i % 3]);
  const Drive specials[] = {kSportsCar, kVan, kSportsCar, kHatchback};
  for (int i = 0; i < 4; ++i) {
    prefabs.emplace_back(
        DroppedCarTemplate("SpecialCar" + std::to_string(i + 1), *drive(city, specials[i])));
  }
  return prefabs;
}

// Made with the first city of a run and kept across scenes; every city hands it its player.
NewCarSpawnerManager* Spawner(const City& city) {
  NewCarSpawnerManager* spawner = NewCarSpawnerManager::Instance();
  if (!spawner) {
    spawner = Node("CarSpawner")->AddComponent<NewCarSpawnerManager>();
    spawner->carPrefabs = Deliveries(city);
    spawner->groundLayer = engine::LayerMask::Bit(kGroundLayer) | engine::LayerMask::Bit(4);
  }
  spawner->myPlayer = city.player;
  return spawner;
}

// The on-foot HUD, shown with the walking controls, and its delivery button.
GameObject* DeliveryButton(const City& city) {
  GameObject* footHud = Canvas("FootHud");
  footHud->transform().SetParent(&city.footControls->transform());
  auto* delivery = footHud->AddComponent<carDeliveryButton>();
  delivery->carIndex = kDeliveredCarIndex;
  delivery->cooldown = kDeliveryCooldown;
  delivery->button =
      AddButton(footHud, "DeliverCar", "Deliver", Call(delivery, &carDeliveryButton::Deliver));
  return footHud;
}

// The offer panel with a showcase of two cars, opened from the on-foot HUD.
void SpecialCarOffer(const City& city, GameObject* footHud, NewCarSpawnerManager& spawner) {
  GameObject* panel = Panel(city.panels, "SpecialCarOffer", "Special car");
  auto* offer = panel->AddComponent<LuxyCars>();
  offer->carNameText = AddLabel(panel, "SpecialCarName", "");
  offer->carImage = Node("SpecialCarPicture", panel)->AddComponent<ui::Image>();
  offer->replaceCar = city.detection;
  offer->onVantorPlayer = &spawner;
  struct Showcase {
    Drive drive;
    const char* parked;
    const char* picture;
    const char* name;
  };
  for (const Showcase& s : {Showcase{kSportsCar, "ShowcaseSportsCar", "sports-car", "Sports car"},
                            Showcase{kVan, "ShowcaseVan", "van", "Van"}}) {
    GameObject* car = drive(city, s.drive);
    offer->cars.push_back({car, DroppedCarTemplate(s.parked, *car), s.picture, s.name});
  }
  AddButton(panel, "TakeSpecialCar", "Take it", Call(offer, &LuxyCars::SpawnCar));
  AddButton(panel, "DeclineSpecialCar", "No thanks", Call(offer, &LuxyCars::cancel));
  // On foot there is no car to exchange, so the spawner drops the special car; from the car's
  // controls the offer exchanges the car being driven on the spot.
  auto open = [panel = Ref(panel), offer = Ref(offer), detection = Ref(city.detection)] {
    if (!panel || !offer) return;
    offer->myCar = detection ? detection->obj1 : Ref<GameObject>();
    panel->SetActive(true);
  };
  AddButton(footHud, "OpenSpecialCar", "Special car", open);
  AddButton(city.carControls, "SwapSpecialCar", "Special car", open);
}

}  // namespace

// The car spawner with a delivery button on the on-foot HUD (the sports car, every 30 s of game
// time) and the special-car offer beside it.
void CarDelivery(City& city) {
  NewCarSpawnerManager* spawner = Spawner(city);
  SpecialCarOffer(city, DeliveryButton(city), *spawner);
}

}  // namespace content
