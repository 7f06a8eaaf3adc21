#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "framework_fixture.h"

namespace nimbrel::fw::testing {
namespace {

using ThreadTest = FrameworkTest;

// Hands each step to the UI thread and optionally throws at the end.
class Worker : public Thread {
 public:
  Worker(int steps, bool fail, std::vector<int>& seen, std::atomic<bool>* destroyed = nullptr)
      : steps_(steps), fail_(fail), seen_(seen), destroyed_(destroyed) {}
  ~Worker() override {
    if (destroyed_ != nullptr) destroyed_->store(true);
  }
  std::thread::id worker_id;

 protected:
  void Execute() override {
    worker_id = std::this_thread::get_id();
    for (int i = 1; i <= steps_; ++i) Synchronize([this, i] { seen_.push_back(i); });
    if (fail_) throw std::runtime_error("out of memory");
  }

 private:
  int steps_;
  bool fail_;
  std::vector<int>& seen_;  // written on the UI thread only
  std::atomic<bool>* destroyed_;
};

TEST_F(ThreadTest, CompletionRunsOnTheUiThreadAfterEveryStepByAnyPath) {
  for (bool fail : {false, true}) {
    std::vector<int> seen;
    Worker worker(50, fail, seen);
    std::thread::id completion_thread;
    size_t steps_at_completion = 0;
    worker.OnTerminate = [&](Thread&) {
      completion_thread = std::this_thread::get_id();
      steps_at_completion = seen.size();
    };
    ASSERT_TRUE(worker.Start());
    ASSERT_TRUE(backend.PumpUntil([&] { return worker.Finished(); })) << "fail=" << fail;
    EXPECT_EQ(completion_thread, std::this_thread::get_id());
    EXPECT_NE(worker.worker_id, std::this_thread::get_id());
    EXPECT_EQ(steps_at_completion, 50u);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], i + 1);
  }
}

TEST_F(ThreadTest, FreeOnTerminateDeletesAfterTheCompletionHandler) {
  std::vector<int> seen;
  std::atomic<bool> destroyed{false};
  bool destroyed_during_handler = true;
  auto* worker = new Worker(3, true, seen, &destroyed);
  worker->SetFreeOnTerminate(true);
  worker->OnTerminate = [&](Thread&) { destroyed_during_handler = destroyed.load(); };
  ASSERT_TRUE(worker->Start());
  ASSERT_TRUE(backend.PumpUntil([&] { return destroyed.load(); }));
  EXPECT_FALSE(destroyed_during_handler);
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
}  // namespace nimbrel::fw::testing
