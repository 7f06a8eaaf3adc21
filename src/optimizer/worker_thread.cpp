#include "optimizer/worker_thread.h"

#include "framework/track_bar.h"

namespace nimbrel::optimizer {

TDefragment::TDefragment(fw::ProgressBar& progress, int32_t block_count, const EngineOptions& options,
                         std::function<void(fw::Thread&)> on_terminate)
    : BlockCount(block_count), Progress(&progress), options_(options) {
  SetFreeOnTerminate(true);
  OnTerminate = std::move(on_terminate);
  WorkerAlive = true;
  Start();
}

void TDefragment::Execute() {
  fw::ProgressBar* bar = Progress;
  optimizer::Execute(BlockCount, options_, Aborted, [bar](int position) {
    Synchronize([bar, position] { bar->SetPosition(position == kBarToMaximum ? bar->Max() : position); });
  });
}

}  // namespace nimbrel::optimizer
