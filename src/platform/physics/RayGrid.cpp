/*
 * Files objects under the square ground cells their widened bounds touch, so a ray needs to test
 * only the lists of the cells it crosses. place() finds or creates an object's slot, works out its
 * cell range and, when that range changed, runs unlink() and then link(); remove() undoes this and
 * recycles the slot. Cells are found through a hash table in two parallel arrays, keys_ and
 * listOf_, where a negative listOf_ entry marks a free place whatever its key says.
 */
#include "platform/physics/RayGrid.h"

#include <cmath>

namespace physics {
namespace {

// Bounds are widened a little, as Bullet's tree widens a moving object's, so an object the
// tree would offer to a ray is offered here too.
constexpr btScalar kMargin = 0.1f;

}  // namespace

// Floor, not truncation, keeps cells equally wide across zero: -0.5 falls in cell -1, where a
// plain cast would give 0.
int RayGrid::cellOf(btScalar v) { return static_cast<int>(std::floor(v / kCell)); }

std::uint64_t RayGrid::key(int x, int z) {
  // Going through 32 bits stops a negative z from sign-extending over x: (0, -1) becomes
  // 0x00000000FFFFFFFF.
  return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z);
}

std::size_t RayGrid::home(std::uint64_t key) const {
  // The mask stands in for a modulo only because the table's size is a power of two; the table
  // must not be empty.
  return (key * 0x9E3779B97F4A7C15ull) >> 32 & (keys_.size() - 1);
}

int RayGrid::placeOf(std::uint64_t key) const {
  if (keys_.empty()) return -1;
  std::size_t mask = keys_.size() - 1;
  for (std::size_t i = home(key);; i = (i + 1) & mask) {
    if (listOf_[i] < 0) return -1;
    if (keys_[i] == key) return int(i);
  }
}

const std::vector<int>* RayGrid::find(std::uint64_t key) const {
  int at = placeOf(key);
  return at < 0 ? nullptr : &lists_[listOf_[at]];
}

void RayGrid::settle(std::uint64_t key, int list) {
  std::size_t mask = keys_.size() - 1;
  std::size_t i = home(key);
  while (listOf_[i] >= 0) i = (i + 1) & mask;
  keys_[i] = key, listOf_[i] = list;
}

std::vector<int>& RayGrid::cell(std::uint64_t key) {
  if (int at = placeOf(key); at >= 0) return lists_[listOf_[at]];
  // At most half full, so a search meets a free place soon.
  if (2 * (cells_ + 1) > keys_.size()) {
    std::vector<std::uint64_t> keys = std::move(keys_);
    std::vector<int> lists = std::move(listOf_);
    // Starts at 64 and doubles, staying a power of two; the 33rd cell makes it 128. Homes depend
    // on the size, so every key is settled afresh.
    keys_.assign(std::max<std::size_t>(64, keys.size() * 2), 0);
    listOf_.assign(keys_.size(), -1);
    for (std::size_t j = 0; j < keys.size(); ++j) {
      if (lists[j] >= 0) settle(keys[j], lists[j]);
    }
  }
  int list = int(lists_.size());
  if (spareLists_.empty()) {
    lists_.emplace_back();
  } else {
    list = spareLists_.back();
    spareLists_.pop_back();
  }
  settle(key, list);
  ++cells_;
  return lists_[list];
}

// Linear probing's deletion: later keys of the same run move back into the gap, so every key
// stays reachable from its home place. The list is kept, with its room, for the next new cell.
void RayGrid::drop(std::uint64_t key) {
  int at = placeOf(key);
  if (at < 0) return;
  spareLists_.push_back(listOf_[at]);
  --cells_;
  std::size_t mask = keys_.size() - 1;
  std::size_t gap = std::size_t(at);
  for (std::size_t j = (gap + 1) & mask; listOf_[j] >= 0; j = (j + 1) & mask) {
    std::size_t h = home(keys_[j]);
    // The key at j may fill the gap unless its home lies cyclically in (gap, j].
    bool stays = gap <= j ? (gap < h && h <= j) : (gap < h || h <= j);
    if (stays) continue;
    // With 64 places, a gap at 62 and j at 1, a key with home 63 stays, while one with home 62
    // moves here.
    keys_[gap] = keys_[j], listOf_[gap] = listOf_[j];
    gap = j;
  }
  listOf_[gap] = -1;
}

void RayGrid::place(const btCollisionObject& object) {
  // The index holds slot + 1, so 0 or Bullet's initial -1 means not placed yet.
  int slot = object.getUserIndex3() - 1;
  if (slot < 0) {
    if (free_.empty()) {
      slot = int(slots_.size());
      slots_.emplace_back();
    } else {
      slot = free_.back();
      free_.pop_back();
    }
    const_cast<btCollisionObject&>(object).setUserIndex3(slot + 1);
    slots_[slot].object = &object;
    if (object.getInternalType() == btCollisionObject::CO_RIGID_BODY) {
      slots_[slot].bodyAt = int(bodies_.size());
      bodies_.push_back(slot);
    }
  }
  Slot& s = slots_[slot];
  const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
  btVector3 margin(kMargin, kMargin, kMargin);
  s.bounds[0] = proxy->m_aabbMin - margin;
  s.bounds[1] = proxy->m_aabbMax + margin;
  btVector3 span = (s.bounds[1] - s.bounds[0]) / kCell;
  bool wide = !std::isfinite(s.bounds[0].x()) || !std::isfinite(s.bounds[0].z()) ||
              !std::isfinite(s.bounds[1].x()) || !std::isfinite(s.bounds[1].z()) ||
              (double(span.x()) + 2) * (double(span.z()) + 2) > kMostObjectCells;
  // An empty range, so link() and unlink() touch no cells for a wide object.
  int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
  if (!wide) {
    x0 = cellOf(s.bounds[0].x()), x1 = cellOf(s.bounds[1].x());
    z0 = cellOf(s.bounds[0].z()), z1 = cellOf(s.bounds[1].z());
  }
  // The bounds above are already refreshed, so moving within the same cells costs no relinking. A
  // new slot's empty range never matches, so it gets linked.
  if (wide == s.wide && x0 == s.x0 && x1 == s.x1 && z0 == s.z0 && z1 == s.z1) return;
  // Must come before the new range is stored, since unlink() walks the old one.
  unlink(slot);
  s.wide = wide;
  s.x0 = x0, s.x1 = x1, s.z0 = z0, s.z1 = z1;
  link(slot);
}

void RayGrid::remove(const btCollisionObject& object) {
  int slot = object.getUserIndex3() - 1;
  if (slot < 0 || slot >= int(slots_.size()) || slots_[slot].object != &object) return;
  unlink(slot);
  if (int at = slots_[slot].bodyAt; at >= 0) {
    // The last body fills the hole, and its slot must learn its new position.
    bodies_[at] = bodies_.back();
    slots_[bodies_[at]].bodyAt = at;
    bodies_.pop_back();
  }
  slots_[slot] = Slot{};
  free_.push_back(slot);
  const_cast<btCollisionObject&>(object).setUserIndex3(0);
}

void RayGrid::link(int slot) {
  const Slot& s = slots_[slot];
  if (s.wide) wide_.push_back(slot);
  for (int x = s.x0; x <= s.x1; ++x) {
    for (int z = s.z0; z <= s.z1; ++z) cell(key(x, z)).push_back(slot);
  }
}

void RayGrid::unlink(int slot) {
  const Slot& s = slots_[slot];
  if (s.wide) std::erase(wide_, slot);
  for (int x = s.x0; x <= s.x1; ++x) {
    for (int z = s.z0; z <= s.z1; ++z) {
      int at = placeOf(key(x, z));
      if (at < 0) continue;
      std::vector<int>& list = lists_[listOf_[at]];
      std::erase(list, slot);
      // Only an empty list may be dropped, because cell() reuses spare lists without clearing
      // them.
      if (list.empty()) drop(key(x, z));
    }
  }
}

}  // namespace physics
