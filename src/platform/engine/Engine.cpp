/*
 * Runs the game one frame at a time. Step applies scene loads, moves the clocks, runs posted calls
 * and pending starts, then fixed steps with physics, updates, sequences, invokes and late updates,
 * and frees destroyed objects last. All of that works on one Engine::State, which the Time,
 * Component, SceneManager and lifecycle functions below reach into and Reset replaces. Callbacks
 * may change the lists being walked, so removals are mostly marked first and swept afterwards. It
 * belongs to the main thread, apart from post, which locks its queue.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/engine/Lifecycle.h"

namespace engine {
namespace {

enum class WaitKind { Frame, Seconds, Realtime, Physics, Until };

// One started sequence. root is the outermost coroutine, which the record owns and destroys; leaf
// is the one that last suspended at a wait and is the handle to resume. Records live behind
// unique_ptr so a reference to one survives growth of the list.
struct SequenceRecord {
  Ref<Component> owner;
  Sequence::Handle root;
  std::coroutine_handle<> leaf;
  WaitKind kind = WaitKind::Frame;
  double target = 0;
  long frame = 0;  // a frame wait resumes on a later frame than it was made on
  std::function<bool()> until;
  bool running = false;
  bool stopped = false;

  ~SequenceRecord() {
    if (root) root.destroy();
  }
};

struct InvokeRecord {
  Ref<Component> owner;
  std::string name;
  double due;
  float rate;  // 0 = once
  std::function<void()> call;
  bool cancelled = false;
};

// The pointer may outlive its object, so it is used only after life says the object is alive.
struct DelayedDestroy {
  Object* object;
  std::shared_ptr<LifeToken> life;
  double due;
};

struct RegisteredScene {
  std::string name;
  SceneBuilder build;
};

// The wait types get only a coroutine handle, so they find the record to fill in here. resume sets
// it for the length of one resumption.
thread_local SequenceRecord* currentSequence = nullptr;

}  // namespace

struct Engine::State {
  // Time.
  double time = 0, unscaledTime = 0, fixedTime = 0, fixedAccumulator = 0;
  long fixedSteps = 0;
  float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
  bool inFixedStep = false;
  long frameCount = 0;

  // Scenes.
  std::vector<RegisteredScene> registered;
  std::unique_ptr<Scene> active = std::make_unique<Scene>("", -1);
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // Holds one name, so of several LoadScene calls before the next frame the last one wins.
  std::optional<std::string> pendingLoad;
  std::shared_ptr<AsyncOperation> asyncLoad;
  std::vector<std::unique_ptr<GameObject>> templates;

  // Lifecycle.
  int batchDepth = 0;
  std::vector<Ref<GameObject>> batchCreated;
  std::vector<Component*> lists[kCallbackKinds];
  bool listDirty[kCallbackKinds] = {};
  std::vector<Component*> pendingStarts;
  // Each with its life, read when queued: a scene teardown may free it before the flush.
  std::vector<std::pair<Object*, std::shared_ptr<LifeToken>>> destroyQueue;
  registry::Table registry;
  // Sibling lists that lost objects in this flush, with the object owning each (null for a
  // scene's roots or the templates).
  std::vector<std::pair<GameObject*, std::vector<std::unique_ptr<GameObject>>*>> emptied;
  std::vector<DelayedDestroy> delayedDestroys;
  std::vector<std::unique_ptr<SequenceRecord>> sequences;
  std::vector<InvokeRecord> invokes;

  // ---- per-frame lists ----

  void listAdd(Component& c) {
    for (int k = 0; k < kCallbackKinds; ++k) {
      if (c.listIndex_[k] >= 0 || !c.uses(static_cast<Callback>(k))) continue;
      c.listIndex_[k] = static_cast<int>(lists[k].size());
      lists[k].push_back(&c);
    }
  }

  void listRemove(Component& c, int k) {
    if (c.listIndex_[k] < 0) return;
    // Leaves a hole instead of erasing, since dispatch may be walking the list and the others'
    // indices must hold: [A, B, C] without B is [A, null, C], and compact later moves C from 2 to
    // 1.
    lists[k][c.listIndex_[k]] = nullptr;
    c.listIndex_[k] = -1;
    listDirty[k] = true;
  }

  void listRemoveAll(Component& c) {
    for (int k = 0; k < kCallbackKinds; ++k) listRemove(c, k);
  }

  // Liveness is settled when a list changes, not on every call.
  void compact(int k) {
    if (!listDirty[k]) return;
    auto& list = lists[k];
    std::size_t out = 0;
    for (Component* c : list) {
      if (!c) continue;
      c->listIndex_[k] = static_cast<int>(out);
      list[out++] = c;
    }
    list.resize(out);
    listDirty[k] = false;
  }

  template <class Call>
  void dispatch(Callback kind, Call call) {
    int k = static_cast<int>(kind);
    compact(k);
    auto& list = lists[k];
    // By index with the size read anew each time, because a callback can grow the list; components
    // added meanwhile are called in this same pass.
    for (std::size_t i = 0; i < list.size(); ++i) {
      Component* c = list[i];
      if (!c) continue;
      call(*c);
      if (!c->uses(kind)) listRemove(*c, k);
    }
    compact(k);
  }

  // ---- wake, enable, disable ----

  void wake(Component& c) {
    GameObject& o = c.gameObject();
    if (!c.awoken_) {
      c.awoken_ = true;
      registry.woke(c);
      c.Awake();
      // Awake may have destroyed the component or deactivated its object; then it must not be
      // enabled.
      if (!c.alive() || c.destroyQueued_ || !o.activeInHierarchy()) return;
    }
    enableIfReady(c);
  }

  void enableIfReady(Component& c) {
    if (c.live_ || !c.enabled_ || c.destroyQueued_ || !c.gameObject().activeInHierarchy()) return;
    registry.enter(c);
    // Set before OnEnable so that a component switching itself off there goes through disable,
    // which ignores one that is not live.
    c.live_ = true;
    c.OnEnable();
    if (!c.live_) return;  // disabled itself
    if (c.started_) {
      listAdd(c);
    } else if (c.pendingStart_ < 0) {
      // Until Start has run the component waits here and is in no per-frame list, so no update
      // comes before Start. The index keeps it from queuing twice.
      c.pendingStart_ = static_cast<int>(pendingStarts.size());
      pendingStarts.push_back(&c);
    }
  }

  void disable(Component& c) {
    if (!c.live_) return;
    // Cleared first so a nested call does nothing. Sequences and invokes go on when only the
    // component is disabled.
    c.live_ = false;
    listRemoveAll(c);
    registry.leave(c);
    c.OnDisable();
  }

  void stopSequencesOf(const Component& c) {
    if (!c.scheduled_) return;
    for (auto& r : sequences) {
      // Only marked: the sequence may be the one running now, and its frame must not be destroyed
      // under it. runSequences drops it.
      if (r->owner.get() == &c) r->stopped = true;
    }
  }

  void activateTree(GameObject& o) {
    // Copy: a callback may add components or children.
    std::vector<Component*> components;
    for (auto& c : o.components_) components.push_back(c.get());
    for (Component* c : components) {
      if (!o.activeInHierarchy()) return;
      wake(*c);
    }
    std::vector<GameObject*> children;
    for (auto& child : o.children_) children.push_back(child.get());
    for (GameObject* child : children) {
      if (child->activeSelf_ && o.activeInHierarchy()) activateTree(*child);
    }
  }

  void deactivateTree(GameObject& o) {
    for (auto& c : o.components_) {
      // Stops sequences for good, so activating the object again does not bring them back; pending
      // invokes are left alone.
      stopSequencesOf(*c);
      disable(*c);
    }
    for (auto& child : o.children_) {
      if (child->activeSelf_) deactivateTree(*child);
    }
  }

  // ---- destruction ----

  void destroyComponentNow(Component& c) {
    disable(c);
    stopSequencesOf(c);
    cancelInvokesOf(c);
    int start = c.pendingStart_;
    // runPendingStarts takes the queue away while it runs, so the index can name another
    // component's slot; the pointer is compared before the slot is emptied.
    if (start >= 0 && start < static_cast<int>(pendingStarts.size()) &&
        pendingStarts[start] == &c) {
      pendingStarts[start] = nullptr;
    }
    c.pendingStart_ = -1;
    if (!c.awoken_) return;
    c.OnDestroy();
    registry.ended(c);  // after OnDestroy, which may still look itself up
  }

  void destroyTreeCallbacks(GameObject& o) {
    for (auto& c : o.components_) destroyComponentNow(*c);
    for (auto& child : o.children_) {
      if (child->alive()) destroyTreeCallbacks(*child);  // not one ended earlier in this flush
    }
  }

  // A pass of its own after the callbacks, so that an OnDestroy in the tree can still reach the
  // tree's other objects by Ref.
  static void markTreeDead(GameObject& o) {
    o.markDead();
    for (auto& c : o.components_) c->markDead();
    for (auto& child : o.children_) markTreeDead(*child);
  }

  // Callbacks, then every Ref to the tree reads empty; the memory goes when it leaves its list.
  void endObject(GameObject& o) {
    // Disables an active tree as a whole, so its OnDisable calls come before the first OnDestroy.
    if (o.activeInHierarchy()) deactivateTree(o);
    destroyTreeCallbacks(o);
    markTreeDead(o);
  }

  std::vector<std::unique_ptr<GameObject>>& siblingsOf(GameObject& o) {
    // A child is owned by its parent, a parentless template by the template list and any other
    // object by its scene's roots.
    return o.parent_ ? o.parent_->children_ : o.template_ ? templates : o.scene_->roots_;
  }

  void destroyObjectNow(GameObject& o) {
    endObject(o);
    detach(o);  // dropping what it returns frees the tree
  }

  // Searched from the back: scenes are torn down last object first.
  std::unique_ptr<GameObject> detach(GameObject& o) {
    auto& siblings = siblingsOf(o);
    auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                           [&](const auto& p) { return p.get() == &o; });
    if (it == siblings.rend()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    // A reverse iterator's base is one past its element, so next(it).base() points at the element
    // itself: for the last of three, base is 3 and the next one's is 2.
    siblings.erase(std::next(it).base());
    return owned;
  }

  // Many objects destroyed in one frame leave their lists in one pass per list.
  void removeEnded() {
    // Sorted so that unique can drop repeats: fifty objects gone from one list then cost one sweep
    // of it.
    std::sort(emptied.begin(), emptied.end());
    emptied.erase(std::unique(emptied.begin(), emptied.end()), emptied.end());
    // A list owned by an ended object goes with its owner; check before anything is freed.
    std::erase_if(emptied, [](const auto& e) { return e.first && !e.first->alive(); });
    for (auto& [owner, list] : emptied) {
      std::erase_if(*list, [](const auto& p) { return !p->alive(); });
    }
    emptied.clear();
  }

  void destroyNow(Object* object) {
    if (auto* o = dynamic_cast<GameObject*>(object)) {
      endObject(*o);
      // The object keeps its memory until removeEnded sweeps this list; a component, below, is
      // freed at once.
      emptied.push_back({o->parent_, &siblingsOf(*o)});
    } else if (auto* c = dynamic_cast<Component*>(object)) {
      destroyComponentNow(*c);
      GameObject& owner = c->gameObject();
      auto& list = owner.components_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
      owner.componentsChanged();
    }
  }

  void flushDestroyQueue() {
    std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
      if (!d.life->alive) return true;
      // Compared with scaled time, so a time scale of 0 also holds back delayed destroys.
      if (d.due > time) return false;
      destroyQueue.emplace_back(d.object, d.life);
      return true;
    });
    // An OnDestroy may destroy more, which lands in the emptied queue; going round until nothing
    // is left clears it all in this flush.
    while (!destroyQueue.empty()) {
      auto queue = std::move(destroyQueue);
      destroyQueue.clear();
      // A child may already be gone with its parent: check each one's life first.
      for (auto& [object, life] : queue) {
        if (life->alive) destroyNow(object);
      }
      removeEnded();
    }
  }

  // ---- sequences and scheduled calls ----

  void cancelInvokesOf(const Component& c) {
    for (auto& i : invokes) {
      if (i.owner.get() == &c) i.cancelled = true;
    }
  }

  bool due(const SequenceRecord& r) const {
    switch (r.kind) {
      case WaitKind::Frame:
        // A wait made on frame 10 is due from frame 11.
        return frameCount > r.frame;
      case WaitKind::Seconds:
        return time >= r.target;
      case WaitKind::Realtime:
        return unscaledTime >= r.target;
      case WaitKind::Physics:
        return false;
      case WaitKind::Until:
        return frameCount > r.frame && r.until();
    }
    return false;
  }

  void resume(SequenceRecord& r) {
    // A sequence can start another in its body, which resumes inside this one. Restoring the outer
    // record keeps the outer sequence's next wait from landing on the inner.
    SequenceRecord* previous = currentSequence;
    currentSequence = &r;
    r.running = true;
    r.leaf.resume();
    r.running = false;
    currentSequence = previous;
  }

  void runSequences(bool physicsStep) {
    // Index loop: sequences started while resuming are appended and wait for their next turn.
    std::size_t count = sequences.size();
    for (std::size_t i = 0; i < count; ++i) {
      SequenceRecord& r = *sequences[i];
      if (r.stopped || r.root.done()) continue;
      if (!r.owner) {
        r.stopped = true;
        continue;
      }
      bool ready = physicsStep ? r.kind == WaitKind::Physics : due(r);
      if (ready) resume(r);
    }
    // Dropping a record destroys its coroutine, so it waits until the loop has finished resuming.
    std::erase_if(sequences, [](const auto& r) { return r->stopped || r->root.done(); });
  }

  void runInvokes() {
    std::size_t count = invokes.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (invokes[i].cancelled || invokes[i].due > time) continue;
      if (!invokes[i].owner) {
        invokes[i].cancelled = true;
        continue;
      }
      auto call = invokes[i].call;  // the record may move while the call runs
      if (invokes[i].rate > 0) {
        // Added to the old due time, not to now, so lateness does not build up: due at 1.0 with
        // rate 0.5 and run at 1.02, it is next due at 1.5. After a long frame it catches up one
        // call a frame.
        invokes[i].due += invokes[i].rate;
      } else {
        invokes[i].cancelled = true;
      }
      call();
    }
    std::erase_if(invokes, [](const InvokeRecord& r) { return r.cancelled; });
  }

  // ---- scenes ----

  void destroyScene(Scene& scene) {
    while (!scene.roots_.empty()) destroyObjectNow(*scene.roots_.back());
  }

  void loadNow(const std::string& name) {
    // The name must be registered, which LoadScene and LoadSceneAsync check beforehand.
    auto it = std::find_if(registered.begin(), registered.end(),
                           [&](const RegisteredScene& r) { return r.name == name; });
    int index = static_cast<int>(it - registered.begin());
    destroyScene(*active);
    // Carries out what the teardown's callbacks destroyed, and anything queued before, ahead of
    // the new scene.
    flushDestroyQueue();
    active = std::make_unique<Scene>(name, index);
    {
      // Holds back Awake and OnEnable until the whole scene is built, and the inner block ends
      // before sceneLoaded so they have run by then. Start follows later in the same Step.
      Batch batch;
      it->build();
    }
    SceneManager::sceneLoaded();
  }

  void applySceneLoads() {
    if (asyncLoad && !asyncLoad->done_) {
      // Progress counted from 0 reads 0.3, 0.6 and 0.9 on three frames and the swap comes on the
      // fourth, or whenever allowSceneActivation lets it.
      if (asyncLoad->progress_ < 0.9f) {
        // A simulated load takes a few frames.
        asyncLoad->progress_ = std::min(0.9f, asyncLoad->progress_ + 0.3f);
      } else if (asyncLoad->allowSceneActivation) {
        // Taken out before loading, so an async load requested by the new scene is kept for later
        // frames.
        auto op = std::move(asyncLoad);
        loadNow(op->scene_);
        op->progress_ = 1.0f;
        op->done_ = true;
        return;
      }
    }
    if (pendingLoad) {
      std::string name = std::move(*pendingLoad);
      // Cleared first, so a LoadScene made while this scene wakes is not lost.
      pendingLoad.reset();
      loadNow(name);
    }
  }

  // ---- hooks from scene objects ----

  void objectCreated(GameObject& object) {
    if (batchDepth > 0) noteBatchCreated(object);
  }

  void noteBatchCreated(GameObject& object) {
    if (object.batchCreated_) return;
    object.batchCreated_ = true;
    batchCreated.push_back(&object);
  }

  void componentAttached(Component& c) {
    GameObject& o = c.gameObject();
    if (o.isTemplate() || !o.activeInHierarchy()) return;
    if (batchDepth > 0) {
      noteBatchCreated(o);  // an older object gaining a component wakes it at batch end
      return;
    }
    wake(c);
  }

  void activeChanged(GameObject& object, bool nowActive) {
    if (object.isTemplate() || batchDepth > 0) return;
    if (nowActive) {
      activateTree(object);
    } else {
      deactivateTree(object);
    }
  }

  void enabledChanged(Component& c) {
    if (c.gameObject().isTemplate() || !c.awoken_) return;
    if (c.enabled_) {
      enableIfReady(c);
    } else {
      disable(c);
    }
  }

  GameObject& adoptTemplate(std::unique_ptr<GameObject> object) {
    templates.push_back(std::move(object));
    return *templates.back();
  }

  void endBatch() {
    // Only the outermost batch wakes anything. The depth is 0 by then, so what callbacks add wakes
    // at once.
    if (--batchDepth > 0) return;
    auto created = std::move(batchCreated);
    batchCreated.clear();
    // Wake each new hierarchy from its top; objects under a new parent wake with it.
    std::vector<Ref<GameObject>> tops;
    for (auto& ref : created) {
      GameObject* parent = ref ? ref->parentObject() : nullptr;
      // An object whose parent is also from this batch is left out, because activateTree reaches
      // it from there.
      if (ref && !(parent && parent->batchCreated_)) tops.push_back(ref);
    }
    for (auto& ref : created) {
      // In a loop of its own, as the test above needs each parent's flag, and before waking, as
      // callbacks can open new batches.
      if (ref) ref->batchCreated_ = false;
    }
    for (auto& ref : tops) {
      GameObject* o = ref.get();
      if (o && !o->isTemplate() && o->activeInHierarchy()) activateTree(*o);
    }
  }

  void destroyLater(Object* object, float delay) {
    if (!object || !object->alive()) return;
    if (delay > 0) {
      // Not marked as queued, so the object stays visible to searches until the delay is over.
      delayedDestroys.push_back({object, object->lifeToken(), time + delay});
      return;
    }
    bool* queued = nullptr;
    if (auto* o = dynamic_cast<GameObject*>(object)) queued = &o->destroyQueued_;
    if (auto* c = dynamic_cast<Component*>(object)) queued = &c->destroyQueued_;
    // The flag makes a second Destroy in the same frame do nothing and hides an object from
    // visitLoaded straight away.
    if (!queued || *queued) return;
    *queued = true;
    destroyQueue.emplace_back(object, object->lifeToken());
  }

  void keepAcrossLoads(GameObject* object) {
    if (!object || object->isTemplate()) return;
    if (object->parentObject()) {
      Debug::LogWarning("DontDestroyOnLoad only works for root objects: '" + object->name + "'");
      return;
    }
    if (object->scene_ == persistent.get()) return;
    // Detached before setScene, because siblingsOf finds the list to leave through the object's
    // current scene.
    std::unique_ptr<GameObject> owned = detach(*object);
    object->setScene(persistent.get());
    persistent->roots_.push_back(std::move(owned));
  }

  // Visits loaded objects in hierarchy order until `visit` returns true; true if it did.
  bool visitLoaded(const std::function<bool(GameObject&)>& visit, bool includeInactive) {
    for (Scene* scene : {active.get(), persistent.get()}) {
      // The lists are walked directly, so visit must not add or remove roots or children.
      for (auto& root : scene->roots_) {
        if (!includeInactive && !root->activeInHierarchy()) continue;
        if (visitTree(*root, visit, includeInactive)) return true;
      }
    }
    return false;
  }

  // Below an active object a child is active in the hierarchy when it is active itself, so the
  // walk does not climb back up for every object.
  static bool visitTree(GameObject& o, const std::function<bool(GameObject&)>& visit,
                        bool includeInactive) {
    // Leaves out the whole tree below an object waiting to be destroyed.
    if (o.destroyQueued_) return false;
    if (visit(o)) return true;
    for (auto& child : o.children_) {
      if (!includeInactive && (!child->activeSelf() || child->isTemplate())) continue;
      if (visitTree(*child, visit, includeInactive)) return true;
    }
    return false;
  }

  void runPendingStarts() {
    // Starts may make new objects; those start on the next frame.
    auto starts = std::move(pendingStarts);
    pendingStarts.clear();
    for (Component* c : starts) {
      if (!c) continue;
      // Cleared before the live check so that a component disabled meanwhile can queue again when
      // it is enabled.
      c->pendingStart_ = -1;
      if (!c->live_ || c->started_) continue;
      c->started_ = true;
      c->Start();
      if (c->live_) listAdd(*c);
    }
  }
};

Engine& Engine::get() {
  static Engine engine;
  return engine;
}

Engine::Engine() : s_(std::make_unique<State>()), mainThread_(std::this_thread::get_id()) {}

Engine::~Engine() {
  // Scene objects go first, while the services they may call on still exist.
  s_.reset();
  destroyServices();
}

bool Engine::onMainThread() { return std::this_thread::get_id() == get().mainThread_; }

void Engine::post(std::function<void()> call) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(call));
}

void Engine::runPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(postedMutex_);
    // Swapped out under the lock and run without it, so a call may post again without deadlock.
    calls.swap(posted_);
  }
  // Calls posted while these run wait for the next frame.
  for (auto& call : calls) call();
}

void Engine::destroyServices() {
  physics_ = nullptr;
  // A destructor may look up a service destroyed after it: what it keeps goes stale with the next.
  while (!services_.empty()) {
    ++generation_;
    services_.pop_back();
  }
  ++generation_;
}

// get builds the engine on first use, so hooks defined as static objects work whatever order files
// are initialised in.
ResetHook::ResetHook(std::function<void()> reset) { Engine::get().onReset(std::move(reset)); }

FrameHook::FrameHook(std::function<void()> begin, std::function<void()> end) {
  Engine::get().onFrame(std::move(begin), std::move(end));
}

Poster::Poster(const Component& owner) : life_(owner.lifeToken()) {}

void Poster::post(std::function<void()> call) const {
  Engine::get().post([life = life_, call = std::move(call)] {
    // Checked when the call runs, not when it is posted, so a call whose owner has gone in between
    // is dropped.
    if (life->alive) call();
  });
}

void Engine::Step(float unscaledSeconds) {
  State& s = *s_;
  for (auto& begin : frameBegins_) begin();
  s.applySceneLoads();
  s.frameCount++;
  s.unscaledDeltaTime = unscaledSeconds;
  // Capped so that one slow frame brings on at most kMaxStepsPerFrame fixed steps' worth of game
  // time; the unscaled clock is not capped.
  s.deltaTime = std::min(unscaledSeconds * s.timeScale, kMaxStepsPerFrame * kFixedStep);
  s.unscaledTime += unscaledSeconds;
  s.time += s.deltaTime;
  runPosted();
  s.runPendingStarts();

  s.fixedAccumulator += s.deltaTime;
  // The small margin lets a sum that rounding left a hair short still count as a full step.
  while (s.fixedAccumulator >= kFixedStep - 1e-7) {
    s.fixedAccumulator -= kFixedStep;
    s.fixedTime += kFixedStep;
    ++s.fixedSteps;
    s.inFixedStep = true;
    s.dispatch(Callback::FixedUpdate, [](Component& c) { c.FixedUpdate(); });
    // After FixedUpdate, so forces applied there count in this step, and before the sequences
    // waiting for physics.
    if (physics_) physics_->Step(kFixedStep);
    s.runSequences(true);
    s.inFixedStep = false;
  }

  s.dispatch(Callback::Update, [](Component& c) { c.Update(); });
  s.runSequences(false);
  s.runInvokes();
  s.dispatch(Callback::LateUpdate, [](Component& c) { c.LateUpdate(); });
  s.flushDestroyQueue();
  for (auto& end : frameEnds_) end();
}

void Engine::StepFrames(int frames, float unscaledSeconds) {
  for (int i = 0; i < frames; ++i) Step(unscaledSeconds);
}

void Engine::RunFor(float seconds) {
  int frames = static_cast<int>(std::lround(seconds / kFrameSeconds));
  StepFrames(frames);
}

void Engine::Reset() {
  State& s = *s_;
  s.destroyScene(*s.active);
  s.destroyScene(*s.persistent);
  s.flushDestroyQueue();
  while (!s.templates.empty()) s.destroyObjectNow(*s.templates.back());
  // Replaced only when the scenes' objects are gone, since their callbacks use the state.
  // Registered scenes go with the old one.
  s_ = std::make_unique<State>();
  destroyServices();
  for (auto& reset : resets_) reset();
  // The services' threads are joined by now, so a call one posted on its way out is dropped with
  // the rest instead of running in the next game.
  std::vector<std::function<void()>> dropped;
  // dropped is declared before the lock, so the calls are destroyed after the mutex is released.
  std::lock_guard lock(postedMutex_);
  dropped.swap(posted_);
}

// ---- Time ----

float Time::deltaTime() {
  auto& s = *Engine::get().s_;
  // Code in a fixed step sees the fixed length, so the same formula works in FixedUpdate and
  // Update.
  return s.inFixedStep ? Engine::kFixedStep : s.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::get().s_->unscaledDeltaTime; }
float Time::timeScale() { return Engine::get().s_->timeScale; }
void Time::setTimeScale(float scale) { Engine::get().s_->timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return Engine::kFixedStep; }
float Time::time() {
  auto& s = *Engine::get().s_;
  return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::unscaledTime() { return static_cast<float>(Engine::get().s_->unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::get().s_->unscaledTime); }
long Time::frameCount() { return Engine::get().s_->frameCount; }
long Time::fixedStepCount() { return Engine::get().s_->fixedSteps; }
float Time::fixedStepFraction() {
  // How far the clock is into the next fixed step: a quarter of a step left over gives 0.25. The
  // margin in Step can leave a tiny negative remainder, hence the clamp.
  return std::clamp(static_cast<float>(Engine::get().s_->fixedAccumulator / Engine::kFixedStep),
                    0.0f, 1.0f);
}

// ---- waits ----

namespace {
// Works only inside a sequence that resume is running, since currentSequence is null otherwise.
SequenceRecord& awaiting(std::coroutine_handle<> h) {
  SequenceRecord* r = currentSequence;
  r->leaf = h;
  r->frame = Time::frameCount();
  return *r;
}
}  // namespace

void WaitForSeconds::await_suspend(std::coroutine_handle<> h) const {
  auto& r = awaiting(h);
  r.kind = WaitKind::Seconds;
  // Read from the frame clock even within a fixed step, as due compares with that clock.
  r.target = Engine::get().s_->time + seconds;
}
void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<> h) const {
  auto& r = awaiting(h);
  r.kind = WaitKind::Realtime;
  r.target = Engine::get().s_->unscaledTime + seconds;
}
void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  awaiting(h).kind = WaitKind::Frame;
}
void NextPhysicsStep::await_suspend(std::coroutine_handle<> h) const {
  awaiting(h).kind = WaitKind::Physics;
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) const {
  auto& r = awaiting(h);
  r.kind = WaitKind::Until;
  r.until = condition;
}

// The awaiting sequence is not resumed: it would carry on as if the step it waited for had done
// its work.
void Sequence::promise_type::unhandled_exception() {
  continuation = {};
  Debug::LogError("a timed sequence threw an exception and was stopped");
  // Stops the whole record, as the outer coroutines are still suspended and would never count as
  // done.
  if (currentSequence) currentSequence->stopped = true;
}

// ---- Component ----

void Component::StartCoroutine(Sequence sequence) {
  auto& s = *Engine::get().s_;
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Debug::LogError("Sequence couldn't be started on '" + gameObject().name +
                    "' because the object is inactive");
    return;
  }
  scheduled_ = true;
  auto record = std::make_unique<SequenceRecord>();
  record->owner = this;
  record->root = sequence.release();
  if (!record->root) return;
  record->leaf = record->root;
  SequenceRecord& r = *record;
  s.sequences.push_back(std::move(record));
  // Runs up to the first wait before StartCoroutine returns. r stays valid because moving the
  // unique_ptr leaves the record where it is.
  s.resume(r);
}

void Component::StopAllCoroutines() { Engine::get().s_->stopSequencesOf(*this); }

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
  InvokeRepeating(std::move(name), delay, 0.0f, std::move(call));
}

void Component::InvokeRepeating(std::string name, float delay, float rate,
                                std::function<void()> call) {
  auto& s = *Engine::get().s_;
  scheduled_ = true;
  s.invokes.push_back({Ref<Component>(this), std::move(name), s.time + std::max(0.0f, delay),
                       std::max(0.0f, rate), std::move(call)});
}

void Component::CancelInvoke(const std::string& name) {
  for (auto& i : Engine::get().s_->invokes) {
    // Marked, not erased, because the caller may itself be an invoke that runInvokes is walking
    // past.
    if (i.owner.get() == this && i.name == name) i.cancelled = true;
  }
}

void Component::CancelInvoke() { Engine::get().s_->cancelInvokesOf(*this); }

bool Component::IsInvoking(const std::string& name) const {
  const auto& list = Engine::get().s_->invokes;
  return std::any_of(list.begin(), list.end(), [&](const InvokeRecord& i) {
    return !i.cancelled && i.owner.get() == this && i.name == name;
  });
}

bool Component::IsInvoking() const {
  const auto& list = Engine::get().s_->invokes;
  return std::any_of(list.begin(), list.end(),
                     [&](const InvokeRecord& i) { return !i.cancelled && i.owner.get() == this; });
}

// ---- lifecycle hooks for scene objects ----

namespace lifecycle {

bool batching() { return Engine::get().state().batchDepth > 0; }
void objectCreated(GameObject& object) { Engine::get().state().objectCreated(object); }
void componentAttached(Component& c) { Engine::get().state().componentAttached(c); }
void activeChanged(GameObject& o, bool nowActive) {
  Engine::get().state().activeChanged(o, nowActive);
}
void enabledChanged(Component& c) { Engine::get().state().enabledChanged(c); }
Scene& activeScene() { return *Engine::get().state().active; }
Scene& persistentScene() { return *Engine::get().state().persistent; }
GameObject& adoptTemplate(std::unique_ptr<GameObject> object) {
  return Engine::get().state().adoptTemplate(std::move(object));
}
registry::Table& registryTable() { return Engine::get().state().registry; }

}  // namespace lifecycle

Batch::Batch() { Engine::get().state().batchDepth++; }
Batch::~Batch() { Engine::get().state().endBatch(); }

void Destroy(Object* object, float delay) { Engine::get().state().destroyLater(object, delay); }
void DontDestroyOnLoad(GameObject* object) { Engine::get().state().keepAcrossLoads(object); }
void ForEachLoadedObject(const std::function<void(GameObject&)>& visit, bool includeInactive) {
  Engine::get().state().visitLoaded(
      [&](GameObject& o) {
        visit(o);
        return false;
      },
      includeInactive);
}
GameObject* FindLoadedObject(const std::function<bool(const GameObject&)>& match,
                             bool includeInactive) {
  GameObject* found = nullptr;
  Engine::get().state().visitLoaded(
      [&](GameObject& o) {
        if (match(o)) found = &o;
        return found != nullptr;
      },
      includeInactive);
  return found;
}

// ---- SceneManager ----

void SceneManager::Register(std::string name, SceneBuilder build) {
  auto& list = Engine::get().s_->registered;
  list.push_back({std::move(name), std::move(build)});
}

bool SceneManager::IsRegistered(std::string_view name) {
  const auto& list = Engine::get().s_->registered;
  return std::any_of(list.begin(), list.end(),
                     [&](const RegisteredScene& r) { return r.name == name; });
}

int SceneManager::sceneCountInBuildSettings() {
  return static_cast<int>(Engine::get().s_->registered.size());
}

std::string SceneManager::NameOfBuildIndex(int index) {
  const auto& list = Engine::get().s_->registered;
  // An empty name is how LoadScene by index learns there is no such scene.
  if (index < 0 || index >= static_cast<int>(list.size())) return "";
  return list[index].name;
}

void SceneManager::LoadScene(std::string_view name) {
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' can't be loaded: no scene of that name is registered");
    return;
  }
  // Only noted here; the swap comes at the start of the next Step, so the caller's objects are not
  // destroyed under it.
  Engine::get().s_->pendingLoad = std::string(name);
}

void SceneManager::LoadScene(int buildIndex) {
  std::string name = NameOfBuildIndex(buildIndex);
  if (name.empty()) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " can't be loaded: there is no such scene");
    return;
  }
  LoadScene(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = std::string(name);
  if (!IsRegistered(name)) {
    Debug::LogError("Scene '" + std::string(name) +
                    "' can't be loaded: no scene of that name is registered");
    return op;  // never completes, like a failed load
  }
  // Replaces an earlier load still under way, whose operation then never completes.
  Engine::get().s_->asyncLoad = op;
  return op;
}

Scene& SceneManager::GetActiveScene() { return *Engine::get().s_->active; }
Scene& SceneManager::persistentScene() { return *Engine::get().s_->persistent; }

}  // namespace engine
