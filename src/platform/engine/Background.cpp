/*
 * Gives each background task a thread of its own and brings its continuation back through the
 * engine's posted queue. The task list stays on the main thread; the worker shares only the done
 * flag, the gate and the generation counter, held by shared pointers. Finished threads are joined
 * when the next task starts, the rest by FinishBackgroundWork, a reset or the list's destructor.
 */
#include "platform/engine/Background.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

struct Task {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

// Shared with the tasks: whether a BackgroundHold keeps them from starting their work.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool held = false;

  void set(bool hold) {
    {
      std::lock_guard lock(mutex);
      held = hold;
    }
    opened.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex);
    opened.wait(lock, [this] { return !held; });
  }
};

// Touched on the main thread only.
struct Tasks {
  std::vector<Task> running;
  // Continuations posted before a Reset belong to the old game and are skipped.
  std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();

  void joinFinished() {
    std::erase_if(running, [](Task& t) {
      if (!t.done->load()) return false;
      // done is set as the last step of the thread's work, so this join hardly waits.
      t.thread.join();
      return true;
    });
  }
  void joinAll() {
    gate->set(false);  // a task waiting at a hold would never finish
    for (Task& t : running) t.thread.join();
    running.clear();
  }
  ~Tasks() { joinAll(); }
};

Tasks& tasks() {
  static Tasks t;
  return t;
}

const ResetHook reset([] {
  // Join first: the old tasks have then all posted under the old generation, which the increment
  // makes stale.
  tasks().joinAll();
  ++*tasks().generation;
});

}  // namespace

void RunInBackground(std::function<void()> work, std::function<void()> continuation,
                     const CancellationSource& cancel) {
  Tasks& all = tasks();
  all.joinFinished();
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto generation = all.generation;
  // Kept by value, so a Reset between launch and continuation shows as a difference: launched 0
  // against a counter of 1.
  int launched = generation->load();
  std::thread thread([work = std::move(work), continuation = std::move(continuation),
                      cancelled = cancel.cancelled_, done, generation, launched,
                      gate = all.gate]() mutable {
    gate->pass();
    work();
    Engine::get().post([continuation = std::move(continuation), cancelled, generation, launched] {
      if (!cancelled->load() && generation->load() == launched) continuation();
    });
    done->store(true);
  });
  all.running.push_back({std::move(thread), std::move(done)});
}

void FinishBackgroundWork() { tasks().joinAll(); }

BackgroundHold::BackgroundHold() { tasks().gate->set(true); }
BackgroundHold::~BackgroundHold() { tasks().gate->set(false); }

}  // namespace engine
