/*
 * Draws a frame of the city in three passes: the sun's depth map, the lit triangles that read it,
 * then the sky behind them. Draw first refreshes the vertex buffers, rebuilding the still city
 * only when its signature changes and the cars on each call. One sun matrix serves the first two
 * passes, so a lit pixel looks up the depth at the spot where the depth pass drew it. The passes
 * share OpenGL's global state, so their order counts, and the same context must be current from
 * constructor to destructor.
 */
#include "CityRenderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/engine/Time.h"

using math::Quaternion;
using math::Vector3;

namespace view {
namespace {

constexpr int kShadowSize = 1024;
// Both count each way from the sun's viewpoint: the box is 120 m wide and 800 m deep. With 1024
// texels across, one covers about 0.117 m, so a wider box needs a larger map to keep its edges as
// sharp.
constexpr float kShadowHalf = 60, kShadowDepth = 400;  // m

// Vertices arrive in world space, so there is no model matrix. The surface travels as a float, and
// adding 0.5 before the cut to int makes a slightly low 1.9999 still come out as 2; `flat` keeps
// it from being blended across the triangle.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 colour;
layout(location = 3) in float surface;
uniform mat4 viewProjection;
uniform mat4 sunMatrix;
out vec3 world;
out vec3 worldNormal;
out vec3 baseColour;
out vec4 fromSun;
flat out int kind;
void main() {
  world = position;
  worldNormal = normal;
  baseColour = colour;
  kind = int(surface + 0.5);
  fromSun = sunMatrix * vec4(position, 1.0);
  gl_Position = viewProjection * vec4(position, 1.0);
})";

// Facades get rows of windows from their world position; water ripples and shines; glass
// shines; lamps glow.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 world;
in vec3 worldNormal;
in vec3 baseColour;
in vec4 fromSun;
flat in int kind;
uniform sampler2DShadow shadowMap;
uniform vec3 toSun;
uniform vec3 eye;
uniform float time;
uniform vec3 haze;
out vec4 pixel;
float sunlight() {
  vec3 p = fromSun.xyz * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  return texture(shadowMap, vec3(p.xy, p.z - 0.0015));
}
void main() {
  vec3 n = normalize(worldNormal);
  vec3 c = baseColour;
  if (kind == 4) { pixel = vec4(c, 1.0); return; }
  bool shiny = kind == 2 || kind == 3;
  if (kind == 1 && abs(n.y) < 0.5 && world.y > 1.2) {
    float u = fract(dot(world.xz, vec2(-n.z, n.x)) / 3.0);
    float v = fract(world.y / 3.2);
    if (u > 0.22 && u < 0.78 && v > 0.3 && v < 0.8) {
      c = vec3(0.22, 0.3, 0.4) + 0.12 * fract(sin(dot(floor(world.xy / 3.0), vec2(12.9, 78.2))) * 43758.5);
      shiny = true;
    }
  }
  if (kind == 2) {
    n = normalize(vec3(0.06 * sin(world.x * 0.9 + time * 1.7) + 0.04 * sin(world.z * 1.7 - time * 1.1),
                       1.0,
                       0.06 * cos(world.z * 0.8 + time * 1.3) + 0.04 * cos(world.x * 1.3 + time * 0.9)));
  }
  float shade = sunlight();
  float diffuse = max(dot(n, toSun), 0.0) * shade;
  vec3 colour = c * (vec3(0.5, 0.5, 0.54) + 0.1 * n.y + diffuse * vec3(0.7, 0.66, 0.58));
  vec3 toEye = normalize(eye - world);
  if (shiny) {
    float glint = pow(max(dot(n, normalize(toSun + toEye)), 0.0), kind == 2 ? 80.0 : 40.0);
    colour += glint * shade * 0.7;
    if (kind == 2) colour = mix(colour, haze, 0.25 * pow(1.0 - max(dot(n, toEye), 0.0), 3.0));
  }
  float fog = clamp((length(eye - world) - 180.0) / 700.0, 0.0, 1.0);
  pixel = vec4(mix(colour, haze, fog), 1.0);
})";

// Reads only the position, at the same location as the lit shader, so both passes can draw from
// the same vertex arrays.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 sunMatrix;
void main() { gl_Position = sunMatrix * vec4(position, 1.0); })";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {})";

// One triangle over the screen; each pixel's colour from the direction it looks.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 screen;
void main() {
  screen = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  gl_Position = vec4(screen, 1.0, 1.0);
})";

// Builds a view ray for the pixel: with a spread.x of 1, the right edge looks 45 degrees off
// forward. At and below the horizon the colour is pure haze, which distant buildings fade into as
// well.
constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 screen;
uniform vec3 right;
uniform vec3 up;
uniform vec3 forward;
uniform vec2 spread;
uniform vec3 toSun;
uniform vec3 haze;
out vec4 pixel;
void main() {
  vec3 d = normalize(forward + screen.x * spread.x * right + screen.y * spread.y * up);
  vec3 zenith = vec3(0.22, 0.45, 0.82);
  vec3 sky = mix(haze, zenith, pow(clamp(d.y, 0.0, 1.0), 0.55));
  float sun = max(dot(d, toSun), 0.0);
  sky += vec3(1.0, 0.9, 0.7) * (pow(sun, 600.0) * 2.0 + pow(sun, 12.0) * 0.15);
  pixel = vec4(sky, 1.0);
})";

unsigned compile(GLenum kind, const char* source) {
  const unsigned shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    // The driver's log goes into the exception, cut to the buffer's 2047 characters.
    throw std::runtime_error(std::string("a city shader does not compile: ") + log);
  }
  return shader;
}

unsigned link(const char* vertex, const char* fragment) {
  const unsigned program = glCreateProgram();
  const unsigned vs = compile(GL_VERTEX_SHADER, vertex);
  const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // An attached shader is only marked for deletion here; it lives until the program is deleted, so
  // the destructor need not track it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  return program;
}

// Writes to the program in use, so glUseProgram(program) must come first. A name the program does
// not have gives location -1, which OpenGL ignores without an error, so a misspelt uniform fails
// silently.
void set(unsigned program, const char* name, Vector3 v) {
  glUniform3f(glGetUniformLocation(program, name), v.x, v.y, v.z);
}
void set(unsigned program, const char* name, const Mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, m.m.data());
}

// Shared by the fog and the sky's horizon, so far buildings melt into the sky; with two different
// colours they would stand out as silhouettes. The fog starts 180 m from the eye and is complete
// at 880 m.
const Vector3 kHaze{0.72f, 0.8f, 0.9f};

}  // namespace

// Unit length, because the shaders use it in dot products without normalizing it again.
const Vector3 kToSun = Vector3{0.5f, 0.75f, -0.45f}.normalized();

CityRenderer::CityRenderer() {
  lit_ = link(kLitVertex, kLitFragment);
  depth_ = link(kDepthVertex, kDepthFragment);
  sky_ = link(kSkyVertex, kSkyFragment);
  // Stays without attributes, as the sky's corners come from gl_VertexID, but a core profile still
  // needs a vertex array bound to draw.
  glGenVertexArrays(1, &skyVao_);
  for (Batch* b : {&city_, &cars_}) {
    glGenVertexArrays(1, &b->vao);
    glGenBuffers(1, &b->vbo);
    glBindVertexArray(b->vao);
    glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
    constexpr int stride = sizeof(Vertex);
    // Each pointer call records the buffer bound at that moment, so the vbo is bound first. The
    // offsets follow Vertex's ten floats: normal at byte 12, colour at 24, surface at 36.
    // Reordering Vertex means changing them too.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(24));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(36));
    for (unsigned i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
  }
  glBindVertexArray(0);

  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // With comparison on, a lookup through sampler2DShadow returns how far the point is lit, not the
  // stored depth: 1 where its depth is at most the stored one.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  // The framebuffer has depth alone, so colour drawing and reading are switched off to make it
  // complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

CityRenderer::~CityRenderer() {
  for (Batch* b : {&city_, &cars_}) {
    glDeleteBuffers(1, &b->vbo);
    glDeleteVertexArrays(1, &b->vao);
  }
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
  for (unsigned p : {lit_, depth_, sky_}) glDeleteProgram(p);
}

void CityRenderer::upload(Batch& batch, const MeshBuilder& mesh, unsigned usage) {
  const std::vector<Vertex>& v = mesh.vertices();
  glBindBuffer(GL_ARRAY_BUFFER, batch.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               usage);
  // Everything casts a shadow unless the caller lowers `casters` afterwards, as Draw does for the
  // still city.
  batch.vertices = batch.casters = static_cast<int>(v.size());
}

// Uses whatever program and framebuffer are current. Casters lie at the front of each buffer, so a
// shorter count is enough to leave out the flat ground shapes.
void CityRenderer::drawBatches(bool castersOnly) const {
  for (const Batch* b : {&cars_, &city_}) {
    glBindVertexArray(b->vao);
    glDrawArrays(GL_TRIANGLES, 0, castersOnly ? b->casters : b->vertices);
  }
}

// The sun's box is centred ahead of the camera on the ground and moves in whole shadow-map
// texels, so shadow edges do not crawl as the camera moves.
Mat4 CityRenderer::sunView(Vector3 eye, Quaternion rotation) const {
  Vector3 ahead = rotation * Vector3::forward();
  ahead.y = 0;
  const Vector3 focus = eye + ahead.normalized() * (kShadowHalf * 0.5f);
  const Quaternion look = Quaternion::LookRotation(kToSun * -1.0f);
  const Vector3 right = look * Vector3::right(), up = look * Vector3::up();
  const float texel = 2 * kShadowHalf / kShadowSize;
  // Rounds across the map only. A focus 10 m along `right` is 85.33 texels, which becomes 85, or
  // 9.961 m.
  const float x = std::round(Vector3::Dot(focus, right) / texel) * texel;
  const float y = std::round(Vector3::Dot(focus, up) / texel) * texel;
  // The three axes are perpendicular unit vectors, so their sum rebuilds the focus. The part along
  // the sun stays unrounded, since sliding along the rays moves no shadow edge.
  const Vector3 snapped = right * x + up * y + kToSun * Vector3::Dot(focus, kToSun);
  // The viewpoint sits 200 m sunward of the focus, so the box reaches from 600 m on the sun's side
  // of it to 200 m beyond.
  return orthographic(snapped + kToSun * (kShadowDepth / 2), look, kShadowHalf, kShadowDepth);
}

void CityRenderer::Draw(Vector3 eye, Quaternion rotation, float fovDegrees, int width, int height,
                        const Poses& poses) {
  // The flag forces the first build even if the first signature happens to be 0, the field's
  // starting value.
  if (const std::size_t signature = CitySignature(); !cityBuilt_ || signature != citySignature_) {
    mesh_.Clear();
    const int casters = BuildCity(mesh_);
    upload(city_, mesh_, GL_STATIC_DRAW);
    // Must follow upload, which sets the count to all vertices.
    city_.casters = casters;
    citySignature_ = signature;
    cityBuilt_ = true;
  }
  // The city's triangles are already in its own buffer, so the same builder can be emptied for the
  // cars.
  mesh_.Clear();
  BuildCars(mesh_, poses);
  upload(cars_, mesh_, GL_STREAM_DRAW);

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const Mat4 sun = sunView(eye, rotation);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, kShadowSize, kShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the sun, so that a lit surface does not shade itself in stripes
  // through rounding.
  glPolygonOffset(2, 4);
  glUseProgram(depth_);
  set(depth_, "sunMatrix", sun);
  drawBatches(true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  // The shadow pass left the viewport at the map's size.
  glViewport(0, 0, width, height);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  // The same half-angle tangent that viewProjection uses, so the sky turns in step with the city.
  const float spread = std::tan(fovDegrees * 0.5f * math::kDeg2Rad);

  glUseProgram(lit_);
  set(lit_, "viewProjection", viewProjection(eye, rotation, fovDegrees, aspect));
  set(lit_, "sunMatrix", sun);
  set(lit_, "toSun", kToSun);
  set(lit_, "eye", eye);
  set(lit_, "haze", kHaze);
  glUniform1f(glGetUniformLocation(lit_, "time"), engine::Time::time());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glUniform1i(glGetUniformLocation(lit_, "shadowMap"), 0);
  drawBatches(false);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Last, so only the pixels the city leaves open pay for the sky.
  glDepthMask(GL_FALSE);
  // The sky lies at depth 1, exactly what the clear wrote, so GL_LESS would reject all of it.
  glDepthFunc(GL_LEQUAL);
  glUseProgram(sky_);
  set(sky_, "right", rotation * Vector3::right());
  set(sky_, "up", rotation * Vector3::up());
  set(sky_, "forward", rotation * Vector3::forward());
  glUniform2f(glGetUniformLocation(sky_, "spread"), spread * aspect, spread);
  set(sky_, "toSun", kToSun);
  set(sky_, "haze", kHaze);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
  // glClear obeys this mask too; left off, the next frame's depth clears would do nothing.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace view
