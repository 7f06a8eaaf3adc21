#pragma once
// Automatic optimization: the schedule page of the main window and its three timers.
// `AutoOptimize` checks every 30 seconds for low free memory (behind an optional CPU
// gate), `Timer1` fires at the chosen interval, `Timer2` once after a start with
// "/start". Every trigger switches its own timer off and asks for "Optimize now!"; the
// completion step of the run switches the first two back on (RunFinished), so the next
// check or interval is counted from the end of the run. UI thread only.
//
// The main window owns the controls; it hands them over in ScheduleControls and
// delegates its handlers here in one line each.
#include <cstdint>
#include <functional>

#include "framework/buttons.h"
#include "framework/edits.h"
#include "framework/timer.h"
#include "framework/track_bar.h"
#include "state/program_state.h"

namespace nimbrel::scheduler {

// The low-memory check's fixed period.
inline constexpr uint32_t kLowMemoryPeriod = 30000;

// Timer period of an interval chooser's item ("1 min" ... "60 min"); 0 for an index
// outside the seven items, which leaves a timer's period as it was.
uint32_t IntervalPeriod(int item_index);

// The schedule page's controls and the main window's three timers. None may be null.
struct ScheduleControls {
  fw::CheckBox* option4_1 = nullptr;       // "When free memory is less than"
  fw::TrackBar* option4_1_1 = nullptr;     // the threshold in bytes
  fw::Label* option4_1_2 = nullptr;        // the threshold as text
  fw::CheckBox* CheckBox1 = nullptr;       // "Optimize on given time interval"
  fw::Label* Label4 = nullptr;             // "Time interval:"
  fw::ComboBox* ComboBox1 = nullptr;       // the interval
  fw::CheckBox* CheckBox2 = nullptr;       // "Optimize on Windows start after"
  fw::Label* Label7 = nullptr;             // "Time interval:"
  fw::ComboBox* ComboBox2 = nullptr;       // the delay after a start with Windows
  fw::CheckBox* option4_2 = nullptr;       // "Check CPU usage"
  fw::RadioButton* option4_2_1 = nullptr;  // "Smart optimization"
  fw::RadioButton* option4_2_2 = nullptr;  // "Custom optimization": the CPU gate
  fw::TrackBar* option4_2_2_1 = nullptr;   // the CPU threshold in percent
  fw::Label* option4_2_2_2 = nullptr;      // the CPU threshold as text
  fw::Timer* AutoOptimize = nullptr;       // low memory
  fw::Timer* Timer1 = nullptr;             // interval
  fw::Timer* Timer2 = nullptr;             // Windows start
};

// Whether the low-memory check asks for a run. The threshold is a slider position
// (signed 32-bit), the available memory unsigned; the gate lets a run through while the
// last load is at most the CPU threshold, and only with "Custom optimization" selected.
struct LowMemoryCheck {
  bool enabled;  // "When free memory is less than" is ticked
  uint64_t available;
  int32_t threshold;
  bool cpu_gate;
  int32_t cpu_threshold;
  int32_t cpu_usage;
};
bool LowMemoryWantsRun(const LowMemoryCheck& check);

class AutoOptimizer {
 public:
  // `optimize_now` is the "Optimize now!" action; `smart_cpu` the main window's SmartCpu;
  // `monitor` the program state's figures, whose CPU load the low-memory check reads.
  AutoOptimizer(const ScheduleControls& controls, std::function<void()> optimize_now, bool& smart_cpu,
                const state::MonitorState& monitor);
  AutoOptimizer(const AutoOptimizer&) = delete;
  AutoOptimizer& operator=(const AutoOptimizer&) = delete;

  // The three triggers.
  void AutoOptimizeTimer();
  void Timer1Timer();
  void Timer2Timer();

  // The page's handlers.
  void option4_1Click();
  void option4_1_1Change();
  void CheckBox1Click();
  void ComboBox1Change();
  void CheckBox2Click();
  void ComboBox2Change();
  void option4_2Click();
  void option4_2_1Click();
  void option4_2_2Click();
  void option4_2_2_1Change();

  // Gives Timer1 and Timer2 the periods of their choosers' items (an item outside the
  // table leaves a period as it was).
  void ApplyTimerPeriods();
  // The enabled states and texts of the page from the current settings, as each
  // showing of the main window sets them.
  void ShowPage();
  // The completion step of a run: the low-memory and interval timers on again when
  // their boxes are ticked, off otherwise.
  void RunFinished();

 private:
  void EnableCpuSlider();
  ScheduleControls c_;
  std::function<void()> optimize_now_;
  bool& smart_cpu_;
  const state::MonitorState& monitor_;
};

}  // namespace nimbrel::scheduler
