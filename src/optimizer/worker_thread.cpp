/*
 * Runs one optimization on a worker thread. Launch creates and starts it, and the object frees
 * itself after its terminate handler. Execute passes each progress report to the UI thread through
 * Synchronize, so the bar is only moved there.
 */
#include "optimizer/worker_thread.h"

#include <memory>

#include "framework/track_bar.h"

namespace nimbrel::optimizer {

TDefragment::TDefragment(fw::ProgressBar& progress, int32_t block_count, const EngineOptions& options,
                         state::RunFlags& flags)
    : BlockCount(block_count), Progress(&progress), options_(options), flags_(flags) {}

TDefragment* TDefragment::Launch(fw::ProgressBar& progress, int32_t block_count, const EngineOptions& options,
                                 state::RunFlags& flags, std::function<void(fw::Thread&)> on_terminate) {
  std::unique_ptr<TDefragment> worker(new TDefragment(progress, block_count, options, flags));
  worker->SetFreeOnTerminate(true);
  worker->OnTerminate = std::move(on_terminate);
  flags.WorkerAlive = true;
  // WorkerAlive is set before Start so the flag is already up when the thread runs; on failure the
  // unique_ptr deletes the unstarted worker.
  if (!worker->Start()) {
    flags.WorkerAlive = false;
    return nullptr;
  }
  return worker.release();  // from here on it deletes itself after OnTerminate
}

void TDefragment::Execute() {
  fw::ProgressBar* bar = Progress;
  optimizer::Execute(BlockCount, options_, flags_.OptimizationRunning, Aborted, [bar](int position) {
    // kBarToMaximum becomes the bar's maximum, read on the UI thread.
    Synchronize([bar, position] { bar->SetPosition(position == kBarToMaximum ? bar->Max() : position); });
  });
}

}  // namespace nimbrel::optimizer
