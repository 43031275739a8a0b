#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Sequence.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace physics {
class Collider;
struct Collision;
}  // namespace physics

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

using math::Quaternion;
using math::Vector3;

// Told when a watched transform's world pose may have changed (physics follows objects so).
class TransformWatcher {
 public:
  virtual void moved(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

// Position, rotation and scale relative to the parent. World values are cached: setters and
// re-parenting mark the transform and everything below it stale, reads recompute on demand.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 p) {
    localPosition_ = p;
    markMoved();
  }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    markMoved();
  }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 s) {
    localScale_ = s;
    markMoved();
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const { return world().position; }
  void setPosition(Vector3 world);
  Quaternion rotation() const { return world().rotation; }
  void setRotation(Quaternion world);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::Euler(degrees)); }
  Vector3 lossyScale() const { return world().scale; }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(rotation()) * world;
  }
  void Translate(Vector3 world) { setPosition(position() + world); }
  void Rotate(Vector3 eulerDegrees) {
    setLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
  }
  void LookAt(Vector3 worldTarget);

  Transform* parent() const;
  Transform& root();
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

  // At most one watcher; it hears of every change to this transform or an ancestor.
  void setWatcher(TransformWatcher* watcher) { watcher_ = watcher; }

 private:
  friend class GameObject;
  struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
  };
  const Pose& world() const {
    if (stale_) refresh();
    return world_;
  }
  void refresh() const;
  // A stale transform's descendants are stale too, so marking stops at one already stale.
  void markMoved();

  GameObject* owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  mutable Pose world_;
  mutable bool stale_ = true;
  TransformWatcher* watcher_ = nullptr;
};

enum class Callback : std::uint8_t { Update, FixedUpdate, LateUpdate };
inline constexpr int kCallbackKinds = 3;

// The trigger and collision callbacks as bits. The physics world calls a component only for the
// ones its type overrides, and drops a pair whose objects override none that it would raise.
namespace contact {
inline constexpr std::uint8_t kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4;
inline constexpr std::uint8_t kCollisionEnter = 8, kCollisionStay = 16, kCollisionExit = 32;
inline constexpr std::uint8_t kTrigger = 7, kCollision = 56, kAll = 63;
}  // namespace contact

// Base of every behaviour on a scene object. Override only the callbacks you need; the engine
// keeps dense lists of the components that override the per-frame ones.
class Component : public Object {
 public:
  Component() = default;
  // Copies the settings only; the copy gets its own lifecycle when its object is made.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // Destroy has been called on it or on its object or an object above; it goes at the frame's end.
  bool destroyQueued() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Lifecycle. Awake and OnEnable run when the object is made or first activated; Start runs
  // at the beginning of the frame after that, before the component's first Update.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { notOverridden(Callback::Update); }
  virtual void FixedUpdate() { notOverridden(Callback::FixedUpdate); }
  virtual void LateUpdate() { notOverridden(Callback::LateUpdate); }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(physics::Collider& /*other*/) {}
  virtual void OnTriggerStay(physics::Collider& /*other*/) {}
  virtual void OnTriggerExit(physics::Collider& /*other*/) {}
  virtual void OnCollisionEnter(physics::Collision& /*collision*/) {}
  virtual void OnCollisionStay(physics::Collision& /*collision*/) {}
  virtual void OnCollisionExit(physics::Collision& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Timed sequences stop when the object is deactivated or destroyed. Starting one runs it at
  // once up to its first wait; on an inactive object it is refused with a log line.
  void StartCoroutine(Sequence sequence);
  void StopAllCoroutines();

  // Scheduled calls, by name, on scaled game time. Unlike sequences they keep running while the
  // object is inactive or the component disabled; only cancelling or destruction ends them.
  void Invoke(std::string name, float delay, std::function<void()> call);
  void InvokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
  template <class T>
  void Invoke(std::string name, float delay, void (T::*method)()) {
    Invoke(std::move(name), delay, [self = static_cast<T*>(this), method] { (self->*method)(); });
  }
  template <class T>
  void InvokeRepeating(std::string name, float delay, float rate, void (T::*method)()) {
    InvokeRepeating(std::move(name), delay, rate,
                    [self = static_cast<T*>(this), method] { (self->*method)(); });
  }
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

 private:
  friend class Engine;
  friend class GameObject;
  friend class registry::Table;

  void notOverridden(Callback c) {
    unused_ |= static_cast<std::uint8_t>(1u << static_cast<int>(c));
  }
  bool uses(Callback c) const { return !(unused_ & (1u << static_cast<int>(c))); }

 public:
  // The contact callbacks the component's type overrides (`contact::` bits).
  std::uint8_t contactCallbacks() const { return contactCallbacks_; }

 private:
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  GameObject* gameObject_ = nullptr;
  Cloner cloner_ = nullptr;
  registry::Kind* kind_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool started_ = false;
  bool scheduled_ = false;  // has started a sequence or a scheduled call
  bool destroyQueued_ = false;
  int pendingStart_ = -1;  // place in the engine's list of pending Starts
  std::uint8_t unused_ = 0;
  // Every one until AddComponent knows the type.
  std::uint8_t contactCallbacks_ = contact::kAll;
  int listIndex_[kCallbackKinds] = {-1, -1, -1};
};

class GameObject final : public Object {
 public:
  // A new object in the active scene, or under `parent`. Inside a Batch its components wake
  // when the batch ends; otherwise each wakes as it is added.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);
  // An object kept outside every scene as a template for Instantiate; never wakes.
  static GameObject* CreateTemplate(std::string name);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  std::string tag = "Untagged";
  int layer = 0;
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool isTemplate() const { return template_; }
  Scene* scene() const { return scene_; }
  // Destroy has been called on it or on an object above it; it goes at the end of the frame.
  bool destroyQueued() const { return destroyQueued_ || (parent_ && parent_->destroyQueued()); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // Only the object's own children, not itself or deeper levels.
  template <class T>
  T* GetComponentInDirectChildren() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject* parentObject() const { return parent_; }
  // The contact callbacks any of its components overrides (`contact::` bits).
  std::uint8_t contactCallbacks() const { return contactCallbacks_; }
  // Changes whenever any object's contact callbacks or parent change, so what was read from an
  // object and those above it holds until it moves on.
  static std::uint64_t contactVersion() { return contactVersion_; }

  // Active objects across the loaded scenes.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  explicit GameObject(std::string name);
  ~GameObject() override;

 private:
  friend class Transform;
  friend class Engine;
  friend class Scene;
  friend class SceneManager;
  friend GameObject* Instantiate(const GameObject&, Transform*);
  friend GameObject* CopyAsTemplate(const GameObject&, std::string);

  static std::unique_ptr<GameObject> cloneTree(const GameObject& src,
                                               detail::CloneContext& context);
  void setScene(Scene* scene);
  void setTemplate(bool isTemplate);
  void attachComponent(std::unique_ptr<Component> component);
  void componentsChanged();
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Transform transform_{*this};
  bool activeSelf_ = true;
  bool template_ = false;
  bool destroyQueued_ = false;
  bool batchCreated_ = false;  // waits in the open batch's list to wake
  std::uint8_t contactCallbacks_ = 0;
  inline static std::uint64_t contactVersion_ = 0;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

// Defers waking while a hierarchy is being put together (scene builders, templates, tools).
class Batch {
 public:
  Batch();
  ~Batch();
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
};

// Destroy at the end of this frame, or `delay` seconds of game time from now.
void Destroy(Object* object, float delay = 0.0f);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0.0f) {
  if (T* p = ref.get()) Destroy(detail::asObject(p), delay);
}
// Moves a root object into the scene that outlives scene loads.
void DontDestroyOnLoad(GameObject* object);

// A copy of `original` (a template or a live object) with references inside it pointing into
// the copy; it wakes at once unless a Batch is open.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// A new template made from another one (a variant to add parts to), kept outside every scene.
GameObject* CopyAsTemplate(const GameObject& original, std::string name);

// Loaded scenes, in hierarchy order: the active scene first, then the persistent one. A visit
// does not change which objects are active.
void ForEachLoadedObject(const std::function<void(GameObject&)>& visit, bool includeInactive);
// The first loaded object, in the same order, that matches; null when none does.
GameObject* FindLoadedObject(const std::function<bool(const GameObject&)>& match,
                             bool includeInactive);

// Walks every loaded object in hierarchy order, for tools; a frame's work uses the registry
// (Find, All) instead.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----

// A callback the type does not override still names the base's; one it overrides out of reach
// (privately) fails the test and counts as overridden.
template <class T>
constexpr std::uint8_t ContactCallbacksOf() {
  using physics::Collider;
  using physics::Collision;
  std::uint8_t bits = contact::kAll;
  auto inherited = [&](bool same, std::uint8_t bit) {
    if (same) bits &= static_cast<std::uint8_t>(~bit);
  };
  inherited(
      requires {
        requires std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>;
      },
      contact::kTriggerEnter);
  inherited(
      requires {
        requires std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
      },
      contact::kTriggerStay);
  inherited(
      requires {
        requires std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;
      },
      contact::kTriggerExit);
  inherited(
      requires {
        requires std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(Collision&)>;
      },
      contact::kCollisionEnter);
  inherited(
      requires {
        requires std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(Collision&)>;
      },
      contact::kCollisionStay);
  inherited(
      requires {
        requires std::is_same_v<decltype(&T::OnCollisionExit), void (Component::*)(Collision&)>;
      },
      contact::kCollisionExit);
  return bits;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  raw->kind_ = &registry::kindOf<T>();
  raw->contactCallbacks_ = ContactCallbacksOf<T>();
  if constexpr (std::is_copy_constructible_v<T>) {
    raw->cloner_ = [](const Component& c) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(c));
    };
  }
  attachComponent(std::move(component));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->alive() && !c->destroyQueued_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) out.push_back(t);
  }
  return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyQueued_) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (const auto& child : children_) {
    child->collectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  collectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInDirectChildren() const {
  for (const auto& child : children_) {
    if (T* t = child->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  ForEachLoadedObject(
      [&](GameObject& o) {
        for (const auto& c : o.components()) {
          if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        }
      },
      includeInactive);
  return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
