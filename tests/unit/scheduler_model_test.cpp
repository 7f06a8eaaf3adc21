// The schedule model without a window: the page's states in, what the page and the three
// timers show and do out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/sim/sim_platform.h"
#include "scheduler/schedule_model.h"

namespace nimbrel::scheduler {
namespace {

using Switch = TimerAction::Switch;
// Byte figures are 64-bit, so MiB multiples used for available memory cannot overflow.
constexpr uint64_t kMiB = 1024 * 1024;
// The threshold field is 32-bit signed; 256 MiB is 268,435,456 bytes, well inside its range.
constexpr int32_t k256 = 256 * 1024 * 1024;

// Every box ticked, "Custom optimization" selected, the 5-minute and 1-minute items chosen.
ScheduleInput AllOn() {
  // Interval item 1 maps to 300000 ms and start item 0 maps to 60000 ms, the periods the event
  // cases below expect.
  return ScheduleInput{.low_memory = true,
                       .threshold = k256,
                       .interval = true,
                       .interval_item = 1,
                       .windows_start = true,
                       .start_item = 0,
                       .check_cpu = true,
                       .custom_cpu = true,
                       .cpu_threshold = 80};
}

// PageOf and the PageShown event must give the same page. The fields are positional: the first
// bool and the byte caption belong to the threshold, four more bools follow, and the last field is
// the CPU caption. The last of those bools is cpu_slider_enabled.
TEST(ScheduleModel, ThePageFollowsTheBoxesAboveEachPart) {
  ScheduleInput smart_unchecked = AllOn();
  smart_unchecked.custom_cpu = false;
  ScheduleInput cpu_unticked = AllOn();
  cpu_unticked.check_cpu = false;  // "Custom" stays selected, but greyed with its box
  const struct Case {
    const char* what;
    ScheduleInput input;
    SchedulePage page;
  } cases[] = {
      {"design states: all greyed", ScheduleInput{}, {false, "0 Bytes", false, false, false, false, "0%"}},
      {"all ticked, Custom selected", AllOn(), {true, "256 MB", true, true, true, true, "80%"}},
      {"Smart selected: no CPU slider", smart_unchecked, {true, "256 MB", true, true, true, false, "80%"}},
      {"Check CPU usage unticked greys both choices and the slider",
       cpu_unticked,
       {true, "256 MB", true, true, false, false, "80%"}},
  };
  // The platform is installed only after the cases are built, since only the page formatting below
  // needs it.
  platform::InstallSimPlatform();  // the byte formatter asks the locale for two decimals only
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PageOf(c.input), c.page);
    EXPECT_EQ(Schedule(ScheduleEvent::PageShown, c.input).page, c.page);
  }
}

// The expected TimerAction for each of the three timers, plus whether a run is asked for. A
// default action, keep, means the timer is not touched.
TEST(ScheduleModel, EachEventSwitchesOnlyItsOwnTimers) {
  ScheduleInput off = AllOn();
  off.low_memory = off.interval = off.windows_start = false;
  ScheduleInput bad_items = AllOn();
  bad_items.interval_item = 7;  // outside the seven items: the periods stay
  bad_items.start_item = -1;
  // A default-constructed action leaves both the switch and the period unchanged, so any
  // unexpected switch fails the comparison.
  const TimerAction keep{};
  const struct Case {
    const char* what;
    ScheduleEvent event;
    ScheduleInput input;
    TimerAction low_memory, interval, windows_start;
    bool run;
  } cases[] = {
      {"the interval fires: its timer off, a run",
       ScheduleEvent::IntervalElapsed,
       AllOn(),
       keep,
       {Switch::Off},
       keep,
       true},
      {"the Windows-start delay fires once",
       ScheduleEvent::WindowsStartDelay,
       AllOn(),
       keep,
       keep,
       {Switch::Off},
       true},
      {"a run's end re-arms the ticked two",
       ScheduleEvent::RunFinished,
       AllOn(),
       {Switch::On},
       {Switch::On},
       keep,
       false},
      {"a run's end leaves the unticked off",
       ScheduleEvent::RunFinished,
       off,
       {Switch::Off},
       {Switch::Off},
       keep,
       false},
      {"/start with the box ticked", ScheduleEvent::StartSwitch, AllOn(), keep, keep, {Switch::On}, false},
      {"/start with the box unticked", ScheduleEvent::StartSwitch, off, keep, keep, keep, false},
      {"the hotkey's run: the check waits for its end",
       ScheduleEvent::RunRequested,
       AllOn(),
       {Switch::Off},
       keep,
       keep,
       false},
      {"ticking the low-memory box",
       ScheduleEvent::LowMemoryClicked,
       AllOn(),
       {Switch::On},
       keep,
       keep,
       false},
      {"unticking it", ScheduleEvent::LowMemoryClicked, off, {Switch::Off}, keep, keep, false},
      {"a new threshold restarts the wait, ticked or not",
       ScheduleEvent::ThresholdMoved,
       off,
       {Switch::Restart},
       keep,
       keep,
       false},
      {"ticking the interval box", ScheduleEvent::IntervalClicked, AllOn(), keep, {Switch::On}, keep, false},
      {"a new interval counts afresh",
       ScheduleEvent::IntervalChosen,
       AllOn(),
       keep,
       {Switch::Restart, 300000},
       keep,
       false},
      {"an item outside the table restarts with the period as it was",
       ScheduleEvent::IntervalChosen,
       bad_items,
       keep,
       {Switch::Restart, 0},
       keep,
       false},
      {"the Windows-start box waits for the next start", ScheduleEvent::WindowsStartClicked, AllOn(), keep,
       keep, keep, false},
      {"a new start delay: the period only",
       ScheduleEvent::StartDelayChosen,
       AllOn(),
       keep,
       keep,
       {Switch::Keep, 60000},
       false},
      {"the choosers' periods, nothing switched",
       ScheduleEvent::PeriodsApplied,
       AllOn(),
       keep,
       {Switch::Keep, 300000},
       {Switch::Keep, 60000},
       false},
      {"periods of items outside the table stay", ScheduleEvent::PeriodsApplied, bad_items, keep, keep, keep,
       false},
  };
  platform::InstallSimPlatform();
  // Schedule has no state of its own: each case gives a whole input and an event, and reads a
  // whole view back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScheduleView view = Schedule(c.event, c.input);
    EXPECT_EQ(view.low_memory, c.low_memory);
    EXPECT_EQ(view.interval, c.interval);
    EXPECT_EQ(view.windows_start, c.windows_start);
    EXPECT_EQ(view.optimize_now, c.run);
    // Only the two CPU radio events set smart_cpu, so it stays empty for every event here.
    EXPECT_FALSE(view.smart_cpu.has_value());
  }
}

// The radio events mirror the choice into smart_cpu and return a page whose slider follows it.
TEST(ScheduleModel, TheCpuChoiceIsMirroredIntoSmartCpu) {
  platform::InstallSimPlatform();
  ScheduleInput smart = AllOn();
  smart.custom_cpu = false;
  const ScheduleView chose_smart = Schedule(ScheduleEvent::SmartCpuClicked, smart);
  EXPECT_EQ(chose_smart.smart_cpu, std::optional<bool>(true));
  EXPECT_FALSE(chose_smart.page->cpu_slider_enabled);
  const ScheduleView chose_custom = Schedule(ScheduleEvent::CustomCpuClicked, AllOn());
  EXPECT_EQ(chose_custom.smart_cpu, std::optional<bool>(false));
  EXPECT_TRUE(chose_custom.page->cpu_slider_enabled);
}

// A run is asked for only when the box is ticked, the available figure is below the threshold, and
// either Smart is selected or the load is at most cpu_threshold. For example, 200 MiB against 256
// MiB at load 80 runs, while load 81 does not.
TEST(ScheduleModel, TheLowMemoryCheckAsksForARunOnlyBelowTheThresholdAndInsideTheGate) {
  ScheduleInput smart = AllOn();
  smart.custom_cpu = false;
  ScheduleInput unticked = AllOn();
  unticked.low_memory = false;
  ScheduleInput gate_unticked = AllOn();
  gate_unticked.check_cpu = false;  // the gate goes by the selected radio button alone
  const struct Case {
    const char* what;
    ScheduleInput input;
    std::optional<uint64_t> available;
    int32_t load;
    bool run;
  } cases[] = {
      {"below the threshold, load at the gate", AllOn(), 200 * kMiB, 80, true},
      {"below the threshold, load above the gate", AllOn(), 200 * kMiB, 81, false},
      {"as much as the threshold", AllOn(), 256 * kMiB, 0, false},
      {"no reading counts as plenty", AllOn(), std::nullopt, 0, false},
      {"box unticked", unticked, 0, 0, false},
      {"Smart optimization has no gate", smart, 200 * kMiB, 100, true},
      {"the gate applies with Check CPU usage unticked", gate_unticked, 200 * kMiB, 81, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The arguments are the ticked state and settings, the available bytes or nullopt when there
    // is no reading, and the CPU load in percent.
    const ScheduleView view = CheckLowMemory(c.input, c.available, c.load);
    EXPECT_EQ(view.optimize_now, c.run);
    EXPECT_EQ(view.low_memory.on, c.run ? Switch::Off : Switch::Keep)
        << "a run switches the check off until its end";
    // The check builds no page, because it changes nothing the page shows.
    EXPECT_FALSE(view.page.has_value());
  }
}

}  // namespace
}  // namespace nimbrel::scheduler
