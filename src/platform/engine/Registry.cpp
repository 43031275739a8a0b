/*
 * Keeps, for each looked-up type, the lists of live and woken components that lookups read. A
 * type's number is its index in the list of casts and in both lists of a table. Tables grow
 * lazily: a new type gets its lists at the next add or lookup that needs them, filled from the
 * objects already loaded.
 */
#include "platform/engine/Registry.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Lifecycle.h"

namespace engine::registry {
namespace {

std::vector<Cast>& casts() {
  static std::vector<Cast> list;
  return list;
}

int typeCount() { return static_cast<int>(casts().size()); }

// Extends the component's kind to every type looked up so far.
const std::vector<int>& typesOf(Component& c, Kind& kind) {
  // The kind is shared by all components of one concrete type, so each cast is tried on one of
  // them and the answer serves the rest.
  for (; kind.known < typeCount(); ++kind.known) {
    if (casts()[kind.known](c)) kind.types.push_back(kind.known);
  }
  return kind.types;
}

}  // namespace

int addType(Cast cast) {
  casts().push_back(cast);
  return typeCount() - 1;
}

const std::vector<Entry>& entries(int type) { return lifecycle::registryTable().entries(type); }
const std::vector<Entry>& wokenEntries(int type) {
  return lifecycle::registryTable().wokenEntries(type);
}

Table::Table() : live_(casts().size()), woken_(casts().size()) {}

void Table::add(Lists& lists, Component& c) {
  if (!c.kind_) return;
  // The lists must cover every type number before typesOf hands them out as indexes.
  addNewTypes();
  for (int type : typesOf(c, *c.kind_)) lists[type].push_back({&c, casts()[type](c)});
}

void Table::remove(Lists& lists, Component& c) {
  if (!c.kind_) return;
  for (int type : c.kind_->types) {
    if (type >= static_cast<int>(lists.size())) continue;
    auto& list = lists[type];
    auto it =
        std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.component == &c; });
    // Erasing in place keeps the order, which Find and FindNewest read from the two ends.
    if (it != list.end()) list.erase(it);
  }
}

const std::vector<Entry>& Table::entries(int type) {
  if (type >= static_cast<int>(live_.size())) addNewTypes();
  return live_[type];
}

const std::vector<Entry>& Table::wokenEntries(int type) {
  if (type >= static_cast<int>(woken_.size())) addNewTypes();
  return woken_[type];
}

void Table::addNewTypes() {
  int first = static_cast<int>(live_.size());
  if (first == typeCount()) return;
  live_.resize(casts().size());
  woken_.resize(casts().size());
  ForEachLoadedObject(
      [&](GameObject& o) {
        for (const auto& c : o.components()) {
          if (!c->awoken_ || !c->kind_) continue;
          for (int type : typesOf(*c, *c->kind_)) {
            // Older types already have their entries from add, and a second one would outlive
            // remove, which erases one per list. With 3 lists and 5 types, only 3 and 4 are
            // filled.
            if (type < first) continue;
            Entry entry{c.get(), casts()[type](*c)};
            woken_[type].push_back(entry);
            if (c->live_) live_[type].push_back(entry);
          }
        }
      },
      true);
}

}  // namespace engine::registry
