#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Shared by an object and every reference to it; cleared when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point at: scene objects, components and assets.
class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  // A copy is a new object with a life of its own.
  Object(const Object& other) : name(other.name), life_(std::make_shared<LifeToken>()) {}
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }

  std::string name;

  bool alive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 protected:
  void markDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

namespace detail {

class RefBase;

// While a template is copied, every Ref made along with it is noted here and forgotten again
// when it is destroyed. What is left when the copy is done lives inside the copy (its
// components, their containers and captured calls), and references among those that pointed
// inside the original are pointed at the matching part of the copy.
class CloneContext {
 public:
  using Fixup = void (*)(void* ref, const std::unordered_map<const Object*, Object*>& map);

  static CloneContext* current() { return active_; }
  explicit CloneContext();
  ~CloneContext();
  CloneContext(const CloneContext&) = delete;
  CloneContext& operator=(const CloneContext&) = delete;

  static void noteMade(void* ref, Fixup fix) {
    if (CloneContext* context = current()) context->pending_[ref] = fix;
  }
  static void forgetDestroyed(void* ref) {
    for (CloneContext* c = current(); c; c = c->previous_) c->pending_.erase(ref);
  }
  void map(const Object* original, Object* copy) { map_[original] = copy; }
  void apply();

 private:
  static inline thread_local CloneContext* active_ = nullptr;
  CloneContext* previous_;
  std::unordered_map<void*, Fixup> pending_;
  std::unordered_map<const Object*, Object*> map_;
};

template <class T>
Object* asObject(T* p) {
  if constexpr (std::is_base_of_v<Object, T>) {
    return const_cast<std::remove_const_t<T>*>(p);
  } else {
    return dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(p));
  }
}

}  // namespace detail

// A checked reference: reads as empty once the object it points at has been destroyed.
// Every field that keeps an object or component across frames is a Ref.
template <class T>
class Ref {
 public:
  Ref() { noteMade(); }
  Ref(std::nullptr_t) { noteMade(); }  // NOLINT(google-explicit-constructor)
  Ref(T* p) {                          // NOLINT(google-explicit-constructor)
    reset(p);
    noteMade();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {  // NOLINT(google-explicit-constructor)
    reset(other.get());
    noteMade();
  }
  Ref(const Ref& other) : ptr_(other.ptr_), object_(other.object_), life_(other.life_) {
    noteMade();
  }
  Ref(Ref&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)),
        object_(std::exchange(other.object_, nullptr)),
        life_(std::move(other.life_)) {
    noteMade();
  }
  Ref& operator=(const Ref& other) = default;
  Ref& operator=(Ref&& other) noexcept {
    ptr_ = std::exchange(other.ptr_, nullptr);
    object_ = std::exchange(other.object_, nullptr);
    life_ = std::move(other.life_);
    return *this;
  }
  ~Ref() { detail::CloneContext::forgetDestroyed(this); }
  Ref& operator=(T* p) {
    reset(p);
    return *this;
  }

  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const T* p) const { return get() == p; }

 private:
  template <class U>
  friend class Ref;

  void reset(T* p) {
    ptr_ = p;
    object_ = p ? detail::asObject(p) : nullptr;
    life_ = object_ ? object_->lifeToken() : nullptr;
    if (!object_) ptr_ = nullptr;
  }

  void noteMade() { detail::CloneContext::noteMade(this, &Ref::remap); }

  static void remap(void* self, const std::unordered_map<const Object*, Object*>& map) {
    auto* ref = static_cast<Ref*>(self);
    auto it = map.find(ref->object_);
    if (it != map.end()) ref->reset(dynamic_cast<T*>(it->second));
  }

  T* ptr_ = nullptr;
  Object* object_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
