#pragma once
// A worker thread. Execute() runs on its own thread; when it returns by any path
// (an escaping exception included) OnTerminate runs on the UI thread while the worker
// waits, and with FreeOnTerminate the object is deleted on the UI thread right after.
// An escaping exception is logged (platform::DebugOutput); one other than running out
// of memory is a programming error and ends the program in a debug build.
#include <atomic>
#include <functional>
#include <thread>

namespace nimbrel::fw {

class Thread {
 public:
  Thread() = default;
  // Joins the thread; call it only after OnTerminate has run (Finished()), or before
  // Start(). A FreeOnTerminate thread deletes itself and must not be deleted otherwise.
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts the thread; the derived constructor calls it last, after OnTerminate and
  // FreeOnTerminate are set.
  void Start();
  bool FreeOnTerminate() const { return free_on_terminate_; }
  void SetFreeOnTerminate(bool on) { free_on_terminate_ = on; }
  std::function<void(Thread& sender)> OnTerminate;

  // Set once OnTerminate has run (never observable for FreeOnTerminate threads).
  bool Finished() const { return finished_.load(); }
  // The cooperative stop flag of the thread body.
  void Terminate() { terminated_.store(true); }

 protected:
  virtual void Execute() = 0;
  bool Terminated() const { return terminated_.load(); }
  // Runs fn on the UI thread and returns once it has run.
  static void Synchronize(std::function<void()> fn);

 private:
  static void Body(Thread* self);
  std::thread thread_;
  bool free_on_terminate_ = false;
  std::atomic<bool> finished_{false};
  std::atomic<bool> terminated_{false};
};

}  // namespace nimbrel::fw
