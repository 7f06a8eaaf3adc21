#pragma once
// The optimization run itself, independent of any window: claim N one-megabyte blocks,
// zero-fill each, release them all, reporting bar positions through a synchronous
// hand-over. TDefragment runs it on its own thread.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace nimbrel::optimizer {

inline constexpr size_t kBlockSize = 0x100000;  // 1,048,576 bytes
inline constexpr int32_t kMaxBlocks = 1024;
inline constexpr int kBarMax = 100;       // IProgress runs 0..100
inline constexpr int kBarToMaximum = -1;  // hand-over value: move the bar to its maximum
inline constexpr uint32_t kClaimPauseMs = 9;
inline constexpr uint32_t kReleasePauseMs = 2;

// The option states the worker reads while it runs. The check boxes are UI-thread
// objects, so the main window mirrors them here from its click handlers.
struct EngineOptions {
  std::atomic<bool> CleanClipboard{true};      // option3
  std::atomic<bool> SmartOptimization{false};  // option4_2_1
  std::atomic<bool> CheckCpuUsage{false};      // option4_2
};

// Called on the worker thread with a position 0..100 or kBarToMaximum; returns only
// once the UI thread has applied it.
using BarHandOver = std::function<void(int position)>;

// n * 100 / d rounded to nearest, halves to even; d > 0.
int BarPercent(int64_t n, int64_t d);

// One run. Lowers block_count to kMaxBlocks when larger. Sets `running` (the program state's
// OptimizationRunning, which the completion step clears); returns at once, touching nothing,
// when it was already set. No block stays claimed on any path.
void Execute(int32_t& block_count, const EngineOptions& options, std::atomic<bool>& running,
             const std::atomic<bool>& aborted, const BarHandOver& bar);

// Writes zeros over a whole block as one string of 32-bit stores.
void ZeroFillBlock(void* block);

}  // namespace nimbrel::optimizer
