#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Layers.h"

using engine::GameObject;
using math::Vector3;

namespace content {
namespace {

// Half the width of the two roads that cross at the centre (north-south and east-west), the
// pavements' width beside them, and how far the streets run.
constexpr float kRoadHalf = 10;
constexpr float kPavement = 4;
constexpr float kStreetEnd = 300;

void WalkArea(const char* name, Vector3 at, Vector3 size, City& city) {
  GameObject* piece = Node(name, city.root);
  piece->transform().setPosition(at);
  piece->AddComponent<character::NavMeshArea>()->size = size;
}

// Where people walk: a pavement each side of both roads, crossings over the roads at the centre
// where the pavements meet, and two more over the north-south road 60 m either side. The cars
// drive the ground as before; only the navigation mesh reads these.
void Pavements(City& city) {
  const float side = kRoadHalf + kPavement * 0.5f, length = kStreetEnd - kRoadHalf;
  for (float s : {-1.0f, 1.0f}) {
    for (float half : {-1.0f, 1.0f}) {
      const float mid = half * (kRoadHalf + length * 0.5f);
      WalkArea("Pavement", {s * side, 0, mid}, {kPavement, 2, length}, city);
      WalkArea("Pavement", {mid, 0, s * side}, {length, 2, kPavement}, city);
    }
    WalkArea("Crossing", {s * side, 0, 0}, {kPavement, 2, kRoadHalf * 2}, city);
    WalkArea("Crossing", {0, 0, s * side}, {kRoadHalf * 2, 2, kPavement}, city);
    WalkArea("Crossing", {0, 0, s * 60}, {kRoadHalf * 2, 2, kPavement}, city);
  }
}

}  // namespace

void Streets(City& city) {
  engine::LayerMask::SetLayerName(kGroundLayer, "Ground");
  // Tiles rather than one huge box: ray casts against very large boxes lose precision.
  for (int x = -1; x <= 1; ++x) {
    for (int z = -1; z <= 1; ++z) {
      StaticBox("Ground", {static_cast<float>(x) * 200, -0.5f, static_cast<float>(z) * 200},
                {200, 1, 200}, city.root)
          ->layer = kGroundLayer;
    }
  }
  struct Building {
    const char* name;
    Vector3 at, size;
  };
  for (const Building& b : {Building{"Offices", {-25, 10, 40}, {20, 20, 30}},
                            Building{"Garage", {25, 4, 40}, {16, 8, 20}},
                            Building{"Flats", {-25, 12, -40}, {20, 24, 30}},
                            Building{"Shop", {25, 3, -40}, {14, 6, 14}}}) {
    StaticBox(b.name, b.at, b.size, city.root);
  }
  Pavements(city);
}

}  // namespace content
