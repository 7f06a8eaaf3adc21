#include "framework/thread.h"

#include "framework/backend.h"

namespace nimbrel::fw {

Thread::~Thread() {
  if (thread_.joinable()) thread_.join();
}

bool Thread::Start() {
  const bool free = free_on_terminate_;
  if (!CurrentBackend().StartThread(thread_, [this] { Body(this); })) return false;
  // A self-deleting thread is never joined: it is deleted on the UI thread.
  if (free) thread_.detach();
  return true;
}

void Thread::Synchronize(std::function<void()> fn) { CurrentBackend().Send(std::move(fn)); }

void Thread::Body(Thread* self) {
  try {
    self->Execute();
  } catch (...) {
    // The one sanctioned catch: an error escaping the thread body ends it quietly,
    // and the completion below still runs.
  }
  const bool free = self->free_on_terminate_;
  CurrentBackend().Send([self, free] {
    if (self->OnTerminate) self->OnTerminate(*self);
    if (free) {
      delete self;
    } else {
      self->finished_.store(true);
    }
  });
  // `self` may be gone here.
}

}  // namespace nimbrel::fw
