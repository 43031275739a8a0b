/*
 * Builds the triangles of the city and its cars from the physics scene, in world space. BuildCity
 * turns still box colliders into blocks and walking areas into pavements and crossings, and works
 * out the roads from the gaps between pavements; BuildCars adds driven and parked cars, placed
 * through the poses it is given. isCityPart decides what belongs to the city for BuildCity,
 * CitySignature and DrawnByCity alike, so a change there moves all three together. Every shape
 * ends in MeshBuilder::triangle, which appends to one vertex list.
 */
#include "CityMeshes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "garage/Paint.h"
#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/Axles.h"
#include "platform/vehicle/CarController.h"
#include "vehicles/CarSwitching.h"

using math::Color;
using math::Quaternion;
using math::Vector3;

namespace view {
namespace {

constexpr float kPi = 3.14159265f;

// Heights above the ground, apart enough that the depth buffer keeps them in order far away.
constexpr float kRoadTop = 0.02f, kMarkingTop = 0.045f, kWaterTop = 0.07f;
constexpr float kPavementTop = 0.15f, kKerbTop = 0.18f, kKerbWidth = 0.3f;

constexpr Color kGrass{0.42f, 0.55f, 0.32f, 1}, kSoil{0.38f, 0.32f, 0.25f, 1};
constexpr Color kAsphalt{0.24f, 0.24f, 0.26f, 1}, kWhiteLine{0.9f, 0.9f, 0.86f, 1};
constexpr Color kYellowLine{0.92f, 0.76f, 0.2f, 1};
constexpr Color kPaving{0.66f, 0.65f, 0.62f, 1}, kKerb{0.82f, 0.81f, 0.78f, 1};
constexpr Color kConcrete{0.7f, 0.68f, 0.62f, 1}, kWater{0.12f, 0.36f, 0.6f, 1};
constexpr Color kGlass{0.16f, 0.22f, 0.28f, 1}, kTyre{0.07f, 0.07f, 0.08f, 1};

// Alpha is set to 1 and nothing is clamped, so a factor above 1 brightens: 1.9 takes a tyre
// channel of 0.07 to 0.133.
Color scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, 1}; }

// Folds one value into a running hash. The seed is shifted into the sum, so the order of the calls
// matters, and a zero value still changes a zero seed. Unsigned overflow simply wraps.
std::size_t mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
std::size_t mix(std::size_t seed, Vector3 v) {
  for (float f : {v.x, v.y, v.z}) seed = mix(seed, std::hash<float>{}(f));
  return seed;
}

// A colour that stays with a thing from run to run: picked by its name.
Color pick(const std::vector<Color>& palette, const std::string& name) {
  // The palette must not be empty, as its size is the divisor. Things with equal names get the
  // same colour.
  return palette[std::hash<std::string>{}(name) % palette.size()];
}

const std::vector<Color>& buildingColours() {
  static const std::vector<Color> colours = {{0.80f, 0.72f, 0.58f, 1}, {0.68f, 0.42f, 0.35f, 1},
                                             {0.60f, 0.65f, 0.72f, 1}, {0.86f, 0.83f, 0.74f, 1},
                                             {0.55f, 0.60f, 0.50f, 1}, {0.76f, 0.57f, 0.44f, 1}};
  return colours;
}

// Strong colours, so a car stands out from the grey road and its white lines.
const std::vector<Color>& carColours() {
  static const std::vector<Color> colours = {{0.8f, 0.12f, 0.1f, 1},  {0.12f, 0.35f, 0.8f, 1},
                                             {0.92f, 0.92f, 0.9f, 1}, {0.95f, 0.7f, 0.1f, 1},
                                             {0.2f, 0.6f, 0.35f, 1},  {0.9f, 0.45f, 0.1f, 1}};
  return colours;
}

// A flat piece on the ground from `lo` to `hi` (x and z), its top at `top`.
Mat4 slab(float x0, float z0, float x1, float z1, float bottom, float top) {
  // The x and z corners may come in either order, since the middle and the absolute difference are
  // used: x from 2 to -2 gives a piece 4 wide centred on 0. `bottom` must not be above `top`.
  return place({(x0 + x1) / 2, (bottom + top) / 2, (z0 + z1) / 2}, Quaternion::identity(),
               {std::abs(x1 - x0), top - bottom, std::abs(z1 - z0)});
}

// A piece `along` a road from `a` to `b`, `across` its centre line from `c` to `d`.
Mat4 onRoad(const Road& r, float a, float b, float c, float d, float bottom, float top) {
  // The offsets `c` and `d` are signed distances from the centre line, which is an x for a road
  // along z and a z for a road along x.
  return r.alongZ ? slab(r.centre + c, a, r.centre + d, b, bottom, top)
                  : slab(a, r.centre + c, b, r.centre + d, bottom, top);
}

// Only roads running the other way count, so parallel roads that overlap do not wipe out each
// other's lines.
bool insideOther(const std::vector<Road>& roads, const Road& self, float x, float z) {
  return std::any_of(roads.begin(), roads.end(), [&](const Road& r) {
    return &r != &self && r.alongZ != self.alongZ && r.Contains(x, z);
  });
}

// Lines in 3 m pieces, left out where another road crosses: the middle's double yellow, white
// dashes between the lanes and a white line along each edge.
void markings(const std::vector<Road>& roads, const Road& r, MeshBuilder& out) {
  constexpr float kPiece = 3;
  // A last piece that does not fit is left out: a road from 0 to 10 gets pieces at 0, 3 and 6. The
  // extra centimetre keeps the final piece when the repeated additions round slightly upwards.
  for (float s = r.from; s + kPiece <= r.to + 0.01f; s += kPiece) {
    const float mid = s + kPiece / 2;
    const float x = r.alongZ ? r.centre : mid, z = r.alongZ ? mid : r.centre;
    // Only the piece's middle on the centre line is tested, so a piece is kept or dropped whole,
    // even when it straddles the edge of a junction.
    if (insideOther(roads, r, x, z)) continue;
    auto line = [&](float across, float width, float length, Color c) {
      const Mat4 m = onRoad(r, mid - length / 2, mid + length / 2, across - width / 2,
                            across + width / 2, kRoadTop, kMarkingTop);
      out.Box(m, c);
    };
    for (float side : {-1.0f, 1.0f}) {
      // Each yellow line runs from 0.125 to 0.275 m off the centre, which leaves a gap of 0.25 m
      // between the two.
      line(side * 0.2f, 0.15f, kPiece, kYellowLine);
      line(side * (r.halfWidth - 0.6f), 0.2f, kPiece, kWhiteLine);
      // Every second piece carries a dash. floor keeps them alternating through zero: pieces at -1
      // and 2 give -1 and 0, while plain truncation would give 0 for both and join two dashes.
      if (static_cast<int>(std::floor(s / kPiece)) % 2 == 0) {
        line(side * r.halfWidth / 2, 0.18f, kPiece, kWhiteLine);
      }
    }
  }
}

// Stripes across the way people walk, over the road they cross.
void crossing(const Area& a, MeshBuilder& out) {
  // The longer side is taken as the way people walk; a square area counts as running along x, as
  // it does in pavement and FindRoads.
  const bool walkAlongZ = a.sizeZ > a.sizeX;
  const float length = walkAlongZ ? a.sizeZ : a.sizeX, width = walkAlongZ ? a.sizeX : a.sizeZ;
  // Stripes are 0.6 m wide with gaps of the same width. A crossing 6 m long gets five, starting at
  // -2.7, -1.5, -0.3, 0.9 and 2.1, which leaves 0.3 m free at both ends.
  for (float s = -length / 2 + 0.3f; s + 0.6f <= length / 2; s += 1.2f) {
    const float x0 = walkAlongZ ? a.x - width / 2 : a.x + s;
    const float z0 = walkAlongZ ? a.z + s : a.z - width / 2;
    const float x1 = walkAlongZ ? a.x + width / 2 : x0 + 0.6f;
    const float z1 = walkAlongZ ? z0 + 0.6f : a.z + width / 2;
    out.Box(slab(x0, z0, x1, z1, kRoadTop, kMarkingTop), kWhiteLine);
  }
}

// A raised pavement with a kerb along each long side, the kerb standing a little proud so the
// two faces do not fight for the same pixels.
void pavement(const Area& a, MeshBuilder& out) {
  constexpr float kProud = 0.02f;
  const float x0 = a.x - a.sizeX / 2 - kProud, x1 = a.x + a.sizeX / 2 + kProud;
  const float z0 = a.z - a.sizeZ / 2 - kProud, z1 = a.z + a.sizeZ / 2 + kProud;
  // The paving keeps the area's exact size, while the kerbs below reach 0.02 m further out and
  // 0.03 m higher, so no two of their faces share a plane.
  out.Box(slab(x0 + kProud, z0 + kProud, x1 - kProud, z1 - kProud, 0, kPavementTop),
          scaled(kPaving, 0.8f), kPaving);
  if (a.sizeZ > a.sizeX) {
    out.Box(slab(x0, z0, x0 + kKerbWidth, z1, 0, kKerbTop), kKerb);
    out.Box(slab(x1 - kKerbWidth, z0, x1, z1, 0, kKerbTop), kKerb);
  } else {
    out.Box(slab(x0, z0, x1, z0 + kKerbWidth, 0, kKerbTop), kKerb);
    out.Box(slab(x0, z1 - kKerbWidth, x1, z1, 0, kKerbTop), kKerb);
  }
}

// Keeps the position and size on the ground plane; the area's height, rotation and scale are not
// carried over, so areas are treated as lying along the axes.
Area areaOf(const character::NavMeshArea& a) {
  const Vector3 at = a.transform().position();
  return {at.x, at.z, a.size.x, a.size.z};
}

// Looks up through the parents too, so a box that hangs under a car, a walker or a rigid body does
// not end up baked into the city.
bool isStill(const physics::Collider& c) {
  return !c.GetComponentInParent<physics::Rigidbody>() &&
         !c.GetComponentInParent<character::WalkingCharacter>() &&
         !c.GetComponentInParent<vehicle::CarController>();
}

// A parked car is a body box beside the marker that knows the car to drive away in.
const carEngineEnable* parkedMarker(const physics::Collider& c) {
  // The marker is searched for from the body's parent, since it sits beside the body and not under
  // it. A null result means "not a parked car", and callers use it as a plain test.
  const engine::Transform* root = c.transform().parent();
  if (c.gameObject().name != "Body" || !root || c.GetComponentInParent<vehicle::CarController>()) {
    return nullptr;
  }
  return root->gameObject().GetComponentInChildren<carEngineEnable>(true);
}

// Triggers are left out except water, which is a trigger that has to be seen. Parked bodies are
// still boxes as well, so they are excluded by name of their marker and left to BuildCars.
bool isCityPart(const physics::Collider& c) {
  return c.shape().kind == physics::ShapeSpec::Kind::Box && isStill(c) &&
         (!c.isTrigger() || c.CompareTag("Water")) && !parkedMarker(c);
}

// A collider's box in the world: its centre, its full edge lengths with the scale applied, and its
// turn.
struct Placed {
  Vector3 at, size;
  Quaternion rotation;
};

Placed placed(const physics::Collider& c) {
  const engine::Transform& t = c.transform();
  const Vector3 scale = t.lossyScale(), size = c.shape().size;
  return {t.TransformPoint(c.center()),
          {size.x * scale.x, size.y * scale.y, size.z * scale.z},
          t.rotation()};
}

// The order of the cases matters: water and ground keep their own look even if a material is
// found, and a material's colour wins over the guess from the box's size.
void solid(const physics::Collider& c, MeshBuilder& out) {
  const Placed p = placed(c);
  const Mat4 m = place(p.at, p.rotation, p.size);
  const Color material = MaterialColour(c.gameObject());
  if (c.CompareTag("Water")) {
    // Water is a thin sheet at a fixed height, however deep its collider is: centred at 0.06 and
    // 0.02 thick, it runs from 0.05 to 0.07, above the road markings.
    const Mat4 surface =
        place({p.at.x, kWaterTop - 0.01f, p.at.z}, p.rotation, {p.size.x, 0.02f, p.size.z});
    out.Box(surface, kWater, Surface::Water);
  } else if (c.gameObject().layer == engine::LayerMask::NameToLayer("Ground")) {
    out.Box(m, kSoil, kGrass);
  } else if (material.r >= 0) {
    out.Box(m, material);
  } else if (p.size.y >= 3 && p.at.y - p.size.y / 2 < 0.5f) {
    const Color wall = pick(buildingColours(), c.gameObject().name);
    out.Box(m, wall, scaled(wall, 0.55f), Surface::Facade);
  } else {
    out.Box(m, kConcrete);
  }
}

// Tries the paint part first, then a renderer's material, then a colour picked by model. Paint
// that still has the stock colour is passed over, so unpainted cars do not all look alike when
// they have no material.
Color paintOf(const engine::GameObject& car) {
  if (auto* paint = car.GetComponentInChildren<VL_VehicleUpgrade_Paint>(true)) {
    const Color c = paint->material.color;
    const Color stock = scaled(VL_VehicleUpgrade_Paint::kStock, VL_VehicleUpgrade_Paint::kShade);
    if (std::abs(c.r - stock.r) + std::abs(c.g - stock.g) + std::abs(c.b - stock.b) > 0.01f) {
      return c;
    }
  }
  if (Color m = MaterialColour(car); m.r >= 0) return m;
  std::string model = car.name;
  // Cuts the name from "(Clone)" onwards, so spawned copies of a model pick the same colour as the
  // model itself.
  if (const std::size_t clone = model.find("(Clone)"); clone != std::string::npos) {
    model.erase(clone);
  }
  return pick(carColours(), model);
}

// Body below, glass cabin with a roof above it, lamps at both ends, all within the body's box.
void carBody(const physics::BoxCollider& box, Color paint, const Poses& poses, MeshBuilder& out) {
  const engine::Transform& t = box.transform();
  const Vector3 s = box.size(), c = box.center();
  // Takes a centre relative to the middle of the box, in the box's own axes. All parts pass the
  // same rigid body to Drawn.
  auto part = [&](Vector3 centre, Vector3 size, Color colour, Surface surface) {
    const Pose p = poses.Drawn(box.attachedRigidbody(), t.TransformPoint(c + centre), t.rotation());
    out.Box(place(p.position, p.rotation, size), colour, surface);
  };
  // For a body 1.5 high the lower part is 0.825 and the cabin 0.675. Glass fills the lowest 90% of
  // the cabin and the roof its top 12%, so they overlap a little and leave no slit.
  const float lower = s.y * 0.55f, cabin = s.y - lower;
  const float bottom = -s.y / 2;
  part({0, bottom + lower / 2, 0}, {s.x, lower, s.z}, paint, Surface::Plain);
  const float cabinLength = s.z * 0.52f, back = -s.z * 0.06f;
  part({0, bottom + lower + cabin * 0.45f, back}, {s.x * 0.86f, cabin * 0.9f, cabinLength}, kGlass,
       Surface::Glass);
  part({0, s.y / 2 - cabin * 0.06f, back}, {s.x * 0.88f, cabin * 0.12f, cabinLength * 0.92f}, paint,
       Surface::Plain);
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * s.x * 0.34f, y = bottom + lower * 0.7f;
    // The lamp is centred on the end face, so half of its 0.06 depth stands out. White goes to the
    // +z end and red to the -z end, which makes +z the front.
    part({x, y, s.z / 2}, {s.x * 0.2f, lower * 0.25f, 0.06f}, {1, 0.97f, 0.8f, 1}, Surface::Lamp);
    part({x, y, -s.z / 2}, {s.x * 0.2f, lower * 0.22f, 0.06f}, {0.85f, 0.05f, 0.05f, 1},
         Surface::Lamp);
  }
}

// Prefers the box on a child named "Body" and falls back to one on the car itself. With neither it
// returns null, and BuildCars then draws the wheels alone.
const physics::BoxCollider* bodyBox(const engine::GameObject& car) {
  if (const engine::Transform* body = car.transform().Find("Body")) {
    if (auto* box = body->gameObject().GetComponent<physics::BoxCollider>()) return box;
  }
  return car.GetComponent<physics::BoxCollider>();
}

}  // namespace

void MeshBuilder::triangle(const Mat4& m, std::array<Vector3, 3> corners, Vector3 normal, Color c,
                           Surface s) {
  // The matrix may carry a size as its scale, so the normal is brought back to length 1 after it
  // is turned.
  const Vector3 n = m.direction(normal).normalized();
  for (Vector3 p : corners) {
    const Vector3 w = m.point(p);
    vertices_.push_back({w.x, w.y, w.z, n.x, n.y, n.z, c.r, c.g, c.b, static_cast<float>(s)});
  }
}

// Fills the cube from -0.5 to 0.5 on each axis, so the matrix alone sets size and place, and adds
// 36 vertices. The top colour goes to the face at the box's own +y, which is not the upper one if
// the matrix tips it over.
void MeshBuilder::Box(const Mat4& m, Color side, Color top, Surface s) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      std::array<Vector3, 4> quad;
      // Opposite faces use the same corner order, so seen from outside they wind opposite ways.
      // The normal is therefore passed explicitly, and winding cannot tell the outside from the
      // inside.
      const std::array<std::array<float, 2>, 4> corners = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
      for (int i = 0; i < 4; ++i) {
        std::array<float, 3> p{};
        p[axis] = sign * 0.5f;
        p[u] = corners[i][0] * 0.5f;
        p[w] = corners[i][1] * 0.5f;
        quad[i] = {p[0], p[1], p[2]};
      }
      std::array<float, 3> n{};
      n[axis] = sign;
      const Vector3 normal{n[0], n[1], n[2]};
      const Color c = axis == 1 && sign > 0 ? top : side;
      triangle(m, {quad[0], quad[1], quad[2]}, normal, c, s);
      triangle(m, {quad[0], quad[2], quad[3]}, normal, c, s);
    }
  }
}

// Builds a wheel of width 1 and diameter 1 around the local x axis, for the matrix to scale. Each
// of the 14 segments adds two tread triangles and three per face, 336 vertices in all.
void MeshBuilder::Wheel(const Mat4& m) {
  constexpr int kSegments = 14;
  constexpr Color kRim{0.72f, 0.73f, 0.75f, 1}, kHub{0.3f, 0.3f, 0.32f, 1};
  auto rim = [](int i, float r) {
    const float a = 2 * kPi * static_cast<float>(i) / kSegments;
    return Vector3{0, r * std::cos(a), r * std::sin(a)};
  };
  for (int i = 0; i < kSegments; ++i) {
    // The sum of the two edge directions points at the middle of the segment, which gives the flat
    // tread piece its normal. Index 14 comes round to index 0, so i + 1 needs no wrapping.
    const Vector3 mid = rim(i, 1) + rim(i + 1, 1);
    const Vector3 normal = mid.normalized();
    // Light and dark alternate around the tread; with an odd number of segments two equal shades
    // would meet at the seam.
    const Color tread = i % 2 ? kTyre : scaled(kTyre, 1.9f);
    const Vector3 a = rim(i, 0.5f), b = rim(i + 1, 0.5f);
    const Vector3 l{-0.5f, 0, 0}, r{0.5f, 0, 0};
    triangle(m, {a + l, b + l, b + r}, normal, tread, Surface::Plain);
    triangle(m, {a + l, b + r, a + r}, normal, tread, Surface::Plain);
    // Each face: the tyre's wall, the rim and spokes that alternate with gaps.
    for (float side : {-0.5f, 0.5f}) {
      const Vector3 face{side, 0, 0}, normalOut{side * 2, 0, 0};
      const Color spoke = i % 3 == 0 ? kHub : kRim;
      triangle(m, {face + rim(i, 0.5f), face + rim(i + 1, 0.5f), face + rim(i + 1, 0.33f)},
               normalOut, kTyre, Surface::Plain);
      triangle(m, {face + rim(i, 0.5f), face + rim(i + 1, 0.33f), face + rim(i, 0.33f)}, normalOut,
               kTyre, Surface::Plain);
      triangle(m, {face, face + rim(i, 0.33f), face + rim(i + 1, 0.33f)}, normalOut, spoke,
               Surface::Plain);
    }
  }
}

bool Road::Contains(float x, float z) const {
  const float across = alongZ ? x : z, along = alongZ ? z : x;
  // The edges count as inside, at both the sides and the ends.
  return std::abs(across - centre) <= halfWidth && along >= from && along <= to;
}

// Works out roads from the pavements beside them: each pavement becomes a strip, the gap between
// two matching strips becomes a road, and pieces in line are then joined across junctions.
std::vector<Road> FindRoads(const std::vector<Area>& pavements) {
  struct Strip {
    bool alongZ;
    float across, width, from, to;
  };
  std::vector<Strip> strips;
  for (const Area& a : pavements) {
    const bool alongZ = a.sizeZ > a.sizeX;
    const float along = alongZ ? a.z : a.x, length = alongZ ? a.sizeZ : a.sizeX;
    strips.push_back({alongZ, alongZ ? a.x : a.z, alongZ ? a.sizeX : a.sizeZ, along - length / 2,
                      along + length / 2});
  }
  // Pairs of pavements side by side over the same stretch, nearest neighbours only.
  constexpr float kMaxRoadWidth = 40, kSame = 0.5f;
  std::vector<Road> roads;
  for (const Strip& a : strips) {
    const Strip* best = nullptr;
    for (const Strip& b : strips) {
      // Looks only towards larger `across`, so a pair is found once, from its lower side, and a
      // strip never pairs with itself. Both ends must agree to within kSame.
      if (b.alongZ != a.alongZ || b.across <= a.across || std::abs(b.from - a.from) > kSame ||
          std::abs(b.to - a.to) > kSame) {
        continue;
      }
      if (!best || b.across < best->across) best = &b;
    }
    if (!best) continue;
    // The road fills the gap between the facing edges. Pavements 3 wide at -6.5 and 6.5 give edges
    // at -5 and 5, so the centre is 0 and the half width 5.
    const float lo = a.across + a.width / 2, hi = best->across - best->width / 2;
    // A nearest neighbour at the wrong distance gives no road; strips further away are not tried
    // in its place.
    if (hi - lo < 2 || hi - lo > kMaxRoadWidth) continue;
    roads.push_back({a.alongZ, (lo + hi) / 2, (hi - lo) / 2, a.from, a.to});
  }
  // One road carries on across a junction: pieces in line with a short gap between are one.
  std::sort(roads.begin(), roads.end(), [](const Road& a, const Road& b) {
    // The joining below compares each piece only with the last one kept, so pieces of one road
    // have to come one after another, in order along it.
    return std::tie(a.alongZ, a.centre, a.from) < std::tie(b.alongZ, b.centre, b.from);
  });
  std::vector<Road> joined;
  for (const Road& r : roads) {
    if (!joined.empty()) {
      Road& last = joined.back();
      // The gap may be up to three road widths. With a half width of 5, a piece ending at 40 and
      // one starting at 60 are joined, since 20 is within 30; overlapping pieces give a negative
      // gap and pass too.
      if (last.alongZ == r.alongZ && std::abs(last.centre - r.centre) < kSame &&
          std::abs(last.halfWidth - r.halfWidth) < kSame && r.from - last.to <= 6 * r.halfWidth) {
        // The larger end is kept, so a piece lying inside the previous one cannot shorten the
        // road.
        last.to = std::max(last.to, r.to);
        continue;
      }
    }
    joined.push_back(r);
  }
  return joined;
}

// Climbs from the object through its parents to the first renderer that has a material. A red of
// -1 means none was found, so callers must test r before using the colour.
Color MaterialColour(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
    if (auto* r = t->gameObject().GetComponent<render::Renderer>(); r && r->material) {
      return r->material->color;
    }
  }
  return {-1, 0, 0, 0};
}

bool DrawnByCity(const physics::Collider& c) {
  if (isCityPart(c) || parkedMarker(c) || c.GetComponentInParent<vehicle::CarController>()) {
    return true;
  }
  // Zones wider than a spot to stand in are felt, not seen.
  const Placed p = placed(c);
  // True here means the zone is to be left undrawn, not that it is drawn. Only the ground size
  // counts, and a zone of exactly 12 still gives false.
  return c.isTrigger() && std::max(p.size.x, p.size.z) > 12;
}

// Folds together the placement of the colliders and areas that BuildCity reads, so a different
// value tells that the city has changed. Object addresses are part of it, so values compare only
// within one run. Colours, names and layers are not, so changing just those leaves it the same.
std::size_t CitySignature() {
  std::size_t h = 0;
  for (const physics::Collider* c : engine::All<physics::Collider>()) {
    if (!isCityPart(*c)) continue;
    const Placed p = placed(*c);
    h = mix(mix(mix(mix(h, reinterpret_cast<std::size_t>(c)), p.at), p.size),
            Vector3{p.rotation.x, p.rotation.y, p.rotation.z});
  }
  for (const character::NavMeshArea* a : engine::All<character::NavMeshArea>()) {
    const Area r = areaOf(*a);
    // Both sizes share one number, weighted so that swapping them shows: 2 by 3 gives 23, while 3
    // by 2 gives 17.
    h = mix(mix(h, reinterpret_cast<std::size_t>(a)), Vector3{r.x, r.z, r.sizeX + 7 * r.sizeZ});
  }
  return h;
}

// Nearest the eye first where it can be, so a software renderer's depth test throws away what
// lies under it: buildings, then the roads and pavements, the ground last.
int BuildCity(MeshBuilder& out) {
  const int ground = engine::LayerMask::NameToLayer("Ground");
  std::vector<const physics::Collider*> grounds;
  for (const physics::Collider* c : engine::All<physics::Collider>()) {
    if (!isCityPart(*c)) continue;
    if (c->gameObject().layer == ground) {
      grounds.push_back(c);
    } else {
      solid(*c, out);
    }
  }
  // Taken before roads, pavements and ground are added, so the returned count marks where the
  // other colliders' vertices end. It counts vertices, including those `out` held on entry.
  const int casters = static_cast<int>(out.vertices().size());
  std::vector<Area> pavements, crossings;
  for (const character::NavMeshArea* a : engine::All<character::NavMeshArea>()) {
    (a->gameObject().name == "Crossing" ? crossings : pavements).push_back(areaOf(*a));
  }
  // Only pavements are paired into roads. Crossings were set apart above because they lie across a
  // road and are painted on it, not raised beside it.
  const std::vector<Road> roads = FindRoads(pavements);
  for (const Road& r : roads) {
    out.Box(onRoad(r, r.from, r.to, -r.halfWidth, r.halfWidth, -0.01f, kRoadTop), kAsphalt);
    markings(roads, r, out);
  }
  for (const Area& a : crossings) crossing(a, out);
  for (const Area& a : pavements) pavement(a, out);
  for (const physics::Collider* c : grounds) solid(*c, out);
  return casters;
}

void BuildCars(MeshBuilder& out, const Poses& poses) {
  for (const vehicle::CarController* car : engine::All<vehicle::CarController>()) {
    const engine::GameObject& o = car->gameObject();
    if (const physics::BoxCollider* box = bodyBox(o)) carBody(*box, paintOf(o), poses, out);
    for (const vehicle::WheelCollider* w : o.GetComponentsInChildren<vehicle::WheelCollider>()) {
      const physics::WheelCollider* physical =
          w->gameObject().GetComponent<physics::WheelCollider>();
      // The model says where the wheel is seen, and the physical collider gives its radius and
      // rigid body, so both are needed.
      if (!w->wheelModel || !physical) continue;
      const engine::Transform& model = w->wheelModel->transform();
      const Pose p = poses.Drawn(physical->attachedRigidbody(), model.position(), model.rotation());
      const float d = 2 * physical->radius;
      out.Wheel(place(p.position, p.rotation, {0.26f, d, d}));
    }
  }
  // Parked cars have no wheels of their own: four under the body, in the colour of the car
  // they are.
  for (const physics::Collider* c : engine::All<physics::Collider>()) {
    const carEngineEnable* marker = parkedMarker(*c);
    const auto* box = dynamic_cast<const physics::BoxCollider*>(c);
    // parkedMarker does not look at the collider's shape, so the cast is what guarantees a box to
    // measure.
    if (!marker || !box) continue;
    // The marker may have no car to drive; the paint is then looked up from the body object
    // itself.
    const engine::GameObject* drive =
        marker->motxCarEngine ? &marker->motxCarEngine->gameObject() : nullptr;
    carBody(*box, paintOf(drive ? *drive : c->gameObject()), poses, out);
    const engine::Transform& t = c->transform();
    const Vector3 s = box->size(), centre = box->center();
    constexpr float kRadius = 0.34f;
    for (float x : {-1.0f, 1.0f}) {
      for (float z : {-1.0f, 1.0f}) {
        const Vector3 local = centre + Vector3{x * (s.x / 2 - 0.1f), 0, z * s.z * 0.3f};
        Vector3 at = t.TransformPoint(local);
        // The height is replaced in world space: the hub sits 0.14 above the bottom of the box,
        // and with a radius of 0.34 the wheel reaches 0.2 below it.
        at.y = t.TransformPoint(centre).y - s.y / 2 + kRadius - 0.2f;
        const Pose p = poses.Drawn(c->attachedRigidbody(), at, t.rotation());
        out.Wheel(place(p.position, p.rotation, {0.26f, 2 * kRadius, 2 * kRadius}));
      }
    }
  }
}

}  // namespace view
