#pragma once

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace physics {

// A uniform grid over the ground plane of Bullet objects' broadphase bounds, for short rays:
// a wheel's or a walker's ray looks at the one or two cells under it instead of walking
// Bullet's tree. An object is in at most one grid; its user index 3 is its slot.
class RayGrid {
 public:
  // Puts the object where its broadphase bounds are now (or moves it there).
  void place(const btCollisionObject& object);
  void remove(const btCollisionObject& object);

  // Calls visit(object) once for every object whose bounds meet the ray from..to. False, and
  // nothing visited, when the ray is too long for a few cells: Bullet's walk suits it better.
  template <class Visit>
  bool forEachOnRay(const btVector3& from, const btVector3& to, Visit visit);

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
    std::uint32_t visited = 0;             // the last query that met it
  };

  static int cellOf(btScalar v);
  static std::uint64_t key(int x, int z);
  void link(int slot);
  void unlink(int slot);
  template <class Visit>
  void offer(int slot, const btVector3& from, Visit& visit);

  std::vector<Slot> slots_;
  std::vector<int> free_;
  std::vector<int> wide_;
  // A cell's list stays when it empties, so objects moving across cells reuse its room.
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
  std::uint32_t query_ = 0;
  // Of the current query.
  btVector3 inverse_;
  unsigned int signs_[3] = {0, 0, 0};
  btScalar length_ = 0;
};

template <class Visit>
bool RayGrid::forEachOnRay(const btVector3& from, const btVector3& to, Visit visit) {
  btVector3 lo = from, hi = from;
  lo.setMin(to), hi.setMax(to);
  if (!std::isfinite(lo.x()) || !std::isfinite(lo.z()) || !std::isfinite(hi.x()) ||
      !std::isfinite(hi.z()) || (hi.x() - lo.x()) > kCell || (hi.z() - lo.z()) > kCell) {
    return false;
  }
  int x0 = cellOf(lo.x()), x1 = cellOf(hi.x()), z0 = cellOf(lo.z()), z1 = cellOf(hi.z());
  if ((x1 - x0 + 1) * (z1 - z0 + 1) > kMostCells) return false;
  if (slots_.empty()) return true;
  btVector3 dir = (to - from).normalized();
  for (int i = 0; i < 3; ++i) {
    inverse_[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
    signs_[i] = inverse_[i] < 0;
  }
  length_ = dir.dot(to - from);
  ++query_;
  for (int slot : wide_) offer(slot, from, visit);
  for (int x = x0; x <= x1; ++x) {
    for (int z = z0; z <= z1; ++z) {
      auto it = cells_.find(key(x, z));
      if (it == cells_.end()) continue;
      for (int slot : it->second) offer(slot, from, visit);
    }
  }
  return true;
}

template <class Visit>
void RayGrid::offer(int slot, const btVector3& from, Visit& visit) {
  Slot& s = slots_[slot];
  if (s.visited == query_) return;
  s.visited = query_;
  btScalar lambda = 0;
  if (btRayAabb2(from, inverse_, signs_, s.bounds, lambda, 0, length_)) visit(*s.object);
}

}  // namespace physics
