#pragma once
// The schedule's rules without a window: from the schedule page's states and one event, what
// the page shows and what each of the three timers does. The main window copies the view into
// its controls and timers and starts a run when the view asks for one.
//
// `AutoOptimize` checks every 30 seconds for low free memory (behind an optional CPU gate),
// `Timer1` fires at the chosen interval, `Timer2` once after a start with "/start". Every
// trigger switches its own timer off and asks for "Optimize now!"; the completion step of the
// run switches the first two back on (RunFinished), so the next check or interval is counted
// from the end of the run.
#include <cstdint>
#include <optional>
#include <string>

namespace nimbrel::scheduler {

// The low-memory check's fixed period.
inline constexpr uint32_t kLowMemoryPeriod = 30000;

// Timer period of an interval chooser's item ("1 min" ... "60 min"); 0 for an index
// outside the seven items, which leaves a timer's period as it was.
uint32_t IntervalPeriod(int item_index);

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

// The schedule page's states, as its controls hold them.
struct ScheduleInput {
  bool low_memory = false;     // option4_1, "When free memory is less than"
  int32_t threshold = 0;       // option4_1_1, bytes
  bool interval = false;       // CheckBox1, "Optimize on given time interval"
  int interval_item = -1;      // ComboBox1
  bool windows_start = false;  // CheckBox2, "Optimize on Windows start after"
  int start_item = -1;         // ComboBox2
  bool check_cpu = false;      // option4_2, "Check CPU usage"
  bool custom_cpu = false;     // option4_2_2, "Custom optimization", is selected
  int32_t cpu_threshold = 0;   // option4_2_2_1, percent
};

// What the page shows.
struct SchedulePage {
  bool threshold_enabled = false;   // option4_1_1 and option4_1_2
  std::string threshold_text;       // option4_1_2
  bool interval_enabled = false;    // Label4 and ComboBox1
  bool start_enabled = false;       // Label7 and ComboBox2
  bool cpu_choice_enabled = false;  // option4_2_1 and option4_2_2
  bool cpu_slider_enabled = false;  // option4_2_2_1 and option4_2_2_2
  std::string cpu_text;             // option4_2_2_2
  bool operator==(const SchedulePage&) const = default;
};

// What one timer does; its period first, when there is one.
struct TimerAction {
  enum class Switch : uint8_t {
    Keep,  // as it is
    Off,
    On,       // on; a running timer keeps counting
    Restart,  // off, then on: the period is counted afresh
  };
  Switch on = Switch::Keep;
  uint32_t period = 0;  // 0: the period stays
  bool operator==(const TimerAction&) const = default;
};

struct ScheduleView {
  std::optional<SchedulePage> page;  // none: the page stays as it is
  TimerAction low_memory;            // AutoOptimize
  TimerAction interval;              // Timer1
  TimerAction windows_start;         // Timer2
  bool optimize_now = false;         // "Optimize now!"
  std::optional<bool> smart_cpu;     // the setting "Smart CPU", mirrored from the radio buttons
};

// What happened; each handler of the page, timer and start-up rule is one event.
enum class ScheduleEvent : uint8_t {
  IntervalElapsed,      // Timer1 fired
  WindowsStartDelay,    // Timer2 fired: once per program life, nothing switches it on again
  LowMemoryClicked,     // option4_1
  ThresholdMoved,       // option4_1_1: the 30-second wait starts afresh, ticked or not
  IntervalClicked,      // CheckBox1
  IntervalChosen,       // ComboBox1
  WindowsStartClicked,  // CheckBox2: takes effect at the next start with "/start"
  StartDelayChosen,     // ComboBox2: a running timer starts its new period afresh, an idle one stays idle
  CheckCpuClicked,      // option4_2
  SmartCpuClicked,      // option4_2_1
  CustomCpuClicked,     // option4_2_2
  CpuThresholdMoved,    // option4_2_2_1
  PeriodsApplied,       // the choosers' periods given to Timer1 and Timer2 (start-up, each showing)
  PageShown,            // each showing of the main window
  RunFinished,          // the completion step of a run (or a request withdrawn)
  StartSwitch,          // program start with "/start" as its first argument
  RunRequested,         // the hotkey or a second start asks for a run: the check waits for its end
};

// What the page shows for `input`: each part enabled as the box above it is ticked.
SchedulePage PageOf(const ScheduleInput& input);
ScheduleView Schedule(ScheduleEvent event, const ScheduleInput& input);
// AutoOptimize fired: a run when LowMemoryWantsRun says so. `available` is none when the
// system gave no reading, which counts as plenty of memory (no run on a figure it did not give);
// `cpu_usage` is the monitor's last load.
ScheduleView CheckLowMemory(const ScheduleInput& input, std::optional<uint64_t> available, int32_t cpu_usage);

}  // namespace nimbrel::scheduler
