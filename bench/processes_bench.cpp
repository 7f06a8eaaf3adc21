// The process manager's fill on the simulated platform: about 50 running programs, each with
// a path, version texts, a working set and an icon.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/framework.h"
#include "framework/headless/headless_backend.h"
#include "platform/sim/sim_platform.h"
#include "processes/process_manager_form.h"

namespace nimbrel::processes {
namespace {

// Arg: the number of programs besides the idle process.
void BM_ProcessManagerFill(benchmark::State& state) {
  // The simulated platform and headless backend are installed before the Application and forms
  // below are created.
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  fw::InstallHeadlessBackend();
  sim.processes.SetVersion({2, 6, 1});
  // Process 0 has an empty path and is not counted in the Arg, so with Arg 50 the list holds 51
  // processes.
  sim.processes.Add(0, "[System Process]", "");
  const auto programs = static_cast<int>(state.range(0));
  for (int i = 0; i < programs; ++i) {
    const std::string name = "program" + std::to_string(i) + ".exe";
    // Programs spread over seven vendor folders by i % 7, e.g. program9.exe lies under "Vendor 2".
    const std::string path = "C:\\Program Files\\Vendor " + std::to_string(i % 7) + "\\" + name;
    sim.files.AddFile(path, "MZ");
    // Ids run 100, 104, 108, …; working sets grow by 1 MiB each, e.g. i = 2 gives 3 MiB.
    sim.processes.Add(static_cast<uint32_t>(100 + 4 * i), name, path, (static_cast<uint64_t>(i) + 1) << 20);
    // Product numbers count down as i rises: with 50 programs, program0 gets "Product 50".
    sim.processes.SetVersionInfo(path, {{"ProductName", "Product " + std::to_string(programs - i)},
                                        {"CompanyName", "Vendor"},
                                        {"FileDescription", "A program"}});
  }
  {
    state::SortState sort;
    fw::Application app;
    app.CreateForm<fw::Form>(fw::FormDesign{.name = "MainForm"});
    TForm1& form = app.CreateForm<TForm1>(sort);
    for (auto _ : state) {
      // Each iteration runs the Refresh click, which refills ListView1 from the simulated process
      // list.
      form.BitBtn2Click(form.BitBtn2);
      benchmark::DoNotOptimize(form.ListView1.ItemCount());
    }
    state.counters["rows"] = form.ListView1.ItemCount();
    // With kIsRate and kInvert this reports time per program: total time divided by iterations
    // times programs.
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * programs,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
}
BENCHMARK(BM_ProcessManagerFill)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nimbrel::processes
