/*
 * Builds a walkable mesh from the scene's static colliders with Recast, then walks agents over it
 * with a Detour crowd. Build gathers the world as triangles, reuses a cached mesh when the input
 * is identical, and otherwise runs the Recast stages; both ways end in use(), which sets up the
 * query and crowd. Agents join on enable and leave on disable, and Update copies crowd positions
 * to their transforms and picks new random destinations. An agent's index_ is its number in the
 * crowd and its place in agents_, so the two must change together.
 */
#include "platform/character/Navigation.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"

using math::Vector3;

namespace character {
namespace {

constexpr int kVertsPerPoly = 6;
constexpr int kQueryNodes = 2048;
constexpr unsigned short kWalkFlag = 1;
constexpr float kArrived = 0.6f;  // metres from its destination at which a walker picks the next

// The static world as Recast takes it: a flat array of vertices and one of triangle indices.
struct Soup {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<std::array<float, 6>> solids;  // world bounds of each box: min xyz, max xyz
  std::vector<const NavMeshArea*> walkAreas;
  float lowest = std::numeric_limits<float>::max();

  int add(Vector3 v) {
    verts.insert(verts.end(), {v.x, v.y, v.z});
    lowest = std::min(lowest, v.y);
    return static_cast<int>(verts.size() / 3) - 1;
  }
  Vector3 at(int i) const { return {verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]}; }

  // Two triangles of a face, wound so that Recast sees `outward` as the face's normal.
  void face(const std::array<int, 4>& q, Vector3 outward) {
    for (const std::array<int, 3>& t :
         {std::array{q[0], q[1], q[2]}, std::array{q[0], q[2], q[3]}}) {
      Vector3 n = Vector3::Cross(at(t[1]) - at(t[0]), at(t[2]) - at(t[0]));
      // The cross product shows which way this winding faces; when it points against `outward`,
      // swapping the last two corners turns the triangle over.
      if (Vector3::Dot(n, outward) >= 0) {
        tris.insert(tris.end(), {t[0], t[1], t[2]});
      } else {
        tris.insert(tris.end(), {t[0], t[2], t[1]});
      }
    }
  }

  // A collider as its box (spheres and capsules by their bounding box: close enough for where
  // people can walk).
  void box(const physics::Collider& c) {
    const physics::ShapeSpec& s = c.shape();
    Vector3 half = s.size * 0.5f;
    if (s.kind != physics::ShapeSpec::Kind::Box) {
      // For round shapes size.x is used as the radius. A capsule is longer along its axis by half
      // its height, but never shorter than the radius.
      const float r = s.size.x;
      half = {r, r, r};
      if (s.kind == physics::ShapeSpec::Kind::Capsule) {
        const float along = std::max(r, s.size.y * 0.5f);
        (s.axis == 0 ? half.x : s.axis == 1 ? half.y : half.z) = along;
      }
    }
    const engine::Transform& t = c.transform();
    std::array<int, 8> v{};
    for (int i = 0; i < 8; ++i) {
      Vector3 corner{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                     (i & 4) ? half.z : -half.z};
      // Corners are transformed one by one, so a turned or scaled collider keeps its true shape in
      // the triangles.
      v[i] = add(t.TransformPoint(c.center() + corner));
    }
    std::array<float, 6> bounds{};
    // The eight corners were added in a row, so the 24 floats from v[0] on are exactly this box.
    rcCalcBounds(&verts[static_cast<std::size_t>(v[0]) * 3], 8, &bounds[0], &bounds[3]);
    solids.push_back(bounds);
    const Vector3 centre = t.TransformPoint(c.center());
    // Faces by the axis they face along and its sign; corner bit 1 is x, 2 is y, 4 is z.
    for (int axis = 0; axis < 3; ++axis) {
      for (int side = 0; side < 2; ++side) {
        const int bit = 1 << axis, a = 1 << ((axis + 1) % 3), b = 1 << ((axis + 2) % 3);
        const int base = side ? bit : 0;
        // Goes round the edge of the face, so q[0] and q[2] are opposite corners and their
        // midpoint is the face's centre. For axis 0 and side 1 the corners are 1, 3, 7 and 5, the
        // ones with the x bit set.
        std::array<int, 4> q{v[base], v[base | a], v[base | a | b], v[base | b]};
        Vector3 mid = (at(q[0]) + at(q[2])) * 0.5f;
        face(q, mid - centre);
      }
    }
  }
};

Soup StaticWorld() {
  Soup soup;
  engine::ForEachLoadedObject(
      [&](engine::GameObject& object) {
        for (physics::Collider* c : object.GetComponents<physics::Collider>()) {
          // A collider attached to a rigidbody can move, so it is not part of the fixed world.
          if (c->enabled() && !c->isTrigger() && !c->attachedRigidbody()) soup.box(*c);
        }
        for (const NavMeshArea* area : object.GetComponents<NavMeshArea>()) {
          if (area->enabled()) soup.walkAreas.push_back(area);
        }
      },
      false);
  return soup;
}

// Frees a Recast object when the scope ends, so each early return in Build releases what was
// allocated so far.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* made) : p(made) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

float randomValue() { return engine::Random::value(); }

// Loading the city again builds the same mesh, so it is copied instead of built again (the build
// was a third of the tour's time).
struct MeshCache {
  static constexpr std::size_t kKept = 4;
  std::vector<BuiltMesh> meshes;

  const BuiltMesh* find(const std::vector<float>& from) const {
    for (const BuiltMesh& built : meshes) {
      // Compares the input number by number, so the smallest change in a setting or a vertex
      // counts as a different world.
      if (built.from == from) return &built;
    }
    return nullptr;
  }
};

MeshCache& Cache() { return engine::Engine::get().service<MeshCache>(); }

// Keeps the walkable spans inside the scene's walk areas and drops the rest; a scene with none
// is walkable wherever its floor is.
void KeepToWalkAreas(rcContext& ctx, const std::vector<const NavMeshArea*>& areas,
                     rcCompactHeightfield& chf) {
  if (areas.empty()) return;
  constexpr unsigned char kOutside = 1;
  // Works in three passes: walkable spans get a temporary mark, those inside an area box become
  // walkable again, and those still marked are dropped. Recast's box marking skips spans that are
  // already null, so an area laid over a wall does not make the wall walkable.
  for (int i = 0; i < chf.spanCount; ++i) {
    if (chf.areas[i] != RC_NULL_AREA) chf.areas[i] = kOutside;
  }
  for (const NavMeshArea* area : areas) {
    // Recast marks every cell the box touches, so the far side comes in by a cell; the near side's
    // partial cell goes with the erosion by the walker's radius.
    const Vector3 at = area->transform().position(), half = area->size * 0.5f;
    const Vector3 low = at - half, high = at + half - Vector3{chf.cs, 0, chf.cs};
    rcMarkBoxArea(&ctx, &low.x, &high.x, RC_WALKABLE_AREA, chf);
  }
  for (int i = 0; i < chf.spanCount; ++i) {
    if (chf.areas[i] == kOutside) chf.areas[i] = RC_NULL_AREA;
  }
}

}  // namespace

struct NavMeshSurface::Mesh {
  dtNavMesh* nav = dtAllocNavMesh();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  dtCrowd* crowd = dtAllocCrowd();
  dtQueryFilter filter;
  int polygons = 0;

  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  // The crowd and the query hold pointers into the navigation mesh, so it is freed last.
  ~Mesh() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
  }

  bool nearest(Vector3 point, float range, dtPolyRef& ref, Vector3& hit) const {
    const float extents[3] = {range, range, range};
    float found[3];
    // Detour can report success and still find nothing, which shows as a zero ref.
    if (dtStatusFailed(query->findNearestPoly(&point.x, extents, &filter, &ref, found)) || !ref) {
      return false;
    }
    hit = {found[0], found[1], found[2]};
    // The search covers a box, whose corners lie up to about 1.7 times `range` away; this trims it
    // to a sphere.
    return Vector3::Distance(hit, point) <= range;
  }
};

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::built() const { return mesh_ != nullptr; }
int NavMeshSurface::polygonCount() const { return mesh_ ? mesh_->polygons : 0; }

bool NavMeshSurface::Build() {
  for (engine::Ref<NavAgent>& agent : agents_) {
    // These numbers belong to the crowd about to be freed. With -1, a later leave() does not
    // remove some other agent from the new crowd.
    if (agent) agent->index_ = -1;
  }
  agents_.clear();
  joined_ = 0;
  mesh_.reset();
  Soup soup = StaticWorld();
  const int nverts = static_cast<int>(soup.verts.size() / 3);
  const int ntris = static_cast<int>(soup.tris.size() / 3);
  if (ntris == 0) {
    engine::Debug::LogWarning("Navigation: no static colliders to walk on; no mesh built");
    return false;
  }

  // The cache key: the settings and geometry that shape the mesh. A new setting that changes the
  // result must be added here, or a mesh built with its old value would be returned. maxAgents is
  // not in it, since it only sizes the crowd in use().
  std::vector<float> from = {cellSize,   cellHeight, agentRadius,   agentHeight,
                             agentClimb, maxSlope,   maxFloorHeight};
  from.insert(from.end(), soup.verts.begin(), soup.verts.end());
  for (const NavMeshArea* area : soup.walkAreas) {
    const Vector3 at = area->transform().position();
    from.insert(from.end(), {at.x, at.y, at.z, area->size.x, area->size.y, area->size.z});
  }
  if (const BuiltMesh* same = Cache().find(from)) {
    // The navigation mesh will own and free this block, so it needs its own copy from Detour's
    // allocator; the cached bytes stay as they are.
    auto* data =
        static_cast<unsigned char*>(dtAlloc(static_cast<int>(same->data.size()), DT_ALLOC_PERM));
    std::memcpy(data, same->data.data(), same->data.size());
    return use(data, static_cast<int>(same->data.size()), same->polygons);
  }

  rcConfig cfg{};
  cfg.cs = cellSize;
  cfg.ch = cellHeight;
  cfg.walkableSlopeAngle = maxSlope;
  // Recast wants whole cells here. Height and radius round up and climb rounds down, so rounding
  // never lets an agent through where it does not fit: a radius of 0.5 with cells of 0.3 gives
  // 1.67, hence 2 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(agentHeight / cellHeight));
  cfg.walkableClimb = static_cast<int>(std::floor(agentClimb / cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(agentRadius / cellSize));
  // Edge length is turned from 12 world units into cells, while the region areas below are already
  // counts of cells.
  cfg.maxEdgeLen = static_cast<int>(12 / cellSize);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = cellSize * 6;
  cfg.detailSampleMaxError = cellHeight;
  rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                           cfg.ch)) {
    engine::Debug::LogError("Navigation: the world is too large for a mesh");
    return false;
  }
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nverts, soup.tris.data(),
                          ntris, areas.data());
  for (int i = 0; i < ntris; ++i) {
    const int* t = &soup.tris[static_cast<std::size_t>(i) * 3];
    // The lowest corner decides, so a ramp that starts near the ground stays walkable even where
    // it rises past maxFloorHeight.
    const float top = std::min({soup.at(t[0]).y, soup.at(t[1]).y, soup.at(t[2]).y});
    if (top > soup.lowest + maxFloorHeight) areas[static_cast<std::size_t>(i)] = RC_NULL_AREA;
  }
  rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), areas.data(), ntris,
                       *solid.p, cfg.walkableClimb);
  // Runs before the other two filters: it makes low obstacles such as kerbs walkable, and the next
  // ones then remove ledges and places without headroom. They must come before the compact field,
  // which takes over the marks.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> compact(rcAllocCompactHeightfield());
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh, rcFreePolyMesh> polys(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p,
                                 *compact.p)) {
    engine::Debug::LogError("Navigation: out of memory for the mesh");
    return false;
  }
  // Recast sees a box as its six faces, with air inside; the floor under a building would be
  // walkable. Tall boxes are solid from their bottom to their top.
  for (const std::array<float, 6>& b : soup.solids) {
    // b[4] is the top of the box, its largest y. Marking happens before the erosion below, so the
    // walker's radius is kept clear of these boxes too.
    if (b[4] > soup.lowest + maxFloorHeight) {
      rcMarkBoxArea(&ctx, &b[0], &b[3], RC_NULL_AREA, *compact.p);
    }
  }
  KeepToWalkAreas(ctx, soup.walkAreas, *compact.p);
  // Monotone regions need no distance field and build in about half the time of watershed ones;
  // their longer polygons matter little on open streets.
  const bool meshed =
      rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact.p) &&
      rcBuildRegionsMonotone(&ctx, *compact.p, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
      rcBuildContours(&ctx, *compact.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p) &&
      rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *polys.p) &&
      rcBuildPolyMeshDetail(&ctx, *polys.p, *compact.p, cfg.detailSampleDist,
                            cfg.detailSampleMaxError, *detail.p);
  // The chain stops at the first stage that fails, and even a complete one can leave no polygons;
  // either way the surface stays unbuilt.
  if (!meshed || polys.p->npolys == 0) {
    engine::Debug::LogWarning("Navigation: nothing in the scene is walkable; no mesh built");
    return false;
  }
  // Recast leaves the flags at zero, and Detour's default filter accepts only polygons with a flag
  // set, so without this no query would find anything.
  for (int i = 0; i < polys.p->npolys; ++i) polys.p->flags[i] = kWalkFlag;

  dtNavMeshCreateParams params{};
  params.verts = polys.p->verts;
  params.vertCount = polys.p->nverts;
  params.polys = polys.p->polys;
  params.polyAreas = polys.p->areas;
  params.polyFlags = polys.p->flags;
  params.polyCount = polys.p->npolys;
  params.nvp = polys.p->nvp;
  params.detailMeshes = detail.p->meshes;
  params.detailVerts = detail.p->verts;
  params.detailVertsCount = detail.p->nverts;
  params.detailTris = detail.p->tris;
  params.detailTriCount = detail.p->ntris;
  // These three are in world units, unlike the values in cfg, which count cells.
  params.walkableHeight = agentHeight;
  params.walkableRadius = agentRadius;
  params.walkableClimb = agentClimb;
  rcVcopy(params.bmin, polys.p->bmin);
  rcVcopy(params.bmax, polys.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    engine::Debug::LogError("Navigation: the mesh has too many vertices for one tile");
    return false;
  }
  // The bytes are copied into the cache first, because use() takes ownership of `data` and may
  // free it.
  KeepBuiltMesh({std::move(from), {data, data + size}, polys.p->npolys});
  return use(data, size, polys.p->npolys);
}

const std::vector<BuiltMesh>& BuiltMeshes() { return Cache().meshes; }

void KeepBuiltMesh(BuiltMesh mesh) {
  MeshCache& cache = Cache();
  if (cache.find(mesh.from)) return;
  // The list is in order of arrival and a lookup does not change it, so a fifth mesh pushes out
  // the one stored first.
  if (cache.meshes.size() == MeshCache::kKept) cache.meshes.erase(cache.meshes.begin());
  cache.meshes.push_back(std::move(mesh));
}

// Takes Detour's mesh data (and frees it) into a mesh of its own, with its query and crowd.
bool NavMeshSurface::use(unsigned char* data, int size, int polygons) {
  auto mesh = std::make_unique<Mesh>();
  // With this flag the navigation mesh frees `data` when it is destroyed. If init fails it has not
  // taken the block, so it is freed here.
  if (dtStatusFailed(mesh->nav->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    engine::Debug::LogError("Navigation: the mesh data was refused");
    return false;
  }
  mesh->query->init(mesh->nav, kQueryNodes);
  mesh->crowd->init(maxAgents, agentRadius, mesh->nav);
  mesh->polygons = polygons;
  mesh_ = std::move(mesh);
  // One place for each possible crowd number, so the index from addAgent can be used directly.
  agents_.resize(static_cast<std::size_t>(maxAgents));
  return true;
}

bool NavMeshArea::Contains(Vector3 point) const {
  // Only the position counts: the area is an axis-aligned box in the world, whatever its object's
  // rotation.
  const Vector3 d = point - transform().position();
  return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f &&
         std::abs(d.z) <= size.z * 0.5f;
}

bool NavMeshSurface::SamplePosition(Vector3 point, float range, Vector3& hit) const {
  dtPolyRef ref = 0;
  return mesh_ && mesh_->nearest(point, range, ref, hit);
}

bool NavMeshSurface::RandomPointAround(Vector3 around, float radius, Vector3& hit) const {
  dtPolyRef start = 0, ref = 0;
  Vector3 from;
  if (!mesh_ || !mesh_->nearest(around, radius, start, from)) return false;
  float found[3];
  // Detour walks outward from `start`, so the point can be reached from there. The circle limits
  // which polygons are visited, not the exact point, which can lie somewhat beyond `radius`.
  if (dtStatusFailed(mesh_->query->findRandomPointAroundCircle(
          start, &from.x, radius, &mesh_->filter, randomValue, &ref, found))) {
    return false;
  }
  hit = {found[0], found[1], found[2]};
  return true;
}

bool NavMeshSurface::join(NavAgent& agent) {
  if (!mesh_) return false;
  Vector3 at;
  dtPolyRef ref = 0;
  // An agent may stand up to twice its height off the mesh and is then moved onto it; farther away
  // it does not join.
  if (!mesh_->nearest(agent.transform().position(), agentHeight * 2, ref, at)) return false;
  dtCrowdAgentParams p{};
  p.radius = agentRadius;
  p.height = agentHeight;
  p.maxAcceleration = 8;
  p.maxSpeed = agent.speed;
  p.collisionQueryRange = agentRadius * 12;
  p.pathOptimizationRange = agentRadius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 3;
  p.separationWeight = 2;
  const int index = mesh_->crowd->addAgent(&at.x, &p);
  // addAgent gives -1 when the crowd is full, and nothing has been recorded for the agent by then.
  if (index < 0) return false;
  agents_[static_cast<std::size_t>(index)] = &agent;
  agent.index_ = index;
  agent.surface_ = this;
  ++joined_;
  agent.transform().setPosition(at);
  // Comes last because it picks a point around the agent's position, which has only now been set
  // onto the mesh.
  steer(agent, index);
  return true;
}

void NavMeshSurface::leave(NavAgent& agent) {
  // An agent that never joined, or has already left, has index -1 and is passed over, so joined_
  // is lowered once for each join.
  if (mesh_ && agent.index_ >= 0) {
    mesh_->crowd->removeAgent(agent.index_);
    agents_[static_cast<std::size_t>(agent.index_)] = nullptr;
    --joined_;
  }
  agent.index_ = -1;
}

void NavMeshSurface::steer(NavAgent& agent, int index) {
  Vector3 to;
  dtPolyRef ref = 0;
  // RandomPointAround gives only a point, so a second lookup finds the polygon the crowd needs. If
  // either fails the old destination stays, and Update tries again on a later frame while the
  // agent is still stuck or arrived.
  if (!RandomPointAround(agent.transform().position(), agent.wanderRadius, to) ||
      !mesh_->nearest(to, agentHeight, ref, to)) {
    return;
  }
  mesh_->crowd->requestMoveTarget(index, ref, &to.x);
  agent.destination_ = to;
}

void NavMeshSurface::Update() {
  if (!mesh_ || joined_ == 0) return;
  const float dt = engine::Time::deltaTime();
  if (dt <= 0) return;
  mesh_->crowd->update(dt, nullptr);
  for (std::size_t i = 0; i < agents_.size(); ++i) {
    NavAgent* agent = agents_[i].get();
    if (!agent) continue;
    const dtCrowdAgent* a = mesh_->crowd->getAgent(static_cast<int>(i));
    const Vector3 at{a->npos[0], a->npos[1], a->npos[2]};
    // The crowd decides the position, so moving a joined agent's transform by other means lasts
    // only until the next update.
    agent->transform().setPosition(at);
    const bool stuck = a->targetState == DT_CROWDAGENT_TARGET_FAILED;
    if (stuck || Vector3::Distance(at, agent->destination_) < kArrived) {
      steer(*agent, static_cast<int>(i));
    }
  }
}

void NavAgent::OnEnable() {
  // Without a built mesh, join returns false and the agent stays where it is; enabling it again
  // makes another attempt.
  if (auto* surface = engine::Find<NavMeshSurface>()) surface->join(*this);
}

void NavAgent::OnDisable() {
  if (surface_) surface_->leave(*this);
}

}  // namespace character
