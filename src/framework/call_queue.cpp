#include "framework/call_queue.h"

namespace nimbrel::fw {

CallQueue::CallQueue() : ui_thread_(std::this_thread::get_id()) {}

void CallQueue::SetWake(std::function<void()> wake) { wake_ = std::move(wake); }

// Notifying and waking under the lock: once the UI thread can take the entry, the
// enqueuing thread no longer touches the queue.
void CallQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(Entry{std::move(fn), nullptr});
  pending_.notify_all();
  if (wake_) wake_();
}

void CallQueue::Send(std::function<void()> fn) {
  if (IsUiThread()) {
    fn();
    return;
  }
  auto done = std::make_shared<Done>();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Entry{std::move(fn), done});
    pending_.notify_all();
    if (wake_) wake_();
  }
  std::unique_lock lock(done->mutex);
  done->ran.wait(lock, [&] { return done->flag; });
}

int CallQueue::Drain() {
  size_t count;
  {
    std::lock_guard lock(mutex_);
    count = queue_.size();
  }
  int ran = 0;
  for (size_t i = 0; i < count; ++i, ++ran) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      // A closure that handled messages itself (a message box's loop) drained the rest.
      if (queue_.empty()) break;
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // Releases the waiting worker even when the closure throws.
    struct Release {
      std::shared_ptr<Done> done;
      ~Release() {
        if (!done) return;
        std::lock_guard lock(done->mutex);
        done->flag = true;
        done->ran.notify_all();
      }
    } release{entry.done};
    entry.fn();
  }
  return ran;
}

bool CallQueue::WaitForWork(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return pending_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
}

}  // namespace nimbrel::fw
