/*
 * Runs Worker threads under the headless backend to check Thread's completion rules. Execute runs
 * on its own thread and hands each step to the UI thread with Synchronize; the test thread plays
 * the UI thread, running queued work through PumpUntil until its predicate holds. OnTerminate must
 * run on that thread after every step, a FreeOnTerminate thread deletes itself only after that
 * handler, and an exception escaping Execute is logged through SimDebugOutput or, in a debug
 * build, ends the process.
 */
#include <atomic>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework_fixture.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::fw::testing {
namespace {

using ThreadTest = FrameworkTest;

// How a worker's body ends: it returns, runs out of memory, or lets a bug escape.
enum class Ending { Returns, OutOfMemory, Bug };

// Hands each step to the UI thread and optionally throws at the end.
class Worker : public Thread {
 public:
  // destroyed, when given, is set by the destructor, so a test can tell when a self-deleting
  // thread is gone.
  Worker(int steps, Ending ending, std::vector<int>& seen, std::atomic<bool>* destroyed = nullptr)
      : steps_(steps), ending_(ending), seen_(seen), destroyed_(destroyed) {}
  ~Worker() override {
    if (destroyed_ != nullptr) destroyed_->store(true);
  }
  std::thread::id worker_id;

 protected:
  void Execute() override {
    // Written on the worker thread; the test reads it only after Finished() is true.
    worker_id = std::this_thread::get_id();
    // Each step appends i on the UI thread, so seen holds 1 to steps in order once all have run.
    for (int i = 1; i <= steps_; ++i) Synchronize([this, i] { seen_.push_back(i); });
    // bad_alloc is the out-of-memory ending and out_of_range the bug ending; the tests expect each
    // to be handled differently.
    if (ending_ == Ending::OutOfMemory) throw std::bad_alloc();
    if (ending_ == Ending::Bug) throw std::out_of_range("index 9 past the end");
  }

 private:
  int steps_;
  Ending ending_;
  std::vector<int>& seen_;  // written on the UI thread only
  std::atomic<bool>* destroyed_;
};

TEST_F(ThreadTest, CompletionRunsOnTheUiThreadAfterEveryStepByAnyPath) {
  // A normal return and bad_alloc must reach the same completion; only bad_alloc writes a log
  // line.
  for (Ending ending : {Ending::Returns, Ending::OutOfMemory}) {
    const bool fail = ending != Ending::Returns;
    // Read and dropped, so the count at the end of the pass sees only this pass's output.
    platform::SimDebugOutput();
    std::vector<int> seen;
    Worker worker(50, ending, seen);
    std::thread::id completion_thread;
    size_t steps_at_completion = 0;
    worker.OnTerminate = [&](Thread&) {
      completion_thread = std::this_thread::get_id();
      steps_at_completion = seen.size();
    };
    worker.Start();
    ASSERT_TRUE(backend.PumpUntil([&] { return worker.Finished(); })) << "fail=" << fail;
    EXPECT_EQ(completion_thread, std::this_thread::get_id());
    EXPECT_NE(worker.worker_id, std::this_thread::get_id());
    // All 50 Synchronize steps had run when OnTerminate began.
    EXPECT_EQ(steps_at_completion, 50u);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], i + 1);
    EXPECT_EQ(platform::SimDebugOutput().size(), fail ? 1u : 0u) << "running out of memory is logged";
  }
}

TEST_F(ThreadTest, FreeOnTerminateDeletesAfterTheCompletionHandler) {
  std::vector<int> seen;
  std::atomic<bool> destroyed{false};
  bool destroyed_during_handler = true;
  // Never deleted by the test: with FreeOnTerminate the thread deletes itself, which the destroyed
  // flag reports.
  auto* worker = new Worker(3, Ending::OutOfMemory, seen, &destroyed);
  worker->SetFreeOnTerminate(true);
  worker->OnTerminate = [&](Thread&) { destroyed_during_handler = destroyed.load(); };
  worker->Start();
  ASSERT_TRUE(backend.PumpUntil([&] { return destroyed.load(); }));
  // The handler saw destroyed still false, so the deletion came after OnTerminate returned.
  EXPECT_FALSE(destroyed_during_handler);
  EXPECT_EQ(seen.size(), 3u);
}

// A bug that escapes a thread body must not vanish.
#ifdef NDEBUG
TEST_F(ThreadTest, AProgrammingErrorIsLoggedInAReleaseBuildAndTheCompletionStillRuns) {
  // Drops earlier output so lines below holds only this run's.
  platform::SimDebugOutput();
  std::vector<int> seen;
  Worker worker(2, Ending::Bug, seen);
  bool completed = false;
  worker.OnTerminate = [&](Thread&) { completed = true; };
  worker.Start();
  ASSERT_TRUE(backend.PumpUntil([&] { return worker.Finished(); }));
  EXPECT_TRUE(completed);
  const std::vector<std::string> lines = platform::SimDebugOutput();
  ASSERT_EQ(lines.size(), 1u);
  // The line carries the exception's what() after "programming error: ".
  EXPECT_NE(lines[0].find("programming error: index 9 past the end"), std::string::npos) << lines[0];
}
#else
TEST(ThreadDeathTest, AProgrammingErrorEndsADebugBuild) {
  // The threadsafe style re-executes the test binary for the death test, as a thread is started;
  // the statement therefore builds its own backend and Application inside the process that is
  // expected to die.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        HeadlessBackend& backend = InstallHeadlessBackend();
        Application app;
        std::vector<int> seen;
        Worker worker(2, Ending::Bug, seen);
        worker.Start();
        backend.PumpUntil([&] { return worker.Finished(); });
      },
      "programming error: index 9 past the end");
}
#endif

}  // namespace
}  // namespace nimbrel::fw::testing
