#pragma once
// The optimization worker: one run of the engine on its own thread, moving the
// progress bar through synchronous hand-overs to the UI thread.
#include <atomic>
#include <cstdint>
#include <functional>

#include "framework/thread.h"
#include "optimizer/engine.h"
#include "state/program_state.h"

namespace nimbrel::fw {
class ProgressBar;
}

namespace nimbrel::optimizer {

class TDefragment : public fw::Thread {
 public:
  // Sets `flags.WorkerAlive` and starts a worker for `block_count` blocks with `on_terminate`
  // attached; the object deletes itself after it. Null, with WorkerAlive cleared again,
  // when the system gives no thread.
  static TDefragment* Launch(fw::ProgressBar& progress, int32_t block_count, const EngineOptions& options,
                             state::RunFlags& flags, std::function<void(fw::Thread&)> on_terminate);

  // UI thread: the run stops once the block in progress is done.
  void Abort() { Aborted.store(true); }

 protected:
  void Execute() override;

 private:
  TDefragment(fw::ProgressBar& progress, int32_t block_count, const EngineOptions& options,
              state::RunFlags& flags);

  std::atomic<bool> Aborted{false};
  int32_t BlockCount;
  fw::ProgressBar* Progress;  // not owned; moved only on the UI thread
  const EngineOptions& options_;
  state::RunFlags& flags_;
};

}  // namespace nimbrel::optimizer
