/*
 * Turns the schedule page's control states and one event into a ScheduleView: what part of the
 * page to redraw, what each of the three timers does, and whether a run starts now. Schedule
 * covers page, timer and start-up events, CheckLowMemory covers the low-memory timer's tick
 * through LowMemoryWantsRun, and PageOf derives the page's enabled states and texts. Both Schedule
 * and CheckLowMemory start from a default view, so anything a case does not set stays Keep, none
 * or false. Nothing is kept between calls.
 */
#include "scheduler/schedule_model.h"

#include <array>

#include "platform/byte_size.h"

namespace nimbrel::scheduler {
namespace {

using Switch = TimerAction::Switch;

// A timer's choice of period; an item outside the table leaves the period as it was.
TimerAction Period(int item_index, Switch on = Switch::Keep) { return {on, IntervalPeriod(item_index)}; }

Switch OnOff(bool on) { return on ? Switch::On : Switch::Off; }

}  // namespace

uint32_t IntervalPeriod(int item_index) {
  constexpr std::array<uint32_t, 7> kPeriods{60000, 300000, 600000, 900000, 1800000, 2700000, 3600000};
  // Index 2 gives 600000, the third item; -1 (nothing chosen) or 7 give 0.
  return item_index >= 0 && item_index < 7 ? kPeriods[static_cast<size_t>(item_index)] : 0;
}

bool LowMemoryWantsRun(const LowMemoryCheck& check) {
  if (!check.enabled) return false;
  // Both sides are widened to signed 64 bits; available memory equal to the threshold counts as
  // enough, so a run needs strictly less.
  if (static_cast<int64_t>(check.available) >= static_cast<int64_t>(check.threshold)) return false;
  // The gate blocks only when usage exceeds the threshold: at threshold 30, usage 30 still runs
  // and usage 45 does not.
  return !(check.cpu_gate && check.cpu_threshold < check.cpu_usage);
}

SchedulePage PageOf(const ScheduleInput& input) {
  return SchedulePage{.threshold_enabled = input.low_memory,
                      .threshold_text = platform::FormatByteSize(input.threshold, true),
                      .interval_enabled = input.interval,
                      .start_enabled = input.windows_start,
                      .cpu_choice_enabled = input.check_cpu,
                      .cpu_slider_enabled = input.check_cpu && input.custom_cpu,
                      .cpu_text = std::to_string(input.cpu_threshold) + "%"};
}

ScheduleView CheckLowMemory(const ScheduleInput& input, std::optional<uint64_t> available,
                            int32_t cpu_usage) {
  ScheduleView view;
  if (!available) return view;
  const LowMemoryCheck check{input.low_memory, *available,          input.threshold,
                             input.custom_cpu, input.cpu_threshold, cpu_usage};
  // The check timer is stopped when it asks for a run, so it cannot fire during the run;
  // RunFinished switches it on again.
  if (LowMemoryWantsRun(check)) {
    view.low_memory.on = Switch::Off;
    view.optimize_now = true;
  }
  return view;
}

ScheduleView Schedule(ScheduleEvent event, const ScheduleInput& input) {
  ScheduleView view;
  switch (event) {
    case ScheduleEvent::IntervalElapsed:
      view.interval.on = Switch::Off;
      view.optimize_now = true;
      break;
    case ScheduleEvent::WindowsStartDelay:
      view.windows_start.on = Switch::Off;
      view.optimize_now = true;
      break;
    case ScheduleEvent::LowMemoryClicked:
      view.page = PageOf(input);
      view.low_memory.on = OnOff(input.low_memory);
      break;
    case ScheduleEvent::ThresholdMoved:
      view.page = PageOf(input);
      view.low_memory.on = Switch::Restart;
      break;
    case ScheduleEvent::IntervalClicked:
      view.page = PageOf(input);
      view.interval.on = OnOff(input.interval);
      break;
    case ScheduleEvent::IntervalChosen:
      // An item outside the table gives period 0, so Timer1 restarts on its old period.
      view.interval = Period(input.interval_item, Switch::Restart);
      break;
    case ScheduleEvent::StartDelayChosen:
      view.windows_start = Period(input.start_item);
      break;
    case ScheduleEvent::WindowsStartClicked:
    case ScheduleEvent::CheckCpuClicked:
    case ScheduleEvent::CpuThresholdMoved:
      view.page = PageOf(input);
      break;
    case ScheduleEvent::SmartCpuClicked:
    case ScheduleEvent::CustomCpuClicked:
      view.page = PageOf(input);
      // smart_cpu is true only for SmartCpuClicked.
      view.smart_cpu = event == ScheduleEvent::SmartCpuClicked;
      break;
    case ScheduleEvent::PeriodsApplied:
      view.interval = Period(input.interval_item);
      view.windows_start = Period(input.start_item);
      break;
    case ScheduleEvent::PageShown:
      view.page = PageOf(input);
      break;
    case ScheduleEvent::RunFinished:
      // Only the two repeating timers return, each as its box is ticked.
      view.low_memory.on = OnOff(input.low_memory);
      view.interval.on = OnOff(input.interval);
      break;
    case ScheduleEvent::StartSwitch:
      if (input.windows_start) view.windows_start.on = Switch::On;
      break;
    case ScheduleEvent::RunRequested:
      view.low_memory.on = Switch::Off;  // the run's completion step switches it on again
      break;
  }
  return view;
}

}  // namespace nimbrel::scheduler
