/*
 * Keeps the tree of scene objects: world poses, parenting, activation, attached components and
 * copies. An object in a scene is owned by one list, its parent's children or the scene's roots,
 * and re-parenting moves that ownership. Transforms store local values and derive world ones from
 * their parents on demand. Operations that may wake or silence components finish their changes to
 * the tree first and call the lifecycle functions last. Copying clones a whole tree, redirects the
 * references recorded on the way, and only then links the result into a scene or hands it over as
 * a template.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"

namespace engine {

// ---- Transform ----

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent()) t = t->parent();
  return *t;
}

// Composes the parent's world pose with the local one. Under an unrotated parent at (10,0,0) with
// scale 2, a local position of (1,0,0) becomes (12,0,0). Scales multiply axis by axis.
void Transform::refresh() const {
  const Transform* p = parent();
  if (p) {
    // world() refreshes a stale parent first, so a fresh transform has only fresh ancestors;
    // markMoved relies on that when it stops early.
    const Pose& up = p->world();
    world_.scale = Vector3::Scale(up.scale, localScale_);
    world_.rotation = up.rotation * localRotation_;
    world_.position = up.position + up.rotation * Vector3::Scale(up.scale, localPosition_);
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  stale_ = false;
}

// The watcher is told only on the step from fresh to stale. After that it hears nothing more until
// a read of the world pose makes the transform fresh again.
void Transform::markMoved() {
  if (stale_) return;
  stale_ = true;
  if (watcher_) watcher_->moved(*this);
  for (auto& child : owner_->children_) child->transform_.markMoved();
}

void Transform::setPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition_ = p ? p->InverseTransformPoint(world) : world;
  markMoved();
}

void Transform::setRotation(Quaternion world) {
  const Transform* p = parent();
  localRotation_ = (p ? Quaternion::Inverse(p->rotation()) * world : world).normalized();
  markMoved();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

// Undoes TransformPoint in reverse order: position, rotation, then scale. For an unrotated
// transform at x = 10 with scale 2, world x = 14 gives local x = 2.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 s = lossyScale();
  Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
  // An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN.
  auto safe = [](float value, float scale) { return scale != 0 ? value / scale : 0.0f; };
  return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}

void Transform::LookAt(Vector3 worldTarget) {
  Vector3 dir = worldTarget - position();
  // A target at the transform's own position gives no direction, so the rotation stays as it was.
  if (dir.sqrMagnitude() > 0) setRotation(Quaternion::LookRotation(dir));
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return &owner_->children_[index]->transform_;
}

// For "a/b" the head is "a" and the search goes on below it with "b". If several children are
// named "a", a later one is tried when an earlier one has no "b". Inactive children are found too.
Transform* Transform::Find(std::string_view path) const {
  std::string_view head = path.substr(0, path.find('/'));
  for (auto& child : owner_->children_) {
    if (child->name != head) continue;
    if (head.size() == path.size()) return &child->transform_;
    if (Transform* t = child->transform_.Find(path.substr(head.size() + 1))) return t;
  }
  return nullptr;
}

// A transform counts as its own child here, which is how SetParent also refuses to put an object
// under itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == &ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject& o = *owner_;
  if (newParent == parent()) return;
  // The move below passes on the scene but not the template flag, so the two kinds of tree must
  // not mix.
  if (o.template_ || (newParent && newParent->gameObject().template_)) {
    Debug::LogError("templates are put together with GameObject::Create, not re-parented: '" +
                    o.name + "'");
    return;
  }
  if (newParent && newParent->IsChildOf(*this)) {
    Debug::LogError("'" + o.name + "' can't become a child of its own descendant");
    return;
  }
  // Read before unlinking, while the old parent still defines the pose. The read also leaves the
  // transform fresh, so the later markMoved reaches the watcher and the children.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  bool wasActive = o.activeInHierarchy();

  auto& siblings = o.parent_ ? o.parent_->children_ : o.scene_->roots_;
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &o; });
  // Taking ownership out of the slot first keeps the object alive across the erase.
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  ++GameObject::contactVersion_;
  if (newParent) {
    GameObject& p = newParent->gameObject();
    o.parent_ = &p;
    o.setScene(p.scene_);
    p.children_.push_back(std::move(owned));
  } else {
    // A detached object becomes a root of the scene it is already in, not of the active one.
    o.parent_ = nullptr;
    o.scene_->roots_.push_back(std::move(owned));
  }
  markMoved();
  // Only position and rotation are restored. The local scale is kept, so the world scale follows
  // the new parent.
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
  }
  bool nowActive = o.activeInHierarchy();
  if (wasActive != nowActive) lifecycle::activeChanged(o, nowActive);
}

// ---- Component ----

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

// Before the component is attached only the flag changes; there is no object yet to report for.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (gameObject_) lifecycle::enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

bool Component::destroyQueued() const {
  return destroyQueued_ || (gameObject_ && gameObject_->destroyQueued());
}

// ---- GameObject ----

void GameObject::setScene(Scene* scene) {
  scene_ = scene;
  for (auto& child : children_) child->setScene(scene);
}

GameObject::GameObject(std::string n) { name = std::move(n); }
// Runs before the members are destroyed, so the object is marked dead before its components and
// children go.
GameObject::~GameObject() { markDead(); }

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = object.get();
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    // Anything built under a template is a template as well, which keeps it inactive.
    raw->template_ = parent->template_;
    parent->children_.push_back(std::move(object));
  } else {
    Scene& scene = lifecycle::activeScene();
    raw->scene_ = &scene;
    scene.roots_.push_back(std::move(object));
  }
  lifecycle::objectCreated(*raw);
  return raw;
}

GameObject* GameObject::CreateTemplate(std::string name) {
  auto object = std::make_unique<GameObject>(std::move(name));
  object->template_ = true;
  return &lifecycle::adoptTemplate(std::move(object));
}

// Checking the object's own template flag is enough, since Create and setTemplate give it to the
// whole tree.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return !template_;
}

// Under an inactive parent only the flag changes: the object was inactive before and still is, so
// nothing is reported.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now) lifecycle::activeChanged(*this, now);
}

void GameObject::attachComponent(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  // Taken before the move below empties the pointer.
  Component& c = *component;
  contactCallbacks_ |= c.contactCallbacks_;
  ++contactVersion_;
  components_.push_back(std::move(component));
  lifecycle::componentAttached(c);
}

// Recounts from zero because merging bits can't drop one. Components with bits 1 and 8 give 9;
// once the second has gone, the result is 1.
void GameObject::componentsChanged() {
  ++contactVersion_;
  contactCallbacks_ = 0;
  for (const auto& c : components_) contactCallbacks_ |= c->contactCallbacks_;
}

GameObject* GameObject::Find(std::string_view name) {
  return FindLoadedObject([&](const GameObject& o) { return o.name == name; }, false);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FindLoadedObject([&](const GameObject& o) { return o.tag == tag; }, false);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachLoadedObject(
      [&](GameObject& o) {
        if (o.tag == tag) out.push_back(&o);
      },
      false);
  return out;
}

// ---- Instantiate ----

namespace detail {

// Contexts nest: each remembers the one active before it and puts it back when it ends.
CloneContext::CloneContext() : previous_(active_) { active_ = this; }
CloneContext::~CloneContext() { active_ = previous_; }

// Must wait until the whole tree is cloned, as a reference may point to an object copied later
// than its holder.
void CloneContext::apply() {
  for (const auto& [ref, fix] : pending_) fix(ref, map_);
}

}  // namespace detail

// The copy comes back without a parent, scene or template flag; the caller sets those. No
// lifecycle function is called here.
std::unique_ptr<GameObject> GameObject::cloneTree(const GameObject& src,
                                                  detail::CloneContext& context) {
  auto copy = std::make_unique<GameObject>(src.name);
  copy->tag = src.tag;
  copy->layer = src.layer;
  copy->activeSelf_ = src.activeSelf_;
  copy->transform_.localPosition_ = src.transform_.localPosition_;
  copy->transform_.localRotation_ = src.transform_.localRotation_;
  copy->transform_.localScale_ = src.transform_.localScale_;
  context.map(&src, copy.get());
  for (const auto& c : src.components_) {
    // AddComponent sets a cloner only for copy-constructible types.
    if (!c->cloner_) {
      Debug::LogError("a component of '" + src.name + "' can't be copied; the copy lacks it");
      continue;
    }
    std::unique_ptr<Component> cc = c->cloner_(*c);
    // Component's copy constructor carries over only the enabled setting, so the type's own data
    // is passed on by hand.
    cc->cloner_ = c->cloner_;
    cc->kind_ = c->kind_;
    cc->contactCallbacks_ = c->contactCallbacks_;
    copy->contactCallbacks_ |= cc->contactCallbacks_;
    cc->gameObject_ = copy.get();
    context.map(c.get(), cc.get());
    copy->components_.push_back(std::move(cc));
  }
  for (const auto& child : src.children_) {
    std::unique_ptr<GameObject> cc = cloneTree(*child, context);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

// The copy is complete before it is linked, so `parent` may even lie inside `original`.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
  Batch batch;  // wakes the copy once its references point into it
  std::unique_ptr<GameObject> copy;
  {
    detail::CloneContext context;
    copy = GameObject::cloneTree(original, context);
    context.apply();
  }
  copy->name = original.name + "(Clone)";
  GameObject* raw = copy.get();
  // A template parent is passed over and the copy becomes a root of the active scene.
  if (parent && !parent->gameObject().isTemplate()) {
    GameObject& p = parent->gameObject();
    raw->parent_ = &p;
    raw->setScene(p.scene_);
    p.children_.push_back(std::move(copy));
  } else {
    Scene& scene = lifecycle::activeScene();
    raw->setScene(&scene);
    scene.roots_.push_back(std::move(copy));
  }
  lifecycle::objectCreated(*raw);
  return raw;
}

void GameObject::setTemplate(bool isTemplate) {
  template_ = isTemplate;
  for (auto& child : children_) child->setTemplate(isTemplate);
}

// Needs no Batch, since a template never wakes; the flag is on the whole tree before it is handed
// over.
GameObject* CopyAsTemplate(const GameObject& original, std::string name) {
  std::unique_ptr<GameObject> copy;
  {
    detail::CloneContext context;
    copy = GameObject::cloneTree(original, context);
    context.apply();
  }
  copy->name = std::move(name);
  copy->setTemplate(true);
  return &lifecycle::adoptTemplate(std::move(copy));
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  // Holds back waking until the pose is set, so Awake already sees the final place. Both values
  // are in world space, even under a parent.
  Batch batch;
  GameObject* copy = Instantiate(original, parent);
  copy->transform().setPosition(position);
  copy->transform().setRotation(rotation);
  return copy;
}

}  // namespace engine
