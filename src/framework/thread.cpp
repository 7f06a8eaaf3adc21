#include "framework/thread.h"

#include <cstdlib>
#include <exception>
#include <new>
#include <string>

#include "framework/backend.h"
#include "platform/diagnostics.h"

namespace nimbrel::fw {
namespace {

// An error the code did not mean to let escape is a bug: a debug build stops right
// here, where it can be seen; a release build logs it and ends the thread as designed.
void EscapedBug(const char* what) {
  platform::DebugOutput(std::string("Nimbrel: a worker thread ended by a programming error: ") + what);
#ifndef NDEBUG
  std::abort();
#endif
}

}  // namespace

Thread::~Thread() {
  if (thread_.joinable()) thread_.join();
}

void Thread::Start() {
  const bool free = free_on_terminate_;
  thread_ = std::thread(&Thread::Body, this);
  // A self-deleting thread is never joined: it is deleted on the UI thread.
  if (free) thread_.detach();
}

void Thread::Synchronize(std::function<void()> fn) { CurrentBackend().Send(std::move(fn)); }

void Thread::Body(Thread* self) {
  // The one place that catches what escapes a thread body, closures it handed to the UI
  // thread included (the backend carries their errors back). The user sees nothing and
  // the completion below still runs.
  try {
    self->Execute();
  } catch (const std::bad_alloc&) {
    // A condition of the machine, not a bug: the optimizer's worker may hold most of it.
    platform::DebugOutput("Nimbrel: a worker thread ended out of memory");
  } catch (const std::exception& e) {
    EscapedBug(e.what());
  } catch (...) {
    EscapedBug("an exception of unknown type");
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
