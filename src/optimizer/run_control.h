#pragma once
// Run control: turns a request into a run of the worker, brackets it with memory
// figures and times for the report, locks the start controls while it runs, and ends
// every run with OptimizationFinished. UI thread only.
//
// The main window owns the controls; it hands them over in RunControls and delegates
// its handlers here in one line each.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/buttons.h"
#include "framework/menu.h"
#include "framework/thread.h"
#include "framework/timer.h"
#include "framework/track_bar.h"
#include "optimizer/engine.h"
#include "optimizer/levels.h"
#include "platform/system_info.h"

namespace nimbrel::optimizer {

class TDefragment;
class TPWind;
class TOWind;

// The main window's controls that run control reads or locks. None may be null.
// The names are the design's component names, leading underscores included.
struct RunControls {
  // The five start buttons (Very fast, Fast, Medium, Full, Custom).
  fw::Button* _VStart = nullptr;  // NOLINT(bugprone-reserved-identifier)
  fw::Button* _FStart = nullptr;  // NOLINT(bugprone-reserved-identifier)
  fw::Button* _MStart = nullptr;  // NOLINT(bugprone-reserved-identifier)
  fw::Button* FStart = nullptr;
  fw::Button* CStart = nullptr;
  fw::Button* BitBtn1 = nullptr;  // "Empty"
  fw::Button* BitBtn2 = nullptr;  // "Optimize now!"
  fw::TrackBar* MemoryBar = nullptr;
  fw::Label* M2Optimize = nullptr;        // the Custom amount as text
  fw::Label* CliUsed = nullptr;           // clipboard size
  fw::MenuItem* Fulloptimize1 = nullptr;  // the one tray item greyed during a run
  fw::CheckBox* CheckBox3 = nullptr;      // "Show optimization progress window"
  fw::CheckBox* CheckBox4 = nullptr;      // "Show optimization report"
};

using MessageReader = std::function<std::string(std::string_view key)>;

class RunControl {
 public:
  // Wires itself into both windows. `options` is the worker's view of option3,
  // option4_2_1 and option4_2, kept current by the main window.
  RunControl(const RunControls& controls, TPWind& progress, TOWind& report, const EngineOptions& options,
             MessageReader read_message);
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  // The level "Optimize now!" runs (setting "Optimization type").
  int32_t OptimizationType = kDefaultOptimizationType;
  // Total physical memory as sampled when the main window was created; 0 means the
  // slider's maximum.
  uint64_t TotalPhys = 0;
  // Step 2 of the completion step: the scheduler switches its low-memory and interval
  // timers back on as their boxes say (each trigger switched its own off when it fired).
  std::function<void()> RearmScheduler;

  // Bytes the level asks for; -1 for an unknown level.
  int64_t LevelAmount(int32_t type) const;

  // Begins a run unless one is in progress or a request already waits for its window.
  void StartOptimization(int64_t amount);
  void StartWorker(int32_t megabytes);
  void OptimizationFinished(fw::Thread& sender);

  bool ProgressWindowReady() const { return progress_window_ready_; }
  // A request accepted and waiting for the progress window; no worker yet.
  bool RequestPending() const { return request_pending_; }
  // Set by the progress window when it is in place; starts a waiting request's worker.
  void SetProgressWindowReady();

  // Handlers of the main window, to be called from its own handlers.
  void BitBtn2Click();                                                // "Optimize now!"
  void _VStartClick() { StartOptimization(LevelAmount(kVeryFast)); }  // NOLINT(bugprone-reserved-identifier)
  void _FStartClick() { StartOptimization(LevelAmount(kFast)); }      // NOLINT(bugprone-reserved-identifier)
  void _MStartClick() { StartOptimization(LevelAmount(kMedium)); }    // NOLINT(bugprone-reserved-identifier)
  void FStartClick() { StartOptimization(LevelAmount(kFull)); }
  void CStartClick() { StartOptimization(LevelAmount(kCustom)); }
  // Tray items invoke the click action of their button (it runs even while disabled).
  void Veryfastoptimization1Click() { c_._VStart->Click(); }
  void Fastoptimization1Click() { c_._FStart->Click(); }
  void Mediumoptimization1Click() { c_._MStart->Click(); }
  void Fulloptimize1Click() { c_.FStart->Click(); }
  void Customoptimization1Click() { c_.CStart->Click(); }
  void Optimizenow1Click() { c_.BitBtn2->Click(); }
  void BitBtn1Click();  // "Empty"
  void MemoryBarChange();
  void RadioButton1Click() { OptimizationType = kVeryFast; }
  void RadioButton2Click() { OptimizationType = kFast; }
  void RadioButton3Click() { OptimizationType = kMedium; }
  void RadioButton4Click() { OptimizationType = kFull; }
  void RadioButton5Click() { OptimizationType = kCustom; }

 private:
  void SetStartControls(bool enabled);

  RunControls c_;
  TPWind& progress_;
  TOWind& report_;
  const EngineOptions& options_;
  MessageReader read_message_;
  TDefragment* worker_ = nullptr;  // valid while WorkerAlive
  bool progress_window_ready_ = false;
  bool request_pending_ = false;
  int32_t pending_megabytes_ = 0;
  uint64_t available_before_ = 0;
  platform::LocalTime start_time_;
};

}  // namespace nimbrel::optimizer
