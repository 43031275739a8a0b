/*
 * Turns the transcript's frames and lines into a PNG of the run. Each frame yields a sample of
 * position, speed and balance; comparing it with earlier samples, or matching a transcript line,
 * yields event marks, placed at the newest route sample. Route and marks belong to one scene and
 * are dropped when the player turns up in another, while the chart runs on through the session.
 * Write changes none of this: it fits the map to the canvas, then paints boxes, route, marks and
 * chart, later layers covering earlier ones.
 */
#include "Picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "content/vehicles/VehicleContent.h"
#include "platform/character/Character.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/SceneRegistry.h"
#include "shell/Currency.h"

using math::Vector3;

namespace picture {
namespace {

// A hard stop: more speed lost in one frame than any brake takes (about 3.5 g).
constexpr float kCrashKmhPerFrame = 2.0f;
constexpr float kCrashGapSeconds = 1.0f;
constexpr std::size_t kWalkFrames = 15;
// Around what is on the map and the route, so the city's far empty streets are cut off.
constexpr float kMapMarginMetres = 25;

struct Player {
  bool found = false;
  bool inCar = false;
  Vector3 at;
  float carKmh = 0;
};

// A car counts only while no walker exists; with neither, `found` stays false. A walker's speed is
// left at 0 because frame() works it out from the route.
Player findPlayer() {
  Player p;
  auto* walker = engine::Find<character::WalkingCharacter>();
  vehicle::SceneManager* registry = vehicle::SceneManager::Instance();
  vehicle::CarController* car = registry ? registry->activePlayerVehicle.get() : nullptr;
  if (car && car->isActiveAndEnabled() && !walker) {
    p = {true, true, car->transform().position(), std::abs(content::ReadCar(*car).speedKmh)};
  } else if (walker) {
    p = {true, false, walker->transform().position(), 0};
  }
  return p;
}

// A static collider's footprint and what it is on the map. Flat boxes at ground level are the
// streets; cars and the character are left out, they are on the route.
bool footprint(const physics::Collider& c, Recorder::Box& box) {
  if (c.attachedRigidbody() || c.GetComponentInParent<vehicle::CarController>() ||
      c.GetComponentInParent<character::WalkingCharacter>()) {
    return false;
  }
  const physics::ShapeSpec& shape = c.shape();
  const engine::Transform& t = c.transform();
  Vector3 half = shape.kind == physics::ShapeSpec::Kind::Box
                     ? shape.size * 0.5f
                     : Vector3{shape.size.x, shape.size.x, shape.size.x};
  const Vector3 scale = t.lossyScale();
  half = {std::abs(half.x * scale.x), std::abs(half.y * scale.y), std::abs(half.z * scale.z)};
  const Vector3 centre = t.TransformPoint(c.center());
  // The extent of the turned box along each world axis.
  Vector3 extent;
  // For example, half sizes 10 by 1 turned 45 degrees give 7.07 + 0.71 = 7.78 on both x and z.
  for (Vector3 axis : {t.right() * half.x, t.up() * half.y, t.forward() * half.z}) {
    extent = extent + Vector3{std::abs(axis.x), std::abs(axis.y), std::abs(axis.z)};
  }
  box.minX = centre.x - extent.x;
  box.maxX = centre.x + extent.x;
  box.minZ = centre.z - extent.z;
  box.maxZ = centre.z + extent.z;
  // The top must lie below 5 cm and the slab be under 2 m thick: with its top at 0, a 0.2 m slab
  // is a road and a 3 m block a building.
  const bool flatGround = centre.y + extent.y < 0.05f && extent.y < 1.0f;
  // A catch under the streets (falling out of the city) is not part of the map.
  if (centre.y + extent.y < -1.0f) return false;
  if (c.isTrigger()) {
    box.kind = c.CompareTag("Water") ? Recorder::Box::Water : Recorder::Box::Spot;
  } else {
    box.kind = flatGround ? Recorder::Box::Road : Recorder::Box::Building;
  }
  return true;
}

// RGB raster, three bytes a pixel, top row first. Everything is painted through set(), which drops
// points off the canvas, so callers need not clip.
class Image {
 public:
  Image(int width, int height) : width_(width), height_(height), rgb_(width * height * 3) {}

  void set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &rgb_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  void fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) set(x, y, c);
  }
  // Radius 0.5 paints one pixel and 1.5 a 3 by 3 block, since a corner's 1 + 1 is within 2.25;
  // these are the walking and driving route widths.
  void disc(float cx, float cy, float radius, Rgb c) {
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= radius * radius)
          set(static_cast<int>(std::lround(cx)) + dx, static_cast<int>(std::lround(cy)) + dy, c);
  }
  // A line of discs `width` across, so joined segments leave no gaps at the corners.
  void line(float x0, float y0, float x1, float y1, float width, Rgb c) {
    const float length = std::hypot(x1 - x0, y1 - y0);
    // At least one step, so a segment of no length does not divide by zero; otherwise the discs
    // sit at most a pixel apart.
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
      const float f = static_cast<float>(i) / steps;
      disc(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, width * 0.5f, c);
    }
  }
  bool write(const std::filesystem::path& file) const {
    return stbi_write_png(file.c_str(), width_, height_, 3, rgb_.data(), width_ * 3) != 0;
  }

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgb_;
};

// Indexed by the event's value: the colours must keep the order of Recorder::Event, and a new
// event needs a row here.
Rgb markColour(Recorder::Event e) {
  constexpr std::array<Rgb, 7> colours = {{
      {255, 255, 255},  // got in
      {20, 20, 20},     // got out
      {255, 215, 0},    // coins
      {0, 255, 120},    // mission complete
      {255, 0, 0},      // crash
      {0, 40, 140},     // water
      {255, 0, 255},    // advert
  }};
  return colours[static_cast<std::size_t>(e)];
}

}  // namespace

// Red rises over the first half and green falls over the second: 30 km/h gives (128, 255, 0), 60
// gives (255, 255, 0) and 90 gives (255, 128, 0). The clamp keeps both within a byte.
Rgb CarRouteColour(float kmh) {
  const float f = std::clamp(kmh / kFastKmh, 0.0f, 1.0f);
  const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
  return f < 0.5f ? Rgb{byte(f * 2), 255, 0} : Rgb{255, byte((1 - f) * 2), 0};
}

void Recorder::line(const std::string& text) {
  // This and the next test match the whole line as Transcript::attach words it, so an event
  // reported with a parameter in brackets does not count.
  if (text == "analytics Mission_Is_Complete") mark(Event::MissionComplete);
  if (text == "analytics EnterWater_Failed") mark(Event::Water);
  if (text.starts_with("advert Show")) {
    // Kept apart from the mark, which is dropped while there is no route; the chart's tick is
    // still drawn.
    adverts_.push_back(engine::Time::realtimeSinceStartup());
    mark(Event::Advert);
  }
}

// Frames without a player leave the route alone, so an event then lands where the player was last
// seen.
void Recorder::mark(Event event) {
  if (route_.empty()) return;
  const Sample& last = route_.back();
  marks_.push_back({last.time, last.x, last.z, event});
}

// Positions from the old scene mean nothing on the new map, so route and marks go with it. The
// boxes are sorted by Kind, whose order is thus the order of painting.
void Recorder::readMap() {
  map_.clear();
  route_.clear();
  marks_.clear();
  for (physics::Collider* c : engine::All<physics::Collider>()) {
    Box box{};
    if (footprint(*c, box)) map_.push_back(box);
  }
  // Streets under everything else.
  std::stable_sort(map_.begin(), map_.end(),
                   [](const Box& a, const Box& b) { return a.kind < b.kind; });
}

void Recorder::frame() {
  const float now = engine::Time::realtimeSinceStartup();
  const Player player = findPlayer();
  const int balance = VL_API::GetCurrency();
  // Compared with the previous frame before this one is stored: only gains count, and the first
  // frame merely sets the baseline.
  if (!chart_.empty() && balance > chart_.back().balance && !route_.empty()) mark(Event::Coins);
  if (!player.found) {
    chart_.push_back({now, 0, 0, 0, false, balance});
    return;
  }
  // Checked only when a player is found, so a menu in between keeps the last map and route.
  const std::string& scene = engine::SceneManager::GetActiveScene().name();
  if (scene != mapScene_) {
    mapScene_ = scene;
    readMap();
  }
  Sample s{now, player.at.x, player.at.z, player.carKmh, player.inCar, balance};
  if (!route_.empty()) {
    // `last` and `back` refer into route_, so neither may be used after a push_back.
    const Sample& last = route_.back();
    // On foot, the speed over the last quarter second: a step's jitter is not speed.
    const Sample& back = route_[route_.size() > kWalkFrames ? route_.size() - kWalkFrames : 0];
    if (!s.inCar && now > back.time) {
      s.kmh = std::hypot(s.x - back.x, s.z - back.z) / (now - back.time) * 3.6f;
    }
    if (s.inCar != last.inCar) mark(s.inCar ? Event::GotIn : Event::GotOut);
    const bool longSinceCrash = lastCrash_ < 0 || now - lastCrash_ > kCrashGapSeconds;
    // Both samples must be in a car, since getting out also drops the speed. A fall from 50 to 47
    // km/h is a crash; one to 48 is not.
    if (s.inCar && last.inCar && last.kmh - s.kmh > kCrashKmhPerFrame && longSinceCrash) {
      lastCrash_ = now;
      // Stored before marking, so the crash is placed at this frame's position; the marks made
      // above use the previous one.
      route_.push_back(s);
      mark(Event::Crash);
      chart_.push_back(s);
      return;
    }
  }
  route_.push_back(s);
  chart_.push_back(s);
}

bool Recorder::Write(const std::filesystem::path& file, std::string& error) const {
  Image image(kWidth, kHeight);
  image.fill(0, 0, kWidth, kMapHeight, kOutside);

  // The map shows what is in the city and where the player went, north (+z) up.
  float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
  auto include = [&](float x0, float z0, float x1, float z1) {
    minX = std::min(minX, x0 - kMapMarginMetres);
    maxX = std::max(maxX, x1 + kMapMarginMetres);
    minZ = std::min(minZ, z0 - kMapMarginMetres);
    maxZ = std::max(maxZ, z1 + kMapMarginMetres);
  };
  for (const Box& b : map_) {
    if (b.kind != Box::Road) include(b.minX, b.minZ, b.maxX, b.maxZ);
  }
  for (const Sample& s : route_) include(s.x, s.z, s.x, s.z);
  // Bounds still inside out mean nothing was included; a 50 m square about the origin then keeps
  // the scale usable.
  if (minX > maxX) minX = minZ = -kMapMarginMetres, maxX = maxZ = kMapMarginMetres;
  // One scale for both axes keeps shapes true: a 400 by 200 m area gets min(2, 4) = 2 pixels a
  // metre, fills 800 by 400, and is centred with offsetY 200.
  const float scale = std::min(kWidth / (maxX - minX), kMapHeight / (maxZ - minZ));
  const float offsetX = (kWidth - (maxX - minX) * scale) / 2;
  const float offsetY = (kMapHeight - (maxZ - minZ) * scale) / 2;
  auto px = [&](float x) { return offsetX + (x - minX) * scale; };
  auto py = [&](float z) { return offsetY + (maxZ - z) * scale; };

  // Same order as Box::Kind, which indexes it.
  constexpr std::array<Rgb, 4> kinds = {kRoad, kBuilding, kWater, kSpot};
  for (const Box& b : map_) {
    // Low edges are cut down and high ones rounded up, so a wall from 100.2 to 100.4 still fills a
    // pixel. maxZ gives the top row because py() flips z.
    image.fill(static_cast<int>(px(b.minX)), static_cast<int>(py(b.maxZ)),
               static_cast<int>(std::ceil(px(b.maxX))), static_cast<int>(std::ceil(py(b.minZ))),
               kinds[b.kind]);
  }
  for (std::size_t i = 1; i < route_.size(); ++i) {
    const Sample& a = route_[i - 1];
    const Sample& b = route_[i];
    image.line(px(a.x), py(a.z), px(b.x), py(b.z), b.inCar ? 3.0f : 1.0f,
               b.inCar ? CarRouteColour(b.kmh) : kWalk);
  }
  for (const Mark& m : marks_) {
    image.disc(px(m.x), py(m.z), 6, {0, 0, 0});
    image.disc(px(m.x), py(m.z), 4.5f, markColour(m.event));
  }

  // The strip chart: speed (white) and balance (gold) over the run, adverts as magenta ticks.
  image.fill(0, kMapHeight, kWidth, kHeight, {24, 24, 30});
  if (!chart_.empty()) {
    const float start = chart_.front().time;
    const float span = std::max(chart_.back().time - start, 1.0f);
    // The floors of 10 km/h here, 1 s above and one unit of balance below keep the chart's
    // divisions clear of zero.
    float topKmh = 10;
    int low = chart_.front().balance, high = low + 1;
    for (const Sample& s : chart_) {
      topKmh = std::max(topKmh, s.kmh);
      low = std::min(low, s.balance);
      high = std::max(high, s.balance);
    }
    const float top = kMapHeight + 10, bottom = kHeight - 10;
    auto cx = [&](float t) { return (t - start) / span * (kWidth - 1); };
    auto level = [&](float f) { return bottom - f * (bottom - top); };
    for (float t : adverts_) image.line(cx(t), top, cx(t), bottom, 1, markColour(Event::Advert));
    for (std::size_t i = 1; i < chart_.size(); ++i) {
      const Sample& a = chart_[i - 1];
      const Sample& b = chart_[i];
      image.line(cx(a.time), level(a.kmh / topKmh), cx(b.time), level(b.kmh / topKmh), 1,
                 {235, 235, 235});
      const auto share = [&](int v) { return static_cast<float>(v - low) / (high - low); };
      image.line(cx(a.time), level(share(a.balance)), cx(b.time), level(share(b.balance)), 1,
                 {255, 200, 0});
    }
  }
  if (!image.write(file)) {
    error = "cannot write the picture " + file.string();
    return false;
  }
  return true;
}

}  // namespace picture
