#pragma once
// Run control with both windows on the headless backend and the simulated platform,
// and a stand-in main window holding the controls run control locks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "framework/application.h"
#include "framework/buttons.h"
#include "framework/form.h"
#include "framework/headless/headless_backend.h"
#include "framework/menu.h"
#include "framework/timer.h"
#include "framework/track_bar.h"
#include "monitor/monitor_state.h"
#include "optimizer/engine.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"
#include "optimizer_test_support.h"

namespace nimbrel::optimizer::test {

inline constexpr uint64_t kTotal512 = 536870912;

class MainStub : public fw::Form {
 public:
  MainStub()
      : fw::Form(fw::FormDesign{
            .name = "MainForm", .caption = "Nimbrel", .client_width = 400, .client_height = 300}) {}
  fw::Button _VStart{*this, {"_VStart", {0, 0, 60, 20}, "Optimize"}};
  fw::Button _FStart{*this, {"_FStart", {0, 20, 60, 20}, "Optimize"}};
  fw::Button _MStart{*this, {"_MStart", {0, 40, 60, 20}, "Optimize"}};
  fw::Button FStart{*this, {"FStart", {0, 60, 60, 20}, "Optimize"}};
  fw::Button CStart{*this, {"CStart", {0, 80, 60, 20}, "Optimize"}};
  fw::BitBtn BitBtn1{*this, {"BitBtn1", {0, 100, 60, 20}, "Empty"}};
  fw::BitBtn BitBtn2{*this, {"BitBtn2", {0, 120, 60, 20}, "Optimize now!"}};
  fw::TrackBar MemoryBar{*this, {"MemoryBar", {0, 140, 200, 20}}};
  fw::Label M2Optimize{*this, {"M2Optimize", {0, 160, 60, 13}}};
  fw::Label CliUsed{*this, {"CliUsed", {0, 180, 60, 13}}};
  fw::PopupMenu TrayMenu{this, "PopupMenu1"};
  fw::MenuItem Fulloptimize1{TrayMenu, "Fulloptimize1", "Full optimization"};
  fw::CheckBox CheckBox3{*this, {"CheckBox3", {0, 200, 60, 17}, "Show optimization progress window"}};
  fw::CheckBox CheckBox4{*this, {"CheckBox4", {0, 220, 60, 17}, "Show optimization report"}};

  RunControls Controls() {
    return RunControls{&_VStart,   &_FStart,    &_MStart, &FStart,        &CStart,    &BitBtn1,  &BitBtn2,
                       &MemoryBar, &M2Optimize, &CliUsed, &Fulloptimize1, &CheckBox3, &CheckBox4};
  }
  bool StartControlsEnabled() const {
    return _VStart.Enabled() && _FStart.Enabled() && _MStart.Enabled() && FStart.Enabled() &&
           CStart.Enabled() && BitBtn2.Enabled() && MemoryBar.Enabled() && Fulloptimize1.Enabled();
  }
  bool StartControlsDisabled() const {
    return !_VStart.Enabled() && !_FStart.Enabled() && !_MStart.Enabled() && !FStart.Enabled() &&
           !CStart.Enabled() && !BitBtn1.Enabled() && !BitBtn2.Enabled() && !MemoryBar.Enabled() &&
           !Fulloptimize1.Enabled();
  }
};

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
        main(app->CreateForm<MainStub>()),
        owind(app->CreateForm<TOWind>()),
        pwind(app->CreateForm<TPWind>(owind)),
        run(main.Controls(), pwind, owind, options, EnglishMessage) {
    OptimizationRunning = false;
    WorkerAlive = false;
    monitor::State().ClipboardEmpty = false;
    main.MemoryBar.SetMax(static_cast<int>(kTotal512));
    main.MemoryBar.SetMin(10485760);
    run.TotalPhys = kTotal512;
    main.CheckBox3.SetChecked(true);
    options.CleanClipboard = false;
    world.locale().SetLongTimeFormat("H:mm:ss");
    // Wired as the main window wires them: the tray items go through these buttons.
    main._VStart.OnClick = [this](fw::Component&) { run._VStartClick(); };
    main._FStart.OnClick = [this](fw::Component&) { run._FStartClick(); };
    main._MStart.OnClick = [this](fw::Component&) { run._MStartClick(); };
    main.FStart.OnClick = [this](fw::Component&) { run.FStartClick(); };
    main.CStart.OnClick = [this](fw::Component&) { run.CStartClick(); };
    main.BitBtn2.OnClick = [this](fw::Component&) { run.BitBtn2Click(); };
    run.RearmScheduler = [this] { ++rearms; };
  }
  ~RunFixture() override {
    // A test that failed half-way must not leave a worker behind.
    backend.PumpUntil([] { return !WorkerAlive; });
    OptimizationRunning = false;
  }

  // Hands bar positions and the completion step over until the worker is gone.
  void FinishRun() {
    ASSERT_TRUE(backend.PumpUntil([] { return !WorkerAlive; })) << "worker did not end";
  }
  // Lets the progress window slide into place (29 steps of 10 ms, then the arrival tick).
  void SlideIn() { backend.Advance(300); }

  SimWorld world;
  fw::HeadlessBackend& backend;
  std::unique_ptr<fw::Application> app;
  MainStub& main;
  TOWind& owind;
  TPWind& pwind;
  EngineOptions options;
  RunControl run;
  int rearms = 0;  // completion steps that switched the scheduler's timers back on
};

}  // namespace nimbrel::optimizer::test
