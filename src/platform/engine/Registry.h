#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Component;

// Live components by the types they are looked up as. A component enters when it is enabled on
// an active object and leaves when it is disabled or destroyed, so a lookup is a read of a list
// that already holds the answer: no scene walk, no cast, no allocation.
namespace registry {

using Cast = void* (*)(Component&);

// A looked-up type's number, the same for the whole run. The first lookup of a type makes it.
int addType(Cast cast);
template <class T>
int typeOf() {
  static const int id = addType([](Component& c) -> void* { return dynamic_cast<T*>(&c); });
  return id;
}

struct Entry {
  Component* component;
  void* as;  // the component seen as the looked-up type
};

// The live components that are a `type`, in the order they became live.
const std::vector<Entry>& entries(int type);

// Which looked-up types a concrete component type is, worked out once per type and extended as
// new types are looked up.
struct Kind {
  std::vector<int> types;
  int known = 0;  // how many looked-up types have been checked
};
template <class T>
Kind& kindOf() {
  static Kind kind;
  return kind;
}

// One engine's lists, one per looked-up type. Engine-internal.
class Table {
 public:
  Table();
  void enter(Component& c);
  void leave(Component& c);
  const std::vector<Entry>& entries(int type);

 private:
  // A type looked up for the first time while components are live gets those live now.
  void addNewTypes();

  std::vector<std::vector<Entry>> lists_;
};

}  // namespace registry

// The components of type T (a class or an interface) that are live now, oldest first. Valid
// until the next enable or disable: copy it before changing what is live.
template <class T>
class LiveComponents {
 public:
  class iterator {
   public:
    explicit iterator(const registry::Entry* at) : at_(at) {}
    T* operator*() const { return static_cast<T*>(at_->as); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const iterator& o) const { return at_ != o.at_; }

   private:
    const registry::Entry* at_;
  };

  explicit LiveComponents(const std::vector<registry::Entry>& entries) : entries_(&entries) {}
  iterator begin() const { return iterator(entries_->data()); }
  iterator end() const { return iterator(entries_->data() + entries_->size()); }
  std::size_t size() const { return entries_->size(); }
  bool empty() const { return entries_->empty(); }

 private:
  const std::vector<registry::Entry>* entries_;
};

// The longest-live T, or null when none is live.
template <class T>
T* Find() {
  const auto& entries = registry::entries(registry::typeOf<T>());
  return entries.empty() ? nullptr : static_cast<T*>(entries.front().as);
}

template <class T>
LiveComponents<T> All() {
  return LiveComponents<T>(registry::entries(registry::typeOf<T>()));
}

}  // namespace engine
