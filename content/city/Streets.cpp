#include "content/Builders.h"
#include "content/city/CityBuilders.h"
#include "platform/engine/Layers.h"

using math::Vector3;

namespace content {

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
}

}  // namespace content
