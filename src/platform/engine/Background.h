#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace engine {

// Lets the caller call off a background task's continuation before it runs.
class CancellationSource {
 public:
  void Cancel() { cancelled_->store(true); }
  bool cancelled() const { return cancelled_->load(); }

 private:
  friend void RunInBackground(std::function<void()>, std::function<void()>,
                              const CancellationSource&);
  std::shared_ptr<std::atomic<bool>> cancelled_ = std::make_shared<std::atomic<bool>>(false);
};

// Runs `work` on a thread of its own, then `continuation` on the main thread in a later frame
// (through the engine's queue) unless `cancel` was cancelled meanwhile. `work` must touch only
// what it was given: no scene object, no store, no log history.
void RunInBackground(std::function<void()> work, std::function<void()> continuation,
                     const CancellationSource& cancel = {});

// Main thread: waits until every task started so far has done its work, so each continuation is
// queued for the next frame (and ends a BackgroundHold). Lets a test know which frame a
// continuation lands in.
void FinishBackgroundWork();

// While one lives, tasks wait before their work (the continuations with them), so a test can
// put its own events first: a target destroyed, a frame stepped. Made and dropped on the main
// thread; the tasks go on when it is dropped.
class BackgroundHold {
 public:
  BackgroundHold();
  ~BackgroundHold();
  BackgroundHold(const BackgroundHold&) = delete;
  BackgroundHold& operator=(const BackgroundHold&) = delete;
};

}  // namespace engine
