#include "framework/call_queue.h"

namespace nimbrel::fw {

CallQueue::CallQueue() : ui_thread_(std::this_thread::get_id()) {}

void CallQueue::SetWake(std::function<void()> wake) { wake_ = std::move(wake); }

void CallQueue::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Entry{std::move(fn), nullptr});
  }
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
  }
  pending_.notify_all();
  if (wake_) wake_();
  std::unique_lock lock(mutex_);
  ran_.wait(lock, [&] { return done->flag; });
}

int CallQueue::Drain() {
  size_t count;
  {
    std::lock_guard lock(mutex_);
    count = queue_.size();
  }
  for (size_t i = 0; i < count; ++i) {
    Entry entry;
    {
      std::lock_guard lock(mutex_);
      entry = std::move(queue_.front());
      queue_.pop_front();
    }
    // Releases the waiting worker even when the closure throws.
    struct Release {
      CallQueue& queue;
      std::shared_ptr<Done> done;
      ~Release() {
        if (!done) return;
        {
          std::lock_guard lock(queue.mutex_);
          done->flag = true;
        }
        queue.ran_.notify_all();
      }
    } release{*this, entry.done};
    entry.fn();
  }
  return static_cast<int>(count);
}

bool CallQueue::WaitForWork(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return pending_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
}

}  // namespace nimbrel::fw
