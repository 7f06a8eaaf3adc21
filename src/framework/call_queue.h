#pragma once
// Closures handed to the UI thread from any thread: the one place where threads meet.
// Both backends use it; the Win32 one wakes its message loop through `wake`.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace nimbrel::fw {

class CallQueue {
 public:
  // The constructing thread is the UI thread.
  CallQueue();
  // Called after each enqueue, from the enqueuing thread (e.g. PostMessage(WM_NULL)).
  void SetWake(std::function<void()> wake);

  void Post(std::function<void()> fn);
  // Blocks the calling worker until the UI thread ran fn; on the UI thread runs it now.
  void Send(std::function<void()> fn);
  // UI thread: runs what is pending now (not what those closures post). Returns the count.
  int Drain();
  // UI thread: waits until something is pending or the timeout passes.
  bool WaitForWork(std::chrono::milliseconds timeout);
  bool IsUiThread() const { return std::this_thread::get_id() == ui_thread_; }

 private:
  // Owned jointly by the waiting worker and the queue entry, so a worker never touches
  // the queue after its closure ran (the queue may be gone by then).
  struct Done {
    std::mutex mutex;
    std::condition_variable ran;
    bool flag = false;
  };
  struct Entry {
    std::function<void()> fn;
    std::shared_ptr<Done> done;  // set for Send
  };
  std::thread::id ui_thread_;
  std::function<void()> wake_;
  std::mutex mutex_;
  std::condition_variable pending_;  // UI thread waits for work
  std::deque<Entry> queue_;
};

}  // namespace nimbrel::fw
