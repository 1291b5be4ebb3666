/*
 * Hands each step to the poster and blocks the caller until the posted call has run it or Cancel
 * is called. Run returns whether the step ran.
 */
#include "protocol/synchronized_steps.h"

namespace qf40::protocol {

SynchronizedSteps::SynchronizedSteps(Poster poster)
    : poster_(std::move(poster)), shared_(std::make_shared<Shared>()) {}

bool SynchronizedSteps::Run(Step step) {
  // Kept in shared ownership because the posted call may set it after Run has returned.
  auto finished = std::make_shared<bool>(false);
  // The queued call owns what it touches: it may run after this object is gone.
  poster_([shared = shared_, finished, step = std::move(step)] {
    {
      std::lock_guard lock(shared->mutex);
      // A call still queued when Cancel came skips its step.
      if (shared->cancelled) return;
    }
    step();
    {
      std::lock_guard lock(shared->mutex);
      *finished = true;
    }
    shared->done.notify_all();
  });
  std::unique_lock lock(shared_->mutex);
  shared_->done.wait(lock, [&] { return *finished || shared_->cancelled; });
  // After a cancellation that came before the step finished, Run returns false.
  return *finished;
}

void SynchronizedSteps::Cancel() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->cancelled = true;
  }
  shared_->done.notify_all();
}

bool SynchronizedSteps::Cancelled() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->cancelled;
}

}  // namespace qf40::protocol
