#include "World.h"

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/character/Character.h"
#include "platform/character/Navigation.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"

using math::Color;
using math::Quaternion;
using math::Vector3;

namespace view {
namespace {

// Column-major 4×4, as OpenGL takes it.
struct Mat4 {
  std::array<float, 16> m{};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  Mat4 operator*(const Mat4& o) const {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.at(i, j) += at(i, k) * o.at(k, j);
    return r;
  }
};

// Position, rotation and then size: a unit shape placed in the world.
Mat4 place(Vector3 at, Quaternion q, Vector3 size) {
  const std::array<Vector3, 3> axes = {q * Vector3{size.x, 0, 0}, q * Vector3{0, size.y, 0},
                                       q * Vector3{0, 0, size.z}};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = axes[c].x;
    r.at(1, c) = axes[c].y;
    r.at(2, c) = axes[c].z;
  }
  r.at(0, 3) = at.x;
  r.at(1, 3) = at.y;
  r.at(2, 3) = at.z;
  r.at(3, 3) = 1;
  return r;
}

// The world seen from `eye` looking along `q`'s forward (+z ahead, +y up, +x right), then a
// perspective with depth running from -1 at `near` to 1 at `far`.
Mat4 viewProjection(Vector3 eye, Quaternion q, float fovDegrees, float aspect) {
  constexpr float near = 0.3f, far = 1500;
  const std::array<Vector3, 3> rows = {q * Vector3::right(), q * Vector3::up(),
                                       q * Vector3::forward()};
  Mat4 v;
  for (int r = 0; r < 3; ++r) {
    v.at(r, 0) = rows[r].x;
    v.at(r, 1) = rows[r].y;
    v.at(r, 2) = rows[r].z;
    v.at(r, 3) = -(rows[r].x * eye.x + rows[r].y * eye.y + rows[r].z * eye.z);
  }
  v.at(3, 3) = 1;
  const float f = 1 / std::tan(fovDegrees * 0.5f * math::kDeg2Rad);
  Mat4 p;
  p.at(0, 0) = f / aspect;
  p.at(1, 1) = f;
  p.at(2, 2) = (far + near) / (far - near);
  p.at(2, 3) = -2 * far * near / (far - near);
  p.at(3, 2) = 1;
  return p * v;
}

// The sun's view: an orthographic box `extent` metres either side of `focus`, looking down the
// light's way, with depth from -1 to 1 over 400 m.
Mat4 sunProjection(Vector3 sun, Vector3 focus, float extent) {
  const Vector3 forward = sun * -1;
  Vector3 right = Vector3::Cross(Vector3::up(), forward).normalized();
  const Vector3 up = Vector3::Cross(forward, right);
  const Vector3 eye = focus + sun * 200;
  const std::array<Vector3, 3> rows = {right, up, forward};
  Mat4 m;
  for (int r = 0; r < 3; ++r) {
    const float scale = r < 2 ? 1 / extent : 2.0f / 400;
    m.at(r, 0) = rows[r].x * scale;
    m.at(r, 1) = rows[r].y * scale;
    m.at(r, 2) = rows[r].z * scale;
    m.at(r, 3) = -(rows[r].x * eye.x + rows[r].y * eye.y + rows[r].z * eye.z) * scale;
  }
  m.at(2, 3) -= 1;
  m.at(3, 3) = 1;
  return m;
}

}  // namespace

Eye activeEye() {
  if (auto* c = engine::Find<render::Camera>()) {
    return {c->transform().position(), c->transform().rotation(), c->fieldOfView};
  }
  if (auto* c = engine::Find<vehicle::VehicleCamera>()) {
    return {c->transform().position(), c->transform().rotation(), 60};
  }
  if (auto* c = engine::Find<character::ThirdPersonCamera>()) {
    return {c->transform().position(), c->transform().rotation(), 60};
  }
  return {{0, 40, -60}, Quaternion::Euler(30, 0, 0), 60};
}

namespace {

Color materialColour(const engine::GameObject& o) {
  for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
    if (auto* r = t->gameObject().GetComponent<render::Renderer>(); r && r->material) {
      return r->material->color;
    }
  }
  return {-1, 0, 0, 0};
}

// What a collider is drawn in: its material's colour, else one for what it is.
Color colourOf(const physics::Collider& c) {
  if (Color m = materialColour(c.gameObject()); m.r >= 0) return m;
  if (c.CompareTag("Water")) return {0.15f, 0.35f, 0.8f, 1};
  if (c.isTrigger()) return {0.95f, 0.8f, 0.2f, 1};
  if (c.GetComponentInParent<character::WalkingCharacter>()) return {0.95f, 0.55f, 0.2f, 1};
  if (c.GetComponentInParent<vehicle::CarController>()) return {0.8f, 0.1f, 0.1f, 1};
  const Vector3 at = c.transform().TransformPoint(c.center());
  if (at.y < 0) return {0.24f, 0.25f, 0.27f, 1};  // asphalt
  // Static blocks in a few facade colours, chosen by where they stand.
  constexpr std::array<Color, 5> kFacades = {Color{0.78f, 0.7f, 0.58f, 1},
                                             {0.62f, 0.45f, 0.38f, 1},
                                             {0.7f, 0.72f, 0.74f, 1},
                                             {0.55f, 0.6f, 0.5f, 1},
                                             {0.85f, 0.8f, 0.7f, 1}};
  const auto cell = static_cast<unsigned>(std::abs(std::floor(at.x / 7)) * 31 +
                                          std::abs(std::floor(at.z / 7)) * 17);
  return kFacades[cell % kFacades.size()];
}

// What a collider's surface shows: windows on a tall solid block, lanes on the street surface.
int patternOf(const physics::Collider& c, Vector3 at, Vector3 size) {
  if (c.CompareTag("Water")) return 4;
  if (c.isTrigger() || c.attachedRigidbody()) return 0;
  if (at.y < 0) return 3;
  return size.y > 3.5f ? 1 : 0;
}

std::vector<float> cubeVertices() {
  std::vector<float> v;  // position, normal
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      const std::array<std::array<float, 2>, 6> corners = {
          {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}}};
      for (auto [a, b] : corners) {
        std::array<float, 3> p{}, n{};
        p[axis] = side * 0.5f;
        p[u] = a * 0.5f;
        p[w] = b * 0.5f;
        n[axis] = side;
        v.insert(v.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
      }
    }
  }
  return v;
}

constexpr float kPi = 3.14159265f;

// A ball of diameter 1; a capsule is one stretched along its axis.
std::vector<float> ballVertices() {
  constexpr int kRings = 10, kSegments = 16;
  auto point = [](int ring, int segment) {
    const float theta = kPi * ring / kRings, phi = 2 * kPi * segment / kSegments;
    return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
  };
  std::vector<float> v;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      for (auto [dr, ds] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) {
        const Vector3 n = point(r + dr, s + ds);
        v.insert(v.end(), {n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
      }
    }
  }
  return v;
}

// A drum of diameter 1 and length 1 along x: a tyre.
std::vector<float> cylinderVertices() {
  constexpr int kSegments = 16;
  std::vector<float> v;
  auto rim = [](int s) {
    const float phi = 2 * kPi * s / kSegments;
    return std::pair{std::cos(phi) * 0.5f, std::sin(phi) * 0.5f};
  };
  for (int s = 0; s < kSegments; ++s) {
    const auto [y0, z0] = rim(s);
    const auto [y1, z1] = rim(s + 1);
    const std::array<std::array<float, 6>, 6> side = {{{-0.5f, y0, z0, 0, y0 * 2, z0 * 2},
                                                       {0.5f, y0, z0, 0, y0 * 2, z0 * 2},
                                                       {0.5f, y1, z1, 0, y1 * 2, z1 * 2},
                                                       {-0.5f, y0, z0, 0, y0 * 2, z0 * 2},
                                                       {0.5f, y1, z1, 0, y1 * 2, z1 * 2},
                                                       {-0.5f, y1, z1, 0, y1 * 2, z1 * 2}}};
    for (const auto& p : side) v.insert(v.end(), p.begin(), p.end());
    for (float x : {-0.5f, 0.5f}) {
      v.insert(v.end(), {x, 0, 0, x * 2, 0, 0, x, y0, z0, x * 2, 0, 0, x, y1, z1, x * 2, 0, 0});
    }
  }
  return v;
}

constexpr const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(position, 1.0); })";

constexpr const char* kDepthFragmentShader = R"(#version 330 core
void main() {})";

constexpr int kSunMapSize = 2048;
const Vector3 kSun = Vector3{0.4f, 1.0f, -0.3f}.normalized();

unsigned link(const char* vertex, const char* fragment);

unsigned compile(GLenum kind, const char* source) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

unsigned link(const char* vertex, const char* fragment) {
  const unsigned program = glCreateProgram();
  const unsigned vs = compile(GL_VERTEX_SHADER, vertex);
  const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
out vec3 worldNormal;
out vec3 worldPosition;
void main() {
  worldNormal = mat3(model) * normal;
  worldPosition = (model * vec4(position, 1.0)).xyz;
  gl_Position = mvp * vec4(position, 1.0);
})";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 worldNormal;
in vec3 worldPosition;
uniform vec4 colour;
uniform int pattern;  // 0 plain, 1 windows, 2 a crossing's stripes, 3 asphalt lanes, 4 water,
                      // 5 the sky
uniform float seconds;
uniform vec3 eye;
uniform mat4 sunView;
uniform sampler2D sunDepth;
out vec4 pixel;

// 0 in the sun's shadow, 1 in its light, soft at the edges.
float sunlit() {
  vec4 seen = sunView * vec4(worldPosition, 1.0);
  vec3 at = seen.xyz * 0.5 + 0.5;
  if (at.x <= 0.0 || at.x >= 1.0 || at.y <= 0.0 || at.y >= 1.0 || at.z >= 1.0) return 1.0;
  float lit = 0.0;
  vec2 texel = 1.0 / vec2(textureSize(sunDepth, 0));
  for (int i = 0; i < 4; ++i) {
    vec2 offset = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * texel;
    lit += at.z - 0.002 > texture(sunDepth, at.xy + offset).r ? 0.0 : 0.25;
  }
  return lit;
}
void main() {
  vec3 n = normalize(worldNormal);
  vec3 sun = normalize(vec3(0.4, 1.0, -0.3));
  vec3 base = colour.rgb;
  if (pattern == 1 && abs(n.y) < 0.5) {
    // Windows in rows of floors 3 m high, every 2.5 m along the wall.
    float along = abs(n.x) > 0.5 ? worldPosition.z : worldPosition.x;
    vec2 cell = fract(vec2(along / 2.5, worldPosition.y / 3.0));
    if (worldPosition.y > 1.0 && cell.x > 0.25 && cell.x < 0.75 && cell.y > 0.3 && cell.y < 0.8)
      base = mix(vec3(0.12, 0.18, 0.28), vec3(0.55, 0.7, 0.85), max(n.z, 0.0) * 0.5);
  } else if (pattern == 2 && n.y > 0.5) {
    if (fract((worldPosition.x + worldPosition.z) / 1.2) < 0.5) base = vec3(0.92);
  } else if (pattern == 3 && n.y > 0.5) {
    // Dashed white lines down the middle of the two roads that cross at the centre.
    float dashX = step(0.5, fract(worldPosition.z / 6.0));
    float dashZ = step(0.5, fract(worldPosition.x / 6.0));
    if ((abs(worldPosition.x) < 0.15 && dashX > 0.5) || (abs(worldPosition.z) < 0.15 && dashZ > 0.5))
      base = vec3(0.95);
  }
  if (pattern == 4) {
    // Ripples that drift, and the sky's light on their crests.
    float wave = sin(worldPosition.x * 0.9 + seconds * 1.7) * sin(worldPosition.z * 0.7 - seconds * 1.3);
    base = mix(base, vec3(0.75, 0.88, 1.0), 0.25 + 0.2 * wave);
  }
  if (pattern == 5) {
    // Pale at the horizon, deep blue overhead, brighter towards the sun.
    vec3 look = normalize(worldPosition - eye);
    vec3 sky = mix(vec3(0.7, 0.82, 0.94), vec3(0.25, 0.48, 0.85), clamp(look.y * 1.6, 0.0, 1.0));
    pixel = vec4(sky + vec3(0.25, 0.2, 0.1) * pow(max(dot(look, sun), 0.0), 32.0), 1.0);
    return;
  }
  float light = 0.5 + 0.5 * max(dot(n, sun), 0.0) * sunlit();
  vec3 lit = base * light;
  // Distance haze towards the sky's colour.
  float haze = clamp(length(worldPosition - eye) / 600.0, 0.0, 1.0);
  pixel = vec4(mix(lit, vec3(0.62, 0.76, 0.9), haze * haze), colour.a);
})";

}  // namespace

WorldRenderer::WorldRenderer() {
  program_ = link(kVertexShader, kFragmentShader);
  depthProgram_ = link(kDepthVertexShader, kDepthFragmentShader);
  depthMvp_ = glGetUniformLocation(depthProgram_, "mvp");
  sunView_ = glGetUniformLocation(program_, "sunView");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "sunDepth"), 0);
  glUseProgram(0);
  // The sun's depth, drawn each frame before the picture.
  glGenTextures(1, &sunDepth_);
  glBindTexture(GL_TEXTURE_2D, sunDepth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSunMapSize, kSunMapSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &sunFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, sunFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, sunDepth_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  mvp_ = glGetUniformLocation(program_, "mvp");
  model_ = glGetUniformLocation(program_, "model");
  colour_ = glGetUniformLocation(program_, "colour");
  pattern_ = glGetUniformLocation(program_, "pattern");
  eye_ = glGetUniformLocation(program_, "eye");
  seconds_ = glGetUniformLocation(program_, "seconds");
  for (auto [mesh, vertices] : {std::pair{&cube_, cubeVertices()},
                                {&ball_, ballVertices()},
                                {&cylinder_, cylinderVertices()}}) {
    glGenVertexArrays(1, &mesh->vao);
    glGenBuffers(1, &mesh->vbo);
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    mesh->vertices = static_cast<int>(vertices.size() / 6);
  }
  glBindVertexArray(0);
}

WorldRenderer::~WorldRenderer() {
  for (Mesh* mesh : {&cube_, &ball_, &cylinder_}) {
    glDeleteBuffers(1, &mesh->vbo);
    glDeleteVertexArrays(1, &mesh->vao);
  }
  glDeleteFramebuffers(1, &sunFramebuffer_);
  glDeleteTextures(1, &sunDepth_);
  glDeleteProgram(depthProgram_);
  glDeleteProgram(program_);
}

void WorldRenderer::Track() {
  fraction_ = engine::Time::fixedStepFraction();
  std::unordered_map<const physics::WheelCollider*, float> rolled;
  for (physics::WheelCollider* w : engine::All<physics::WheelCollider>()) {
    const auto last = roll_.find(w);
    const float was = last == roll_.end() ? 0 : last->second;
    rolled[w] = std::fmod(was + w->rotationSpeed() * engine::Time::deltaTime(), 2 * kPi);
  }
  roll_ = std::move(rolled);
  const long step = engine::Time::fixedStepCount();
  if (step == trackedStep_) return;
  trackedStep_ = step;
  std::unordered_map<const physics::Rigidbody*, Poses> now;
  for (physics::Rigidbody* body : engine::All<physics::Rigidbody>()) {
    const Pose pose{body->transform().position(), body->transform().rotation()};
    auto last = poses_.find(body);
    now[body] = {last == poses_.end() ? pose : last->second.after, pose};
  }
  poses_ = std::move(now);
}

WorldRenderer::Pose WorldRenderer::drawn(const physics::Rigidbody* body, Vector3 at,
                                         Quaternion rotation) const {
  auto found = body ? poses_.find(body) : poses_.end();
  if (found == poses_.end()) return {at, rotation};
  const Poses& p = found->second;
  const Vector3 centre = Vector3::Lerp(p.before.position, p.after.position, fraction_);
  const Quaternion turn = Quaternion::Slerp(p.before.rotation, p.after.rotation, fraction_) *
                          Quaternion::Inverse(body->transform().rotation());
  return {centre + turn * (at - body->transform().position()), turn * rotation};
}

void WorldRenderer::Draw(int width, int height) {
  Eye eye = activeEye();
  // The chase camera follows the car's last pose; it moves with the car as drawn.
  if (auto* chase = engine::Find<vehicle::VehicleCamera>(); chase && chase->cameraTarget) {
    if (auto* body = chase->cameraTarget->GetComponent<physics::Rigidbody>()) {
      const Vector3 at = body->transform().position();
      eye.at = eye.at + (drawn(body, at, Quaternion::identity()).position - at);
    }
  }
  const Mat4 camera = viewProjection(eye.at, eye.rotation, eye.fov,
                                     static_cast<float>(width) / std::max(height, 1));
  // What is solid is gathered first: drawn once from the sun for its shadows, then seen.
  struct Item {
    const Mesh* mesh;
    Mat4 model;
    Color colour;
    int pattern;
  };
  std::vector<Item> solid;
  auto draw = [&](const Mesh& mesh, const Mat4& model, Color c, int pattern = 0) {
    solid.push_back({&mesh, model, c, pattern});
  };
  // A car's box as a car: the body below, a glass cabin set back on top.
  auto drawCar = [&](Vector3 at, Quaternion rotation, Vector3 size, Color paint) {
    const Vector3 up = rotation * Vector3::up(), forward = rotation * Vector3::forward();
    draw(cube_, place(at - up * (size.y * 0.2f), rotation, {size.x, size.y * 0.6f, size.z}), paint);
    draw(cube_,
         place(at + up * (size.y * 0.3f) - forward * (size.z * 0.08f), rotation,
               {size.x * 0.84f, size.y * 0.42f, size.z * 0.5f}),
         Color{0.16f, 0.2f, 0.27f, 1});
  };
  // Pavements a kerb's height above the road; where they cross a road, a zebra crossing.
  for (character::NavMeshArea* area : engine::All<character::NavMeshArea>()) {
    const Vector3 at = area->transform().position();
    const bool crossing = area->gameObject().name == "Crossing";
    draw(cube_,
         place({at.x, crossing ? 0.01f : 0.08f, at.z}, Quaternion::identity(),
               {area->size.x, crossing ? 0.02f : 0.16f, area->size.z}),
         crossing ? Color{0.3f, 0.3f, 0.32f, 1} : Color{0.68f, 0.67f, 0.64f, 1}, crossing ? 2 : 0);
  }

  for (physics::Collider* c : engine::All<physics::Collider>()) {
    const engine::Transform& t = c->transform();
    const physics::ShapeSpec& shape = c->shape();
    const Vector3 scale = t.lossyScale();
    const Pose pose = drawn(c->attachedRigidbody(), t.TransformPoint(c->center()), t.rotation());
    const Vector3 at = pose.position;
    // Entry and pick-up volumes show as a mark on the ground, not as a box in the way; a zone
    // larger than a car park is not drawn at all.
    const bool spot = c->isTrigger() && !c->CompareTag("Water");
    Vector3 size;
    switch (shape.kind) {
      case physics::ShapeSpec::Kind::Box:
        size = {shape.size.x * scale.x, shape.size.y * scale.y, shape.size.z * scale.z};
        if (spot && size.x * size.z > 400) break;
        if (c->CompareTag("Water")) {
          // A pool's volume reads as its surface, level with the street.
          draw(cube_, place({at.x, 0.02f, at.z}, pose.rotation, {size.x, 0.04f, size.z}),
               colourOf(*c), 4);
        } else if (!spot && c->GetComponentInParent<vehicle::CarController>()) {
          drawCar(at, pose.rotation, size, colourOf(*c));
        } else if (spot) {
          draw(cube_, place({at.x, 0.03f, at.z}, pose.rotation, {size.x, 0.05f, size.z}),
               colourOf(*c));
        } else {
          draw(cube_, place(at, pose.rotation, size), colourOf(*c), patternOf(*c, at, size));
        }
        break;
      case physics::ShapeSpec::Kind::Sphere:
        size = Vector3::one() * (2 * shape.size.x * scale.x);
        draw(ball_, place(at, pose.rotation, size), colourOf(*c));
        break;
      case physics::ShapeSpec::Kind::Capsule: {
        const float d = 2 * shape.size.x * scale.x;
        size = {d, d, d};
        (shape.axis == 0 ? size.x : shape.axis == 1 ? size.y : size.z) = shape.size.y * scale.y;
        draw(ball_, place(at, pose.rotation, size), colourOf(*c));
        break;
      }
    }
  }
  // Wheels: dark tyres at each wheel's centre, turned by its steering angle and rolling, with a
  // light spoke to show the roll.
  for (physics::WheelCollider* w : engine::All<physics::WheelCollider>()) {
    const engine::Transform& t = w->transform();
    const auto rolled = roll_.find(w);
    const float roll = rolled == roll_.end() ? 0 : rolled->second;
    const Pose pose = drawn(w->attachedRigidbody(), t.TransformPoint(w->center),
                            t.rotation() * Quaternion::Euler(0, w->steerAngle, 0) *
                                Quaternion::Euler(roll * math::kRad2Deg, 0, 0));
    const float d = 2 * w->radius;
    draw(cylinder_, place(pose.position, pose.rotation, {0.3f, d, d}), {0.08f, 0.08f, 0.08f, 1});
    draw(cube_, place(pose.position, pose.rotation, {0.32f, d * 0.7f, d * 0.12f}),
         {0.75f, 0.75f, 0.78f, 1});
  }

  // The sun's depth over the ground ahead of the camera.
  const Vector3 ahead = eye.at + eye.rotation * Vector3::forward() * 40;
  const Mat4 sun = sunProjection(kSun, {ahead.x, 0, ahead.z}, 90);
  glBindFramebuffer(GL_FRAMEBUFFER, sunFramebuffer_);
  glViewport(0, 0, kSunMapSize, kSunMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(depthProgram_);
  for (const Item& item : solid) {
    const Mat4 mvp = sun * item.model;
    glUniformMatrix4fv(depthMvp_, 1, GL_FALSE, mvp.m.data());
    glBindVertexArray(item.mesh->vao);
    glDrawArrays(GL_TRIANGLES, 0, item.mesh->vertices);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  glViewport(0, 0, width, height);
  glClearColor(0.55f, 0.72f, 0.9f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sunDepth_);
  glUniformMatrix4fv(sunView_, 1, GL_FALSE, sun.m.data());
  glUniform3f(eye_, eye.at.x, eye.at.y, eye.at.z);
  glUniform1f(seconds_, engine::Time::time());
  auto show = [&](const Mesh& mesh, const Mat4& model, Color c, int pattern) {
    const Mat4 mvp = camera * model;
    glUniformMatrix4fv(mvp_, 1, GL_FALSE, mvp.m.data());
    glUniformMatrix4fv(model_, 1, GL_FALSE, model.m.data());
    glUniform4f(colour_, c.r, c.g, c.b, c.a);
    glUniform1i(pattern_, pattern);
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertices);
  };
  // The sky: a dome around the eye, behind everything.
  glDepthMask(GL_FALSE);
  show(ball_, place(eye.at, Quaternion::identity(), Vector3::one() * 1000), {0, 0, 0, 1}, 5);
  glDepthMask(GL_TRUE);
  for (const Item& item : solid) show(*item.mesh, item.model, item.colour, item.pattern);

  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace view
