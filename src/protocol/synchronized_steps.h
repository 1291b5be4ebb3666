// Runs a worker thread's steps on the UI thread and waits for them, like a synchronized call,
// but a cancel on the UI thread releases the worker at once and no step runs after it, so that
// closing a window never waits on a thread that waits for the window.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qf40::protocol {

class SynchronizedSteps {
 public:
  using Step = std::function<void()>;
  // Queues a call for the UI thread; it may also drop it (its receiver is gone).
  using Poster = std::function<void(Step)>;

  explicit SynchronizedSteps(Poster poster);

  // On the worker: runs `step` on the UI thread and returns once it ran (true) or the steps were
  // cancelled (false).
  bool Run(Step step);
  // On the UI thread: later and queued steps do not run; a waiting Run returns.
  void Cancel();
  bool Cancelled() const;

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable done;
    bool cancelled = false;
  };
  Poster poster_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace qf40::protocol
