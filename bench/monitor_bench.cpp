// Hot paths of the monitor on the simulated platform.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "monitor/graph.h"
#include "monitor/indicators.h"
#include "monitor/sampler.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::monitor {
namespace {

void BM_FormatByteSizeWhole(benchmark::State& state) {
  int64_t value = 536870912;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatByteSize(value, true, '.'));
    value ^= 1;
  }
}
BENCHMARK(BM_FormatByteSizeWhole);

void BM_FormatByteSizeDecimals(benchmark::State& state) {
  int64_t value = 5000;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatByteSize(value, false, ','));
    value ^= 1;
  }
}
BENCHMARK(BM_FormatByteSizeDecimals);

// What one tick asks of the sampler: counters, load, and a clipboard of three formats.
void BM_SamplerPass(benchmark::State& state) {
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  sim.clipboard.SetFormat(1, 100);
  sim.clipboard.SetFormat(13, 200);
  sim.clipboard.SetFormat(2, 0, platform::ClipData::OtherHandle);
  CpuCounters previous;
  sim.cpu.Read(previous);
  for (auto _ : state) {
    sim.clock.Advance(500);
    CpuCounters current;
    double load = 0;
    int64_t size = 0;
    benchmark::DoNotOptimize(sim.cpu.Read(current));
    benchmark::DoNotOptimize(ComputeCpuLoad(previous, current, load));
    benchmark::DoNotOptimize(MeasureClipboard(sim.clipboard, size));
    previous = current;
  }
}
BENCHMARK(BM_SamplerPass);

// Arg 0: a typical picture, memory nearly flat and the CPU moving a few rows a sample.
// Arg 1: the worst case, the CPU jumping across the whole height every sample.
void BM_GraphRedraw(benchmark::State& state) {
  Histories h;
  for (int i = 0; i < kHistoryLength; ++i) {
    h.RamHistory[i] = 30 + (i / 40) % 2;
    h.PageFileHistory[i] = 45;
    h.CpuHistory[i] = state.range(0) == 0 ? 60 - (i * 7) % 5 : (i % 2 ? 1 : 68);
  }
  fw::Bitmap scope(kGraphWidth, kGraphHeight);
  for (auto _ : state) {
    DrawGraph(scope, h);
    benchmark::DoNotOptimize(scope.Pixels().data());
  }
}
BENCHMARK(BM_GraphRedraw)->Arg(0)->Arg(1);

// A whole tick. The simulated platform's own cost (locks, the sim's bookkeeping) is
// measured alongside in BM_SamplerPass.
void BM_Tick(benchmark::State& state) {
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  sim.clipboard.SetFormat(1, 100);
  sim.clipboard.SetFormat(13, 200);
  MonitorState monitor_state;
  IndicatorsModel model(sim.platform(), monitor_state);
  model.Start(sim.memory.status());
  fw::Bitmap scope(kGraphWidth, kGraphHeight);
  sim.cpu.SetIdleFraction(0.7);
  for (auto _ : state) {
    sim.clock.Advance(500);
    benchmark::DoNotOptimize(model.Tick("Physical memory:", scope));
  }
}
BENCHMARK(BM_Tick);

}  // namespace
}  // namespace nimbrel::monitor
