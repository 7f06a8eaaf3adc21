#pragma once
// Run control with both windows on the headless backend and the simulated platform. The
// main window's side is plain data: the inputs run control reads, and the last view and
// trigger states it handed back.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/application.h"
#include "framework/form.h"
#include "framework/headless/headless_backend.h"
#include "optimizer/engine.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"
#include "optimizer_test_support.h"
#include "state/program_state.h"

namespace nimbrel::optimizer::test {

inline constexpr uint64_t kTotal512 = 536870912;

inline std::string EnglishMessage(std::string_view key) {
  static const std::map<std::string, std::string, std::less<>> texts{
      {"MSG3", "Memory optimization completed!"}, {"MSG4", "Memory optimization in progress ..."}};
  auto it = texts.find(key);
  return it == texts.end() ? std::string() : it->second;
}

class RunFixture : public ::testing::Test {
 protected:
  RunFixture()
      : backend(fw::InstallHeadlessBackend()),
        app(std::make_unique<fw::Application>()),
        // The application's first form is its main one, whose close would end it.
        main(app->CreateForm<fw::Form>(fw::FormDesign{.name = "MainForm", .caption = "Nimbrel"})),
        owind(app->CreateForm<TOWind>()),
        pwind(app->CreateForm<TPWind>(owind)),
        run(pwind, owind, options, program, EnglishMessage) {
    run.TotalPhys = kTotal512;
    inputs.ShowProgress = true;
    inputs.CustomAmount = kMemoryBarMin;
    options.CleanClipboard = false;
    world.locale().SetLongTimeFormat("H:mm:ss");
    run.ReadInputs = [this] { return inputs; };
    run.OnViewChanged = [this](const RunView& v) { view = v; };
    run.RearmScheduler = [this] { ++rearms; };
  }
  ~RunFixture() override {
    // A test that failed half-way must not leave a worker behind.
    backend.PumpUntil([this] { return !program.run.WorkerAlive; });
  }

  // Hands bar positions and the completion step over until the worker is gone.
  void FinishRun() {
    ASSERT_TRUE(backend.PumpUntil([this] { return !program.run.WorkerAlive; })) << "worker did not end";
  }
  // Lets the progress window slide into place (29 steps of 10 ms, then the arrival tick).
  void SlideIn() { backend.Advance(300); }

  bool StartControlsEnabled() const { return view.StartControlsEnabled; }
  bool StartControlsDisabled() const { return !view.StartControlsEnabled && !view.EmptyEnabled; }

  SimWorld world;
  fw::HeadlessBackend& backend;
  std::unique_ptr<fw::Application> app;
  fw::Form& main;
  TOWind& owind;
  TPWind& pwind;
  EngineOptions options;
  state::ProgramState program;  // fresh for each test
  RunControl run;
  RunInputs inputs;
  RunView view;    // as the main window shows it: all enabled at start
  int rearms = 0;  // completion steps that switched the scheduler's timers back on
};

}  // namespace nimbrel::optimizer::test
