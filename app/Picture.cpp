#include "Picture.h"

#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>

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

// Labels in a small upper-case pixel font of our own.
constexpr std::string_view kGlyphChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/()-+.:";
// Each glyph is seven rows of five columns, the high bit of the five the left column.
constexpr std::uint8_t kGlyphs[][7] = {
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},  // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},  // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},  // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},  // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},  // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},  // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},  // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},  // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},  // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},  // 9
    {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10},  // /
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02},  // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},  // )
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},  // -
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},  // +
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C},  // .
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00},  // :
};
constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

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

}  // namespace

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
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
      const float f = static_cast<float>(i) / steps;
      disc(x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, width * 0.5f, c);
    }
  }
  // Upper-case text from (x, y) at its top left, each font pixel `scale` pixels across; letters
  // the font lacks are left blank. Returns where the text ends.
  int text(int x, int y, std::string_view words, Rgb c, int scale = 1) {
    for (char ch : words) {
      const std::size_t glyph =
          kGlyphChars.find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
      for (int row = 0; glyph != std::string_view::npos && row < kGlyphHeight; ++row) {
        for (int col = 0; col < kGlyphWidth; ++col) {
          if (!(kGlyphs[glyph][row] >> (kGlyphWidth - 1 - col) & 1)) continue;
          fill(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale, c);
        }
      }
      x += (kGlyphWidth + 1) * scale;
    }
    return x;
  }
  static int textWidth(std::string_view words, int scale = 1) {
    return static_cast<int>(words.size()) * (kGlyphWidth + 1) * scale;
  }
  bool write(const std::filesystem::path& file) const {
    return stbi_write_png(file.c_str(), width_, height_, 3, rgb_.data(), width_ * 3) != 0;
  }

 private:
  int width_, height_;
  std::vector<std::uint8_t> rgb_;
};

namespace {

// What each mark means and the route's colours, in a band under the map.
void drawLegend(Image& image) {
  constexpr int kScale = 2;
  image.fill(0, kMapHeight, kWidth, kChartTop, {32, 32, 40});
  constexpr std::pair<Recorder::Event, const char*> marks[] = {
      {Recorder::Event::GotIn, "got in"}, {Recorder::Event::GotOut, "got out"},
      {Recorder::Event::Coins, "coins"},  {Recorder::Event::MissionComplete, "mission"},
      {Recorder::Event::Crash, "crash"},  {Recorder::Event::Water, "water"},
      {Recorder::Event::Advert, "advert"}};
  int x = 12;
  const int row1 = kMapHeight + 10, row2 = kMapHeight + 38;
  for (const auto& [event, label] : marks) {
    image.disc(static_cast<float>(x + 6), row1 + 7.0f, 6, {0, 0, 0});
    image.disc(static_cast<float>(x + 6), row1 + 7.0f, 4.5f, MarkColour(event));
    x = image.text(x + 16, row1, label, {220, 220, 220}, kScale) + 14;
  }
  // The car's colours from standing to fast, then a walk.
  constexpr int kRamp = 120;
  for (int i = 0; i < kRamp; ++i) {
    image.fill(12 + i, row2 + 4, 13 + i, row2 + 10, CarRouteColour(kFastKmh * i / (kRamp - 1)));
  }
  x = image.text(12 + kRamp + 8, row2, "car 0 to 120 km/h", {220, 220, 220}, kScale) + 24;
  image.fill(x, row2 + 7, x + 40, row2 + 8, kWalk);
  x = image.text(x + 48, row2, "walk", {220, 220, 220}, kScale) + 24;
  image.text(x, row2, "gap: teleport", {220, 220, 220}, kScale);
}

// A round step for the time axis's ticks: at most about eight over the run.
float tickStep(float span) {
  for (float step : {1.0f, 2.0f, 5.0f, 10.0f, 15.0f, 30.0f, 60.0f, 120.0f, 300.0f, 600.0f}) {
    if (span / step <= 8) return step;
  }
  return 1800;
}

std::string whole(float v) { return std::to_string(static_cast<long>(std::lround(v))); }

}  // namespace

Rgb MarkColour(Recorder::Event e) {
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

void Recorder::readMap() {
  map_.clear();
  route_.clear();
  arrived_ = 0;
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
  if (!chart_.empty() && balance > chart_.back().balance && !route_.empty()) mark(Event::Coins);
  if (!player.found) {
    chart_.push_back({now, 0, 0, 0, false, balance});
    return;
  }
  const std::string& scene = engine::SceneManager::GetActiveScene().name();
  if (scene != mapScene_) {
    mapScene_ = scene;
    readMap();
  }
  Sample s{now, player.at.x, player.at.z, player.carKmh, player.inCar, balance};
  if (!route_.empty()) {
    const Sample& last = route_.back();
    const float moved = std::hypot(s.x - last.x, s.z - last.z);
    s.teleported =
        moved > kTeleportMinMetres && moved > kTeleportMetresPerSecond * (now - last.time);
    // On foot, the speed over the last quarter second since the last teleport: a step's jitter
    // is not speed, nor is being put somewhere else.
    if (s.teleported) {
      arrived_ = route_.size();
      if (!s.inCar) s.kmh = 0;
    } else if (!s.inCar) {
      const std::size_t recent = route_.size() > kWalkFrames ? route_.size() - kWalkFrames : 0;
      const Sample& back = route_[std::max(arrived_, recent)];
      if (now > back.time) {
        s.kmh = std::hypot(s.x - back.x, s.z - back.z) / (now - back.time) * 3.6f;
      }
    }
    if (s.inCar != last.inCar) mark(s.inCar ? Event::GotIn : Event::GotOut);
    const bool longSinceCrash = lastCrash_ < 0 || now - lastCrash_ > kCrashGapSeconds;
    // A car put back at a start stands still there; that is no crash.
    if (s.inCar && last.inCar && !s.teleported && last.kmh - s.kmh > kCrashKmhPerFrame &&
        longSinceCrash) {
      lastCrash_ = now;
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
  drawMap(image);
  drawLegend(image);
  drawChart(image);
  if (!image.write(file)) {
    error = "cannot write the picture " + file.string();
    return false;
  }
  return true;
}

// What is in the city and where the player went, north (+z) up.
void Recorder::drawMap(Image& image) const {
  image.fill(0, 0, kWidth, kMapHeight, kOutside);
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
  if (minX > maxX) minX = minZ = -kMapMarginMetres, maxX = maxZ = kMapMarginMetres;
  const float scale = std::min(kWidth / (maxX - minX), kMapHeight / (maxZ - minZ));
  const float offsetX = (kWidth - (maxX - minX) * scale) / 2;
  const float offsetY = (kMapHeight - (maxZ - minZ) * scale) / 2;
  auto px = [&](float x) { return offsetX + (x - minX) * scale; };
  auto py = [&](float z) { return offsetY + (maxZ - z) * scale; };

  constexpr std::array<Rgb, 4> kinds = {kRoad, kBuilding, kWater, kSpot};
  for (const Box& b : map_) {
    image.fill(static_cast<int>(px(b.minX)), static_cast<int>(py(b.maxZ)),
               static_cast<int>(std::ceil(px(b.maxX))), static_cast<int>(std::ceil(py(b.minZ))),
               kinds[b.kind]);
  }
  for (std::size_t i = 1; i < route_.size(); ++i) {
    const Sample& a = route_[i - 1];
    const Sample& b = route_[i];
    if (b.teleported) continue;
    image.line(px(a.x), py(a.z), px(b.x), py(b.z), b.inCar ? 3.0f : 1.0f,
               b.inCar ? CarRouteColour(b.kmh) : kWalk);
  }
  for (const Mark& m : marks_) {
    image.disc(px(m.x), py(m.z), 6, {0, 0, 0});
    image.disc(px(m.x), py(m.z), 4.5f, MarkColour(m.event));
  }
}

// Speed (white, its scale on the left) and balance (gold, on the right) over the run's time,
// adverts as magenta ticks.
void Recorder::drawChart(Image& image) const {
  image.fill(0, kChartTop, kWidth, kHeight, {24, 24, 30});
  const Rgb label{200, 200, 205};
  image.fill(kPlotLeft, kPlotTop, kPlotLeft + 1, kPlotBottom + 1, kAxis);
  image.fill(kPlotRight, kPlotTop, kPlotRight + 1, kPlotBottom + 1, kAxis);
  image.fill(kPlotLeft, kPlotBottom, kPlotRight + 1, kPlotBottom + 1, kAxis);
  image.text(4, kChartTop + 6, "speed km/h", kSpeedLine);
  image.text(kPlotRight - Image::textWidth("balance") / 2, kChartTop + 6, "balance", kBalanceLine);
  image.text(kPlotRight - Image::textWidth("time s") - 4, kPlotBottom + 14, "time s", label);
  if (chart_.empty()) return;

  const float start = chart_.front().time;
  const float span = std::max(chart_.back().time - start, 1.0f);
  float topKmh = 10;
  int low = chart_.front().balance, high = low + 1;
  for (const Sample& s : chart_) {
    topKmh = std::max(topKmh, s.kmh);
    low = std::min(low, s.balance);
    high = std::max(high, s.balance);
  }
  auto cx = [&](float t) { return kPlotLeft + (t - start) / span * (kPlotRight - kPlotLeft); };
  auto level = [&](float f) { return kPlotBottom - f * (kPlotBottom - kPlotTop); };
  const auto share = [&](int v) { return static_cast<float>(v - low) / (high - low); };

  // The scales: each axis's two ends, and the time in round steps.
  image.text(kPlotLeft - 4 - Image::textWidth(whole(topKmh)), kPlotTop, whole(topKmh), label);
  image.text(kPlotLeft - 4 - Image::textWidth("0"), kPlotBottom - 7, "0", label);
  image.text(kPlotRight + 4, kPlotTop, std::to_string(high), label);
  image.text(kPlotRight + 4, kPlotBottom - 7, std::to_string(low), label);
  const float step = tickStep(span);
  for (float t = 0; t <= span; t += step) {
    const int x = static_cast<int>(cx(start + t));
    image.fill(x, kPlotBottom, x + 1, kPlotBottom + 4, kAxis);
    image.text(x - Image::textWidth(whole(t)) / 2, kPlotBottom + 6, whole(t), label);
  }

  for (float t : adverts_) {
    image.line(cx(t), kPlotTop, cx(t), kPlotBottom - 1, 1, MarkColour(Event::Advert));
  }
  for (std::size_t i = 1; i < chart_.size(); ++i) {
    const Sample& a = chart_[i - 1];
    const Sample& b = chart_[i];
    image.line(cx(a.time), level(a.kmh / topKmh), cx(b.time), level(b.kmh / topKmh), 1, kSpeedLine);
    image.line(cx(a.time), level(share(a.balance)), cx(b.time), level(share(b.balance)), 1,
               kBalanceLine);
  }
}

}  // namespace picture
