/*
 * Runs each task on its own thread and hands its continuation to the engine's queue. The list of
 * running threads belongs to the main thread, which joins finished ones at the next launch and all
 * of them on a reset.
 */
#include "platform/engine/Background.h"

#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

struct Task {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> done;
};

// Touched on the main thread only.
struct Tasks {
  std::vector<Task> running;
  // Continuations posted before a Reset belong to the old game and are skipped.
  std::shared_ptr<std::atomic<int>> generation = std::make_shared<std::atomic<int>>(0);

  void joinFinished() {
    std::erase_if(running, [](Task& t) {
      if (!t.done->load()) return false;
      t.thread.join();
      return true;
    });
  }
  void joinAll() {
    for (Task& t : running) t.thread.join();
    running.clear();
    // A continuation queued under generation 0 finds 1 when its turn comes and does nothing.
    ++*generation;
  }
  ~Tasks() {
    // Destroying a thread that is still joinable would terminate the program.
    for (Task& t : running) t.thread.join();
  }
};

Tasks& tasks() {
  static Tasks t;
  return t;
}

const ResetHook reset([] { tasks().joinAll(); });

}  // namespace

void RunInBackground(std::function<void()> work, std::function<void()> continuation,
                     const CancellationSource& cancel) {
  Tasks& all = tasks();
  all.joinFinished();
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto generation = all.generation;
  int launched = generation->load();
  std::thread thread([work = std::move(work), continuation = std::move(continuation),
                      cancelled = cancel.cancelled_, done, generation, launched]() mutable {
    work();
    Engine::get().post([continuation = std::move(continuation), cancelled, generation, launched] {
      // Checked only when the continuation's turn comes, so cancelling never interrupts the work
      // itself.
      if (!cancelled->load() && generation->load() == launched) continuation();
    });
    // Set after the post, so a thread seen as done has nothing left to do and joining it hardly
    // waits.
    done->store(true);
  });
  all.running.push_back({std::move(thread), std::move(done)});
}

}  // namespace engine
