// Engine throughput (claim, zero-fill, release, no pacing) against a plain
// allocate-fill-free loop over the same heap-backed simulated allocator.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "optimizer/engine.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::optimizer {
namespace {

constexpr int32_t kBlocks = 64;

// Every block fresh from the system, as VirtualAlloc gives it: glibc would otherwise
// raise its mmap threshold after the first free and hand back warm heap pages, which
// makes figures depend on which benchmark ran first.
void FreshPagesPerBlock() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void SetMegabytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlocks *
                          static_cast<int64_t>(kBlockSize));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kBlocks, benchmark::Counter::kIsRate);
}

void BM_EngineRun(benchmark::State& state) {
  FreshPagesPerBlock();
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  EngineOptions options;
  options.CleanClipboard = false;
  const std::atomic<bool> aborted{false};
  int last_bar = 0;
  const BarHandOver bar = [&](int position) { last_bar = position; };
  std::atomic<bool> running{false};
  for (auto _ : state) {
    running = false;
    int32_t count = kBlocks;
    Execute(count, options, running, aborted, bar);
    benchmark::DoNotOptimize(last_bar);
  }
  if (sim.memory.LiveBlocks() != 0) state.SkipWithError("blocks left claimed");
  SetMegabytes(state);
}
BENCHMARK(BM_EngineRun)->Unit(benchmark::kMillisecond);

void BM_PlainAllocFillFree(benchmark::State& state) {
  FreshPagesPerBlock();
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) {
    for (void*& block : blocks) {
      block = sim.memory.VirtualAlloc(kBlockSize);
      std::memset(block, 0, kBlockSize);
      benchmark::DoNotOptimize(block);
    }
    benchmark::ClobberMemory();
    for (void* block : blocks) sim.memory.VirtualFree(block);
  }
  SetMegabytes(state);
}
BENCHMARK(BM_PlainAllocFillFree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbrel::optimizer
