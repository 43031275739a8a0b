#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Component;

// Components by the types they are looked up as, in two lists per type. A component is live from
// when it is enabled on an active object until it is disabled or destroyed; it is woken from its
// Awake until it is destroyed, enabled or not. A lookup is a read of a list that already holds
// the answer: no scene walk, no cast, no allocation.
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
// The woken components that are a `type`, in the order they woke.
const std::vector<Entry>& wokenEntries(int type);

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

// One engine's lists, two per looked-up type. Engine-internal.
class Table {
 public:
  Table();
  void enter(Component& c) { add(live_, c); }
  void leave(Component& c) { remove(live_, c); }
  void woke(Component& c) { add(woken_, c); }
  void ended(Component& c) { remove(woken_, c); }
  const std::vector<Entry>& entries(int type);
  const std::vector<Entry>& wokenEntries(int type);

 private:
  using Lists = std::vector<std::vector<Entry>>;
  void add(Lists& lists, Component& c);
  static void remove(Lists& lists, Component& c);
  // A type looked up for the first time while components exist gets those live and woken now.
  void addNewTypes();

  Lists live_;
  Lists woken_;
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

// The T enabled most recently of those live, or null when none is live.
template <class T>
T* FindNewest() {
  const auto& entries = registry::entries(registry::typeOf<T>());
  return entries.empty() ? nullptr : static_cast<T*>(entries.back().as);
}

// The T woken most recently of those not destroyed, enabled or not; null when none has woken.
// For a component that must be reached while its object is hidden.
template <class T>
T* FindIncludingDisabled() {
  const auto& entries = registry::wokenEntries(registry::typeOf<T>());
  return entries.empty() ? nullptr : static_cast<T*>(entries.back().as);
}

template <class T>
LiveComponents<T> All() {
  return LiveComponents<T>(registry::entries(registry::typeOf<T>()));
}

// A game class's `instance` static: reads like a Ref, but each read asks the registry, so it
// never holds a disabled or destroyed component and needs no setting. `Lookup` names which one
// when several exist: by default the longest live.
template <class T, T* (*Lookup)() = &Find<T>>
struct Registered {
  T* get() const { return Lookup(); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace engine
