// The main window's whole monitor update and one language switch over the five real
// windows, headless on the simulated platform.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/main_form.h"
#include "app/start_program.h"
#include "framework/application.h"
#include "framework/headless/headless_backend.h"
#include "platform/sim/sim_platform.h"
#include "state/program_state.h"

namespace {

using namespace nimbrel;

struct Program {
  Program() : sim(platform::InstallSimPlatform()), backend(fw::InstallHeadlessBackend()) {
    app = std::make_unique<fw::Application>();
    main = &app::StartProgram(*app, state, {}).MainForm;
    sim.clipboard.SetFormat(1, 4096);
  }
  platform::SimPlatform& sim;
  fw::HeadlessBackend& backend;
  state::ProgramState state;
  std::unique_ptr<fw::Application> app;
  app::TMainForm* main = nullptr;
};

// Sample, shift histories, redraw the graph, and copy every figure into the controls
// and the tray icon, including the "MSG1" lookup in the language file.
void BM_UpdateIndicators(benchmark::State& state) {
  Program p;
  uint32_t load = 0;
  for (auto _ : state) {
    p.sim.clock.Advance(500);
    p.sim.memory.SetStatus({load++ % 101, 512ull << 20, 200ull << 20, 1024ull << 20, 700ull << 20});
    p.main->UpdateIndicators();
  }
  benchmark::DoNotOptimize(p.main->RAMFree.Caption());
}
BENCHMARK(BM_UpdateIndicators);

// One ApplyLanguage over MainForm, OWind, PWind, Form1 and Form2 from the English file.
void BM_ApplyLanguageFiveWindows(benchmark::State& state) {
  Program p;
  for (auto _ : state) p.main->Lng1.ApplyLanguage();
  benchmark::DoNotOptimize(p.main->oOption1.Caption());
}
BENCHMARK(BM_ApplyLanguageFiveWindows);

// Building the main window, its drawn skin included (a start-up cost).
void BM_CreateProgram(benchmark::State& state) {
  for (auto _ : state) {
    Program p;
    benchmark::DoNotOptimize(p.main);
  }
}
BENCHMARK(BM_CreateProgram)->Unit(benchmark::kMillisecond);

}  // namespace
