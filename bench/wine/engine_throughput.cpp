// nimbrel_engine_bench.exe: the optimization engine's throughput on the real Windows API
// (or Wine's), without pacing, against a plain allocate-fill-free loop in the same run.
// Each figure is the median of several runs, engine and plain loop taking turns, timed with
// QueryPerformanceCounter; MB/s counts megabytes claimed, zero-filled and released.
//
//   nimbrel_engine_bench.exe [runs] [blocks...]      (default: 7 runs of 256 and 1024 blocks)
//
// Output lines: "<figure>\t<value>", e.g. "engine-1024-mb-per-s\t1234.5".
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "optimizer/engine.h"
#include "platform/system_platform.h"
#include "timing.h"

namespace {

using nimbrel::bench::Median;
using nimbrel::bench::Seconds;

using nimbrel::optimizer::kBlockSize;

// One engine run as the worker does it, the bar hand-over reduced to a store.
double EngineRun(int32_t blocks) {
  nimbrel::optimizer::EngineOptions options;
  options.CleanClipboard = false;
  options.SmartOptimization = false;
  options.CheckCpuUsage = false;
  const std::atomic<bool> aborted{false};
  volatile int last_bar = 0;
  const nimbrel::optimizer::BarHandOver bar = [&last_bar](int position) { last_bar = position; };
  std::atomic<bool> running{false};
  int32_t count = blocks;
  const double t0 = Seconds();
  nimbrel::optimizer::Execute(count, options, running, aborted, bar);
  return Seconds() - t0;
}

// The same work written plainly: claim every block and fill it, then free them all.
double PlainRun(int32_t blocks, DWORD protect) {
  std::vector<void*> table(static_cast<size_t>(blocks));
  const double t0 = Seconds();
  for (void*& block : table) {
    block = VirtualAlloc(nullptr, kBlockSize, MEM_COMMIT, protect);
    if (block == nullptr) {
      std::fprintf(stderr, "VirtualAlloc failed\n");
      std::exit(1);
    }
    std::memset(block, 0, kBlockSize);
  }
  for (void* block : table) VirtualFree(block, 0, MEM_RELEASE);
  return Seconds() - t0;
}

void Figure(const char* what, int32_t blocks, const std::vector<double>& seconds) {
  const double median = Median(seconds);
  std::printf("%s-%ld-ms\t%.1f\n", what, static_cast<long>(blocks), median * 1000);
  std::printf("%s-%ld-mb-per-s\t%.0f\n", what, static_cast<long>(blocks), blocks / median);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<int32_t> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {256, 1024};
  nimbrel::platform::InstallSystemPlatform();

  std::printf("runs\t%d\n", runs);
  for (int32_t blocks : counts) {
    EngineRun(blocks);  // first touches of the address space, not measured
    std::vector<double> engine, plain, plain_cached;
    for (int r = 0; r < runs; ++r) {
      engine.push_back(EngineRun(blocks));
      plain.push_back(PlainRun(blocks, PAGE_READWRITE | PAGE_NOCACHE));
      plain_cached.push_back(PlainRun(blocks, PAGE_READWRITE));
    }
    Figure("engine", blocks, engine);
    Figure("plain", blocks, plain);
    Figure("plain-cached", blocks, plain_cached);
    std::printf("engine-vs-plain-%ld-percent\t%.1f\n", static_cast<long>(blocks),
                100.0 * Median(plain) / Median(engine));
  }
  std::fflush(stdout);
  return 0;
}
