#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace physics {

// The exact ray-box test in the box's own axes (slabs): the normal and the fraction of from..to
// where the ray enters; a ray that starts inside the box does not hit it.
bool RayHitsBox(const btVector3& from, const btVector3& to, const btTransform& pose,
                const btVector3& half, btVector3& normal, btScalar& fraction);

// A uniform grid over the ground plane of Bullet objects' broadphase bounds, for short rays:
// a wheel's or a walker's ray looks at the one or two cells under it instead of walking
// Bullet's tree. An object is in at most one grid; its user index 3 is its slot.
class RayGrid {
 public:
  // Puts the object where its broadphase bounds are now (or moves it there).
  void place(const btCollisionObject& object);
  void remove(const btCollisionObject& object);
  // Places again every rigid body the step may have moved (moved(object) says which).
  template <class Moved>
  void placeBodies(const Moved& moved) {
    for (int slot : bodies_) {
      if (moved(*slots_[slot].object)) place(*slots_[slot].object);
    }
  }

  // Calls visit(object) once for every object whose bounds meet the ray from..to (whose
  // direction `ray` holds as Bullet's walk wants it). False, and nothing visited, when the ray is
  // too long for a few cells: Bullet's walk suits it better.
  template <class Visit>
  bool forEachOnRay(const btBroadphaseRayCallback& ray, const btVector3& from, const btVector3& to,
                    Visit visit);

 private:
  static constexpr float kCell = 16;    // metres
  static constexpr int kMostCells = 4;  // of a ray
  // An object wider than this many cells (a plane, a giant box) is met by every ray instead.
  static constexpr long kMostObjectCells = 1 << 16;
  struct Slot {
    const btCollisionObject* object = nullptr;
    btVector3 bounds[2];
    bool wide = false;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells covered, when not wide
    int bodyAt = -1;                       // in bodies_, when a rigid body
    std::uint32_t visited = 0;             // the last query that met it
  };

  static int cellOf(btScalar v);
  static std::uint64_t key(int x, int z);
  // A cell's list: null when the cell is empty / made when asked to; an emptied cell is dropped.
  const std::vector<int>* find(std::uint64_t key) const;
  std::vector<int>& cell(std::uint64_t key);
  void drop(std::uint64_t key);
  std::size_t home(std::uint64_t key) const;
  int placeOf(std::uint64_t key) const;  // in the table, or -1
  void settle(std::uint64_t key, int list);
  void link(int slot);
  void unlink(int slot);
  template <class Visit>
  void offer(int slot, const btBroadphaseRayCallback& ray, const btVector3& from, Visit& visit);

  std::vector<Slot> slots_;
  std::vector<int> free_;
  std::vector<int> wide_;
  // The rigid bodies' slots, so a step's update visits neither the scenery nor the bodies
  // without shapes (a walker's), which are not in the grid.
  std::vector<int> bodies_;
  // The occupied cells' lists, found by an open-addressed table of their keys (a ray asks for a
  // cell or two; a general hash map's modulo was most of that). An emptied cell's list waits,
  // with its room, for the next new cell, so cars driving on to new ground allocate nothing.
  std::vector<std::vector<int>> lists_;
  std::vector<int> spareLists_;
  std::vector<std::uint64_t> keys_;
  std::vector<int> listOf_;  // of each table place: its list, or -1 when free
  std::size_t cells_ = 0;    // occupied
  std::uint32_t query_ = 0;
};

template <class Visit>
bool RayGrid::forEachOnRay(const btBroadphaseRayCallback& ray, const btVector3& from,
                           const btVector3& to, Visit visit) {
  btVector3 lo = from, hi = from;
  lo.setMin(to), hi.setMax(to);
  if (!std::isfinite(lo.x()) || !std::isfinite(lo.z()) || !std::isfinite(hi.x()) ||
      !std::isfinite(hi.z()) || (hi.x() - lo.x()) > kCell || (hi.z() - lo.z()) > kCell) {
    return false;
  }
  int x0 = cellOf(lo.x()), x1 = cellOf(hi.x()), z0 = cellOf(lo.z()), z1 = cellOf(hi.z());
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostCells) return false;
  ++query_;
  for (int slot : wide_) offer(slot, ray, from, visit);
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) {
      if (const std::vector<int>* list = find(key(x, z))) {
        for (int slot : *list) offer(slot, ray, from, visit);
      }
    }
  }
  return true;
}

template <class Visit>
void RayGrid::offer(int slot, const btBroadphaseRayCallback& ray, const btVector3& from,
                    Visit& visit) {
  Slot& s = slots_[slot];
  if (s.visited == query_) return;
  s.visited = query_;
  btScalar lambda = 0;
  if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, s.bounds, lambda, 0,
                 ray.m_lambda_max)) {
    visit(*s.object);
  }
}

}  // namespace physics
