#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/World.h"

namespace physics {
namespace {

constexpr float kGravity = 9.81f;
// Below this road speed slips are measured against it, so they stay finite when stopping.
constexpr float kSlipSpeedFloor = 1.0f;
// Below this road speed a wheel the brake holds sticks to the road, against gravity too.
constexpr float kHoldSpeed = 0.3f;
// A held wheel takes this share of its slide away each step, and gathers this share into the
// force it keeps: soft enough for four wheels on one body not to overshoot one another.
constexpr float kHoldStop = 0.5f;
constexpr float kHoldGain = 0.2f;
// Past full compression the bump stop is this many times stiffer than the spring.
constexpr float kBumpStopStiffness = 20;
constexpr float kBumpStopReturn = 0.1f;  // share of the stop's force left as it lets go
// A wheel carries at most this many even shares of its body's mass, however hard it is pressed.
constexpr float kMostShare = 1.6f;
// A tyre force is solved to a thousandth of full grip, in at most this many tries.
constexpr float kSolveTolerance = 1e-3f;
constexpr int kSolveSteps = 16;

float sign(float v) { return v < 0 ? -1.0f : 1.0f; }
float smoothstep(float t) {
  t = math::Clamp01(t);
  return t * t * (3 - 2 * t);
}

// The force f within +-limit at which the tyre's force, given the slip that f itself leaves
// after the step, equals f. Solving force and slip together keeps a stiff curve stable at any
// step. The gap tyreForce(f) - f falls as f rises, from >= 0 at -limit to <= 0 at +limit, and
// its sign at 0 tells which half holds the root; a bracketed secant search (regula falsi,
// Illinois variant) finds it there in a few tries. The far end's gap is taken as -limit
// (+limit): only the first try's guess depends on it. The caller tries force() and reports its
// gap until done(), so several searches (a few wheels', two each) run side by side: each try is
// a chain of divisions, and independent chains overlap in the processor.
class ForceSearch {
 public:
  explicit ForceSearch(float limit)
      : limit_(limit), tolerance_(limit * kSolveTolerance), done_(limit <= 0) {}

  bool done() const { return done_; }
  // The force to try next (zero first); the answer once done.
  float force() const { return f_; }

  void tried(float gap) {
    if (std::fabs(gap) <= tolerance_) {
      done_ = true;
      return;
    }
    if (first_) {
      first_ = false;
      lo_ = gap > 0 ? 0 : -limit_, hi_ = gap > 0 ? limit_ : 0;
      gapLo_ = gap > 0 ? gap : limit_, gapHi_ = gap > 0 ? -limit_ : gap;
    } else if (gap > 0) {
      lo_ = f_, gapLo_ = gap;
      if (kept_ == 1) gapHi_ *= 0.5f;  // the same end kept twice: pull the next try towards it
      kept_ = 1;
      ++tries_;
    } else {
      hi_ = f_, gapHi_ = gap;
      if (kept_ == -1) gapLo_ *= 0.5f;
      kept_ = -1;
      ++tries_;
    }
    if (tries_ < kSolveSteps && hi_ - lo_ > tolerance_) {
      f_ = lo_ + (hi_ - lo_) * gapLo_ / (gapLo_ - gapHi_);
    } else {
      f_ = 0.5f * (lo_ + hi_);
      done_ = true;
    }
  }

 private:
  float limit_, tolerance_;
  bool done_;
  bool first_ = true;
  float f_ = 0;
  float lo_ = 0, hi_ = 0, gapLo_ = 0, gapHi_ = 0;
  int kept_ = 0;  // which end the last try kept: -1 low, 1 high
  int tries_ = 0;
};

}  // namespace

float WheelFrictionCurve::Falloff(float slip) const {
  slip = std::fabs(slip);
  if (slip <= extremumSlip || extremumValue <= 0) return 1;
  float t =
      asymptoteSlip > extremumSlip ? (slip - extremumSlip) / (asymptoteSlip - extremumSlip) : 1;
  return 1 + (asymptoteValue / extremumValue - 1) * smoothstep(t);
}

float WheelFrictionCurve::Evaluate(float slip) const {
  slip = std::fabs(slip);
  float shape = 1;
  if (slip < extremumSlip) {
    float t = slip / extremumSlip;
    shape = t * (1.5f - 0.5f * t * t);  // flat at the peak, so grip is continuous through it
  } else {
    shape = Falloff(slip);
  }
  return extremumValue * stiffness * shape;
}

struct WheelCollider::Contact {
  Vector3 point;
  Vector3 normal;
  float distance = 0;  // from the top of the suspension; below 0 when it is under the ground
  Collider* collider = nullptr;
  Vector3 up;
  Vector3 top;
};

void WheelCollider::OnEnable() {
  findBody();
  // Hanging at full travel until the first step finds the ground.
  wheelCenter_ = transform().TransformPoint(center) - transform().up() * suspensionDistance;
  World::get().add(*this);
}

void WheelCollider::findBody() {
  body_ = gameObject().GetComponentInParent<Rigidbody>();
  std::size_t wheels =
      body_ ? body_->gameObject().GetComponentsInChildren<WheelCollider>().size() : 1;
  bodyShare_ = body_ ? body_->mass / float(std::max<std::size_t>(wheels, 1)) : 1;
}
void WheelCollider::OnDisable() {
  World::get().remove(*this);
  grounded_ = false;
}

Rigidbody* WheelCollider::attachedRigidbody() const {
  return body_ ? body_.get() : gameObject().GetComponentInParent<Rigidbody>();
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2 * 3.14159265f); }

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit = hit_;
  hit.collider = hitCollider_.get();
  return true;
}

// What the wheels of one pass share, and what the wheels of one body do.
struct WheelCollider::Pass {
  World& world;
  float dt;
  Vector3 gravity;
  Vector3 down;                               // gravity's direction
  const Rigidbody* body = nullptr;            // the last wheel's body
  Vector3 up{};                               // its up axis
  const btCollisionObject* ignore = nullptr;  // and its Bullet body, which its wheels' rays pass
};

bool WheelCollider::castGround(Pass& pass, Rigidbody& body, Contact& out) const {
  // Bodies do not move during a pass: a car's wheels share what they ask of it.
  if (&body != pass.body) {
    pass.body = &body;
    pass.up = body.transform().up();
    pass.ignore = pass.world.body(body);
  }
  out.up = pass.up;
  out.top = transform().TransformPoint(center);
  // The ray starts a wheel radius higher, so a wheel pushed past its bump stop, its top under
  // the ground, still finds the ground instead of starting inside it.
  float headroom = radius;
  World::RayQuery q;
  q.hitTriggers = false;
  q.ignore = pass.ignore;
  RaycastHit hit;
  Vector3 from = out.top + out.up * headroom;
  if (!pass.world.raycast(from, -out.up, headroom + suspensionDistance + radius, q, hit)) {
    return false;
  }
  out.point = hit.point;
  out.normal = hit.normal;
  out.distance = hit.distance - headroom;
  out.collider = hit.collider;
  return true;
}

// What the tyre works with this step, along (x) and across (y) the wheel.
struct WheelCollider::Axis {
  float vLong = 0, vLat = 0;   // m/s at the contact
  float slipBase = 1;          // m/s the slips are measured against
  float massShare = 1;         // kg of the body this wheel carries
  float aLong = 0, aLat = 0;   // m/s² of gravity
  float peakX = 0, peakY = 0;  // N of grip
  float inertia = 1;           // kg·m² turning with the wheel
  float braking = 0;           // rad/s the brake can take off the wheel's spin this step
};

// One grounded wheel's step between its ground ray and the push it gives its body.
struct WheelCollider::Tyre {
  WheelCollider* wheel = nullptr;
  Rigidbody* body = nullptr;
  Contact contact;
  float load = 0;
  float dt = 0;
  Vector3 fw, side;
  Axis a;
  ForceSearch x{0}, y{0};

  float gapX() const {
    float f = x.force(), slip = wheel->longSlip(a, f, dt);
    return sign(slip) * load * wheel->forwardFriction.Evaluate(slip) - f;
  }
  float gapY() const {
    float f = y.force(), slip = wheel->latSlip(a, f, dt);
    return -sign(slip) * load * wheel->sidewaysFriction.Evaluate(slip) - f;
  }
};

void WheelCollider::SimulateAll(std::span<WheelCollider* const> wheels, float dt) {
  // A few wheels' tyre forces are solved side by side (see ForceSearch); the bodies are still
  // pushed in the wheels' order, so their summed forces come out as one wheel at a time would.
  constexpr std::size_t kSideBySide = 4;
  // Kept from pass to pass, so a pass need not clear them: it writes every field it reads.
  static std::array<Tyre, kSideBySide> tyres;
  std::size_t n = 0;
  auto finishAll = [&] {
    solveTyres(std::span(tyres).first(n));
    for (std::size_t i = 0; i < n; ++i) tyres[i].wheel->finish(tyres[i], dt);
    n = 0;
  };
  World& world = World::get();
  Vector3 g = world.gravity();
  Pass pass{.world = world, .dt = dt, .gravity = g, .down = g.normalized()};
  for (WheelCollider* w : wheels) {
    if (w->begin(pass, tyres[n]) && ++n == kSideBySide) finishAll();
  }
  finishAll();
}

// Casts for the ground and works out the spring; true when a tyre force is left to solve.
bool WheelCollider::begin(Pass& pass, Tyre& t) {
  float dt = pass.dt;
  if (!body_) findBody();  // the body was added after the wheel
  Rigidbody* body = body_.get();
  if (!body || !body->enabled()) return false;
  float inertia = std::max(0.5f * mass * radius * radius, 0.01f) + std::max(driveInertia, 0.0f);
  Contact& contact = t.contact;
  grounded_ = castGround(pass, *body, contact);
  if (!grounded_) {
    omega_ += dt * motorTorque / inertia;
    omega_ = math::MoveTowards(omega_, 0, dt * brakeTorque / inertia);
    compression_ = lastCompression_ = 0;
    wheelCenter_ = contact.top - contact.up * suspensionDistance;
    hitCollider_ = nullptr;
    holding_ = false;
    return false;
  }
  t.load = suspensionForce(contact, dt);
  hitCollider_ = contact.collider;
  hit_.point = contact.point;
  hit_.normal = contact.normal;
  hit_.force = t.load;
  prepareTyre(pass, *body, inertia, t);
  return true;
}

float WheelCollider::suspensionForce(const Contact& contact, float dt) {
  float travel = contact.distance - radius;  // from the top of the suspension to the wheel's centre
  float compressed = std::max(suspensionDistance - travel, 0.0f);
  float speed = (compressed - lastCompression_) / dt;
  lastCompression_ = compressed;
  float held = std::min(compressed, suspensionDistance);
  compression_ = suspensionDistance > 0 ? held / suspensionDistance : 1;
  wheelCenter_ = contact.top - contact.up * (suspensionDistance - held);
  // The bump stop is rubber: it stops the wheel hard but gives little back, so a hard landing
  // does not throw the car up again.
  float bump = kBumpStopStiffness * suspensionSpring.spring * (compressed - held) *
               (speed > 0 ? 1 : kBumpStopReturn);
  return std::max(0.0f, suspensionSpring.spring * held + suspensionSpring.damper * speed + bump);
}

float WheelCollider::spinAfter(const Axis& a, float fx, float dt) const {
  float spun = omega_ + dt * (motorTorque - fx * radius) / a.inertia;
  return math::MoveTowards(spun, 0, a.braking);
}

float WheelCollider::longSlip(const Axis& a, float fx, float dt) const {
  float road = a.vLong + dt * (fx / a.massShare + a.aLong);
  return (spinAfter(a, fx, dt) * radius - road) / a.slipBase;
}

// The tangent of the slip angle: the same for the angles a tyre grips at, and cheaper.
float WheelCollider::latSlip(const Axis& a, float fy, float dt) const {
  return (a.vLat + dt * (fy / a.massShare + a.aLat)) / a.slipBase;
}

void WheelCollider::prepareTyre(const Pass& pass, Rigidbody& body, float inertia, Tyre& t) {
  float dt = pass.dt;
  t.wheel = this;
  t.body = &body;
  t.dt = dt;
  const Contact& contact = t.contact;
  Vector3 n = contact.normal;
  // Compared bit for bit: a steer of -0 degrees is not the same heading as one of +0.
  if (std::bit_cast<std::uint32_t>(steerAngle) != std::bit_cast<std::uint32_t>(headedSteer_)) {
    headedSteer_ = steerAngle;
    float steer = steerAngle * (3.14159265f / 180);
    heading_ = {std::sin(steer), 0, std::cos(steer)};
  }
  Vector3 heading = transform().rotation() * heading_;
  Vector3 fw = (heading - n * Vector3::Dot(heading, n)).normalized();
  Vector3 side = Vector3::Cross(n, fw);
  Vector3 v = body.GetPointVelocity(contact.point);
  Vector3 g = pass.gravity;
  Axis& a = t.a;
  a.vLong = Vector3::Dot(v, fw);
  a.vLat = Vector3::Dot(v, side);
  a.slipBase = std::max(std::fabs(a.vLong), kSlipSpeedFloor);
  // The load is the weight of the car's share on this wheel, less on a slope by its cosine. A
  // hard landing's load is no more weight: at most a little over an even share of the body.
  float level = std::max(Vector3::Dot(n, -pass.down), 0.3f);
  a.massShare = std::clamp(t.load / (kGravity * level), 1.0f, kMostShare * bodyShare_);
  a.aLong = Vector3::Dot(g, fw);
  a.aLat = Vector3::Dot(g, side);
  a.peakX = t.load * forwardFriction.extremumValue * forwardFriction.stiffness;
  a.peakY = t.load * sidewaysFriction.extremumValue * sidewaysFriction.stiffness;
  a.inertia = inertia;
  a.braking = dt * brakeTorque / inertia;
  t.fw = fw;
  t.side = side;
  t.x = ForceSearch(a.peakX);
  t.y = ForceSearch(a.peakY);
}

void WheelCollider::solveTyres(std::span<Tyre> tyres) {
  for (bool busy = true; busy;) {
    busy = false;
    for (Tyre& t : tyres) {
      if (!t.x.done()) t.x.tried(t.gapX());
      if (!t.y.done()) t.y.tried(t.gapY());
      busy = busy || !t.x.done() || !t.y.done();
    }
  }
}

void WheelCollider::finish(Tyre& t, float dt) {
  const Axis& a = t.a;
  float fx = t.x.force(), fy = t.y.force();
  holding_ = brakeTorque > 0 && spinAfter(a, fx, dt) == 0 && hold(a, dt, fx, fy);
  shareGrip(a, longSlip(a, fx, dt), latSlip(a, fy, dt), fx, fy);
  // The wheel turns with the force the body gets.
  omega_ = spinAfter(a, fx, dt);
  hit_.forwardSlip = (omega_ * radius - a.vLong) / a.slipBase;
  hit_.sidewaysSlip = std::atan2(a.vLat, a.slipBase);
  hit_.forwardDir = t.fw;
  hit_.sidewaysDir = t.side;
  // Spring and tyre push at the same point, in one go.
  const Contact& contact = t.contact;
  t.body->AddForceAtPosition(contact.up * t.load + t.fw * fx + t.side * fy,
                             contact.point + contact.up * forceAppPointDistance);
}

// A wheel the brake holds near a standstill sticks, as long as tyre and brake can give what it
// takes. Its hold starts from its share of gravity and gathers what the rest of the car leans
// on it, so it holds on a slope too. Sets the forces and returns true while it holds.
bool WheelCollider::hold(const Axis& a, float dt, float& fx, float& fy) {
  if (std::fabs(a.vLong) >= kHoldSpeed || std::fabs(a.vLat) >= kHoldSpeed) return false;
  if (!holding_) holdX_ = -a.massShare * a.aLong, holdY_ = -a.massShare * a.aLat;
  holdX_ -= kHoldGain * a.massShare * a.vLong / dt;
  holdY_ -= kHoldGain * a.massShare * a.vLat / dt;
  float x = holdX_ - kHoldStop * a.massShare * a.vLong / dt;
  float y = holdY_ - kHoldStop * a.massShare * a.vLat / dt;
  if (std::hypot(x, y) > std::max(a.peakX, a.peakY) || std::fabs(x) * radius > brakeTorque) {
    return false;
  }
  fx = x, fy = y;
  return true;
}

// Both directions share one grip budget, which falls as the combined slip passes the peak.
void WheelCollider::shareGrip(const Axis& a, float longSlip, float latSlip, float& fx,
                              float& fy) const {
  float kappa = longSlip / std::max(forwardFriction.extremumSlip, 1e-3f);
  float alpha = latSlip / std::max(sidewaysFriction.extremumSlip, 1e-3f);
  float slip = std::hypot(kappa, alpha);
  float budget =
      std::max(a.peakX, a.peakY) * forwardFriction.Falloff(slip * forwardFriction.extremumSlip);
  float total = std::hypot(fx, fy);
  if (total <= budget || total <= 0) return;
  // Past the peak a sliding tyre pulls against its slip: a locked wheel gives little sideways.
  float past = math::Clamp01(slip - 1);
  slip = std::max(slip, 1e-6f);
  float dx = math::Lerp(fx / total, sign(fx) * std::fabs(kappa) / slip, past);
  float dy = math::Lerp(fy / total, sign(fy) * std::fabs(alpha) / slip, past);
  float length = std::max(std::hypot(dx, dy), 1e-6f);
  fx = budget * dx / length;
  fy = budget * dy / length;
}

}  // namespace physics
