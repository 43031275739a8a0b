/*
 * Draws one frame of the scene with OpenGL: it finds the eye, has the city renderer draw, then
 * adds the remaining colliders as lit cubes and balls. The constructor uploads one shader program
 * and two unit meshes; Draw reuses them for each collider, changing only two matrices and a
 * colour. Moving things take their place from poses_, which the caller keeps current through
 * Track, and follow_ carries the camera's trail from one frame to the next. Construction, drawing
 * and destruction all call OpenGL, so the context must be current for each.
 */
#include "World.h"

#include <epoxy/gl.h>

#include <array>
#include <cmath>
#include <vector>

#include "CityMeshes.h"
#include "Matrix.h"
#include "platform/character/Character.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/SceneRegistry.h"

using math::Color;
using math::Quaternion;
using math::Vector3;

namespace view {

// The first kind found wins. Only a camera component brings its own field of view; the other cases
// use 60, the default of Eye.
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

// What a collider is drawn in: its material's colour, else one for what it is.
Color colourOf(const physics::Collider& c) {
  // A negative red means there is no material colour, and the tests below decide. Their order
  // matters: water that is a trigger stays blue, and a trigger on a car is yellow rather than red.
  if (Color m = MaterialColour(c.gameObject()); m.r >= 0) return m;
  if (c.CompareTag("Water")) return {0.15f, 0.35f, 0.8f, 1};
  if (c.GetComponentInParent<character::WalkingCharacter>()) return {0.95f, 0.55f, 0.2f, 1};
  if (c.isTrigger()) return {0.95f, 0.8f, 0.2f, 1};
  if (c.GetComponentInParent<vehicle::CarController>()) return {0.8f, 0.1f, 0.1f, 1};
  // The centre is taken in world space, so a slab centred at y = -0.5 gets the street's grey and a
  // block centred at y = 5 the wall colour.
  const Vector3 at = c.transform().TransformPoint(c.center());
  if (at.y < 0) return {0.35f, 0.35f, 0.38f, 1};  // the street surface
  return {0.75f, 0.68f, 0.58f, 1};
}

// Gives a cube of side 1 around the origin: 3 axes, 2 sides and 6 corners make 36 vertices of 6
// floats. Faces share no vertices, so each keeps its own flat normal.
std::vector<float> cubeVertices() {
  std::vector<float> v;  // position, normal
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      const int u = (axis + 1) % 3, w = (axis + 2) % 3;
      // Both sides of an axis use this same corner order, so opposite faces wind opposite ways
      // seen from outside. Face culling would drop one of each pair.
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
  // Ring 0 is the top pole and ring 10 the bottom one. The point has length 1, so it serves as the
  // normal and, halved, as the position.
  auto point = [](int ring, int segment) {
    const float theta = kPi * ring / kRings, phi = 2 * kPi * segment / kSegments;
    return Vector3{std::sin(theta) * std::cos(phi), std::cos(theta),
                   std::sin(theta) * std::sin(phi)};
  };
  std::vector<float> v;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      // Two triangles for each patch, 10 * 16 * 6 = 960 vertices in all. At the poles one of the
      // two shrinks to practically nothing.
      for (auto [dr, ds] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}) {
        const Vector3 n = point(r + dr, s + ds);
        v.insert(v.end(), {n.x * 0.5f, n.y * 0.5f, n.z * 0.5f, n.x, n.y, n.z});
      }
    }
  }
  return v;
}

unsigned compile(GLenum kind, const char* source) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  return shader;
}

// Locations 0 and 1 must match the attribute numbers in the constructor, and the uniform names
// must match the strings looked up there.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
out vec3 worldNormal;
void main() {
  worldNormal = mat3(model) * normal;
  gl_Position = mvp * vec4(position, 1.0);
})";

// Light runs from 0.45 on faces turned away from the sun to 1.0 facing it; at 60 degrees it is
// 0.725. This needs toSun to have length 1.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 worldNormal;
uniform vec4 colour;
uniform vec3 toSun;
out vec4 pixel;
void main() {
  float light = 0.45 + 0.55 * max(dot(normalize(worldNormal), toSun), 0.0);
  pixel = vec4(colour.rgb * light, 1.0);
})";

}  // namespace

WorldRenderer::WorldRenderer() {
  program_ = glCreateProgram();
  const unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
  const unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked here; OpenGL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  mvp_ = glGetUniformLocation(program_, "mvp");
  model_ = glGetUniformLocation(program_, "model");
  colour_ = glGetUniformLocation(program_, "colour");
  for (auto [mesh, vertices] : {std::pair{&cube_, cubeVertices()}, {&ball_, ballVertices()}}) {
    glGenVertexArrays(1, &mesh->vao);
    glGenBuffers(1, &mesh->vbo);
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                 vertices.data(), GL_STATIC_DRAW);
    // A vertex is 24 bytes, with the normal 12 bytes in. The call records the buffer bound at that
    // moment, so both binds must come first.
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
  for (Mesh* mesh : {&cube_, &ball_}) {
    glDeleteBuffers(1, &mesh->vbo);
    glDeleteVertexArrays(1, &mesh->vao);
  }
  glDeleteProgram(program_);
}

void WorldRenderer::Draw(int width, int height) {
  Eye eye = activeEye();
  // The chase camera follows the car's last physics pose; it moves with the car as drawn.
  auto* chase = engine::Find<vehicle::VehicleCamera>();
  if (chase && chase->cameraTarget) {
    if (auto* body = chase->cameraTarget->GetComponent<physics::Rigidbody>()) {
      const Vector3 at = body->transform().position();
      // Shifts the camera by the gap between the drawn and the physics position: a body at x = 10
      // drawn at 9.8 moves the eye by -0.2.
      eye.at = eye.at + (poses_.Drawn(body, at, Quaternion::identity()).position - at);
    }
  }
  // Behind the car or the walker the view trails a little; from the driver's seat it does not.
  const bool seat = chase && chase->cameraMode == vehicle::VehicleCamera::kFirstPerson;
  if (seat) {
    follow_.Reset();
  } else {
    const Pose drawn = follow_.Follow({eye.at, eye.rotation}, engine::Time::unscaledDeltaTime());
    eye.at = drawn.position;
    eye.rotation = drawn.rotation;
  }
  city_.Draw(eye.at, eye.rotation, eye.fov, width, height, poses_);
  // glUniform calls write to the program in use, so this comes before them and after the city's
  // drawing, which may bind its own.
  glUseProgram(program_);
  glUniform3f(glGetUniformLocation(program_, "toSun"), kToSun.x, kToSun.y, kToSun.z);
  // A height of 0 counts as 1, which avoids a division by zero.
  const Mat4 camera = viewProjection(eye.at, eye.rotation, eye.fov,
                                     static_cast<float>(width) / std::max(height, 1));
  auto draw = [&](const Mesh& mesh, const Mat4& model, Color c) {
    const Mat4 mvp = camera * model;
    // GL_FALSE means no transposing, so Mat4 has to store its columns one after another.
    glUniformMatrix4fv(mvp_, 1, GL_FALSE, mvp.m.data());
    glUniformMatrix4fv(model_, 1, GL_FALSE, model.m.data());
    glUniform4f(colour_, c.r, c.g, c.b, 1);
    glBindVertexArray(mesh.vao);
    glDrawArrays(GL_TRIANGLES, 0, mesh.vertices);
  };

  for (physics::Collider* c : engine::All<physics::Collider>()) {
    if (DrawnByCity(*c)) continue;
    const engine::Transform& t = c->transform();
    const physics::ShapeSpec& shape = c->shape();
    const Vector3 scale = t.lossyScale();
    const Pose pose =
        poses_.Drawn(c->attachedRigidbody(), t.TransformPoint(c->center()), t.rotation());
    const Vector3 at = pose.position;
    // Entry and pick-up volumes show as a mark on the ground, not as a box in the way.
    const bool spot = c->isTrigger() && !c->CompareTag("Water");
    Vector3 size;
    switch (shape.kind) {
      case physics::ShapeSpec::Kind::Box:
        size = {shape.size.x * scale.x, shape.size.y * scale.y, shape.size.z * scale.z};
        if (spot) {
          // The mark spans y = 0.005 to 0.055, just clear of the ground at 0, whatever the height
          // of the volume.
          draw(cube_, place({at.x, 0.03f, at.z}, pose.rotation, {size.x, 0.05f, size.z}),
               colourOf(*c));
        } else {
          draw(cube_, place(at, pose.rotation, size), colourOf(*c));
        }
        break;
      case physics::ShapeSpec::Kind::Sphere:
        // The ball has diameter 1 and size.x is a radius, hence the doubling: radius 0.5 at scale
        // 2 gives a ball 2 across.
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
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace view
