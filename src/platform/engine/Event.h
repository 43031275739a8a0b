#pragma once

#include <algorithm>
#include <atomic>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/ResetHook.h"

namespace engine {

// An event, parameterless or carrying what happened to whom. The subscriber list is an immutable
// vector swapped atomically, so a handler may join or leave while the event is being raised; the
// raise in progress still calls the list it started with. A subscriber that is an engine object
// is skipped once destroyed, so a forgotten `remove` cannot call into freed memory.
//
//   static inline StaticEvent OnChanged;
//   OnChanged.add<&Label::refresh>(this);  ...  OnChanged.remove<&Label::refresh>(this);
//   static inline StaticEventOf<Car&> OnCrashed;  ...  OnCrashed(car);
template <class... Args>
class EventOf {
 public:
  template <auto Method, class T>
  void add(T* target) {
    change([&](List& l) { l.push_back(subscriber<Method>(target)); });
  }
  // Leaves once: the last matching subscription goes, as many joins need as many leaves.
  template <auto Method, class T>
  void remove(T* target) {
    Subscriber s = subscriber<Method>(target);
    change([&](List& l) {
      auto it = std::find(l.rbegin(), l.rend(), s);
      if (it != l.rend()) l.erase(std::next(it).base());
    });
  }
  template <auto Function>
  void add() {
    change([&](List& l) { l.push_back(subscriber<Function>()); });
  }
  template <auto Function>
  void remove() {
    Subscriber s = subscriber<Function>();
    change([&](List& l) {
      auto it = std::find(l.rbegin(), l.rend(), s);
      if (it != l.rend()) l.erase(std::next(it).base());
    });
  }

  void operator()(Args... args) const {
    std::shared_ptr<const List> snapshot = list_.load();
    if (!snapshot) return;
    for (const Subscriber& s : *snapshot) {
      if (!s.life || s.life->alive) s.call(s.target, args...);
    }
  }

  std::size_t subscriberCount() const {
    auto snapshot = list_.load();
    return snapshot ? snapshot->size() : 0;
  }
  void clear() { list_.store(nullptr); }

 private:
  struct Subscriber {
    void* target;
    void (*call)(void*, Args...);
    std::shared_ptr<LifeToken> life;  // the target's, when it is an engine object
    bool operator==(const Subscriber& o) const { return target == o.target && call == o.call; }
  };
  using List = std::vector<Subscriber>;

  template <auto Method, class T>
  static Subscriber subscriber(T* target) {
    return {target, [](void* p, Args... args) { (static_cast<T*>(p)->*Method)(args...); },
            lifeOf(target)};
  }
  template <auto Function>
  static Subscriber subscriber() {
    return {nullptr, [](void*, Args... args) { Function(args...); }, nullptr};
  }
  template <class T>
  static std::shared_ptr<LifeToken> lifeOf(T* target) {
    const Object* object = nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      object = target;
    } else if constexpr (std::is_polymorphic_v<T>) {
      object = dynamic_cast<const Object*>(target);
    }
    return object ? object->lifeToken() : nullptr;
  }

  template <class Edit>
  void change(Edit edit) {
    std::shared_ptr<const List> current = list_.load();
    std::shared_ptr<const List> next;
    do {
      auto copy = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      edit(*copy);
      next = std::move(copy);
    } while (!list_.compare_exchange_weak(current, next));
  }

  std::atomic<std::shared_ptr<const List>> list_;
};

using Event = EventOf<>;

// An event kept in a static. `Engine::Reset` drops its subscribers, so the next game does not
// carry the last one's, such as a subscriber that was destroyed without leaving.
template <class... Args>
class StaticEventOf : public EventOf<Args...> {
 public:
  StaticEventOf() : reset_([this] { this->clear(); }) {}

 private:
  ResetHook reset_;
};

using StaticEvent = StaticEventOf<>;

}  // namespace engine
