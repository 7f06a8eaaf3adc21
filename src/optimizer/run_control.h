#pragma once
// Run control: turns a request into a run of the worker, brackets it with memory
// figures and times for the report, locks the start controls while it runs, and ends
// every run with OptimizationFinished. UI thread only.
//
// It holds no control of the main window: it reads what it needs of them as RunInputs
// and hands back a RunView, which the window copies into its controls.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/thread.h"
#include "language/messages.h"
#include "optimizer/engine.h"
#include "optimizer/levels.h"
#include "optimizer/report_window.h"
#include "platform/system_info.h"
#include "state/program_state.h"

namespace nimbrel::optimizer {

class TDefragment;
class TPWind;

// The main window's states that run control reads, at the moment it needs them.
struct RunInputs {
  bool ShowProgress = true;  // `CheckBox3`, "Show optimization progress window"
  bool ShowReport = false;   // `CheckBox4`, "Show optimization report"
  int64_t CustomAmount = 0;  // `MemoryBar`'s position
};

// What the main window shows of run control.
struct RunView {
  // `FStart`, `CStart`, `_VStart`, `_FStart`, `_MStart`, `BitBtn2` ("Optimize now!"),
  // `MemoryBar` and the tray item `Fulloptimize1`; locked from a request to its completion.
  bool StartControlsEnabled = true;
  bool EmptyEnabled = true;  // `BitBtn1`, "Empty"
};

class RunControl {
 public:
  // Wires itself into both windows. `options` is the worker's view of option3,
  // option4_2_1 and option4_2, kept current by the main window; `program` holds the run
  // flags and the clipboard figure it shares with the worker and the monitor.
  RunControl(TPWind& progress, TOWind& report, const EngineOptions& options, state::ProgramState& program,
             language::MessageReader read_message);
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // What the main window plugs in; each may stay empty (defaults, nothing shown).
  std::function<RunInputs()> ReadInputs;
  std::function<void(const RunView&)> OnViewChanged;

  // The level "Optimize now!" runs (setting "Optimization type").
  int32_t OptimizationType = kDefaultOptimizationType;
  // Total physical memory as sampled when the main window was created.
  uint64_t TotalPhys = 0;
  // Step 2 of the completion step: the scheduler switches its low-memory and interval
  // timers back on as their boxes say (each trigger switched its own off when it fired).
  std::function<void()> RearmScheduler;

  const RunView& View() const { return view_; }
  // The report window's figures of the latest run, as they stand.
  const ReportView& Report() const { return report_view_; }

  // Bytes the level asks for; -1 for an unknown level.
  int64_t LevelAmount(int32_t type) const;

  // "Optimize now!": the stored level; nothing for a level outside 0 to 4.
  void OptimizeNow();
  // A level's own start button, whatever the stored level is.
  void StartLevel(int32_t type) { StartOptimization(LevelAmount(type)); }
  // Begins a run unless one is in progress or a request already waits for its window.
  void StartOptimization(int64_t amount);
  void StartWorker(int32_t megabytes);
  void OptimizationFinished(fw::Thread& sender);
  // "Empty": empties the clipboard and greys the button; returns the text for `CliUsed`.
  std::string EmptyClipboard();

  // Runs accepted so far; a request that gets a run raises it by one.
  uint32_t RunsStarted() const { return runs_started_; }
  // The latest run: still waiting or working; stopped by its abort button.
  bool RunGoing() const { return request_pending_ || flags_.WorkerAlive; }
  bool LastRunAborted() const { return last_aborted_; }

  bool ProgressWindowReady() const { return progress_window_ready_; }
  // A request accepted and waiting for the progress window; no worker yet.
  bool RequestPending() const { return request_pending_; }
  // Set by the progress window when it is in place; starts a waiting request's worker.
  void SetProgressWindowReady();

  // Program end: aborts a running worker and handles messages until it has released its
  // memory and ended (or `timeout_ms` passed); cancels a waiting request. Shows nothing.
  // False when a worker is still alive, so its objects must outlive it.
  bool EndRun(uint32_t timeout_ms);

 private:
  RunInputs Inputs() const { return ReadInputs ? ReadInputs() : RunInputs{}; }
  void SetView(bool start_controls, bool empty);
  // The abort button: stops the worker, or withdraws a request still waiting for the
  // window. True when there was no run to abort.
  bool AbortRun();
  // A request that ends before its worker: controls back, the window gone, no report.
  void WithdrawRequest();

  TPWind& progress_;
  TOWind& report_;
  const EngineOptions& options_;
  state::RunFlags& flags_;
  state::MonitorState& monitor_;
  language::MessageReader read_message_;
  RunView view_;
  ReportView report_view_;
  TDefragment* worker_ = nullptr;  // valid while flags_.WorkerAlive
  bool progress_window_ready_ = false;
  bool request_pending_ = false;
  bool ending_ = false;
  bool last_aborted_ = false;
  uint32_t runs_started_ = 0;  // program end: the completion step shows no window
  int32_t pending_megabytes_ = 0;
  uint64_t available_before_ = 0;
  platform::LocalTime start_time_;
};

}  // namespace nimbrel::optimizer
