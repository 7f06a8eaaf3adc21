// Automatic optimization on the virtual clock: the program as started, with its settings
// stored beforehand, and "Optimize now!" standing in for runs of a chosen length.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_store.h"
#include "app_fixture.h"
#include "optimizer/progress_window.h"
#include "optimizer/run_control.h"
#include "scheduler/schedule_model.h"
#include "state/program_state.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;

// The virtual clock counts milliseconds.
constexpr uint64_t kSecond = 1000;
constexpr uint64_t kMinute = 60 * kSecond;

// Settings are written to the simulated registry before the program starts, under the schedule key
// (Store) or the program settings key (StoreProgram).
class SchedulerTest : public ProgramTest {
 protected:
  void Store(const char* name, uint32_t value) {
    sim.registry.SetDword(RegRoot::CurrentUser, kScheduleKey, name, value);
  }
  void StoreProgram(const char* name, uint32_t value) {
    sim.registry.SetDword(RegRoot::CurrentUser, kSettingsKey, name, value);
  }
  // Only the available figure changes between tests; the other figures of the status stay fixed.
  void Available(uint64_t bytes) {
    sim.memory.SetStatus(Status(50, 512 * kMiB, bytes, 1024 * kMiB, 512 * kMiB));
  }

  // Starts the program; from then on a run takes `run_ms`, and a request while one is in
  // progress is dropped, as run control does. The monitor tick is stopped, so the CPU load
  // is what the test sets.
  void StartWithRuns(uint64_t run_ms, const std::vector<std::string>& args = {}) {
    // The previous case's timer is dropped before restarting, so its callback, which captures this
    // fixture, cannot reach the new main form.
    run_end.reset();
    Start(args);
    // Every expected time is counted from this point, not from the clock's origin.
    t0 = backend.Now();
    starts.clear();
    dropped = 0;
    main().IndicatorsTimer.SetEnabled(false);
    // Created disabled; enabling it marks a run in progress, and its firing marks the run's end.
    run_end = std::make_unique<fw::Timer>(nullptr, "RunEnd", static_cast<uint32_t>(run_ms), false);
    // Disables itself so each run ends once, then sends RunFinished, which re-arms the ticked
    // low-memory and interval timers.
    run_end->OnTimer = [this](fw::Component&) {
      run_end->SetEnabled(false);
      main().Schedule(scheduler::ScheduleEvent::RunFinished);
    };
    // Replaces the button's handler. The time of each accepted start is recorded, and a click
    // while run_end is enabled is counted as dropped.
    main().BitBtn2.OnClick = [this](fw::Component&) {
      if (run_end->Enabled()) {
        ++dropped;
        return;
      }
      starts.push_back(backend.Now() - t0);
      run_end->SetEnabled(true);
    };
  }
  // The difference is unsigned, so ms must not lie before the current virtual time.
  void AdvanceTo(uint64_t ms) { backend.Advance(t0 + ms - backend.Now()); }

  std::unique_ptr<fw::Timer> run_end;
  uint64_t t0 = 0;
  std::vector<uint64_t> starts;  // since the start, in ms
  int dropped = 0;
};

// The check fires 30 s after start. With 20 s runs, the first run spans 30 s to 50 s, and the
// re-armed check fires 30 s after that end, at 80 s.
TEST_F(SchedulerTest, LowMemoryCheckRunsBehindItsThresholdAndTheCpuGate) {
  struct Case {
    const char* what;
    uint32_t threshold;
    uint64_t available;
    bool smart, check_cpu;
    int32_t load;
    std::vector<uint64_t> starts;  // in the first 80 s, with 20 s runs
  };
  // Stored as a DWORD, so this copy is unsigned, unlike the model test's signed k256.
  const uint32_t k256 = 256 * kMiB;
  const Case cases[] = {
      {"threshold 0 never fires", 0, 0, true, false, 0, {}},
      {"200 MB under 256 MB: a run at the tick, the next check 30 s after it ended",
       k256,
       200 * kMiB,
       true,
       false,
       0,
       {30 * kSecond, 80 * kSecond}},
      {"as much available as the threshold: no run", k256, k256, true, false, 0, {}},
      {"Custom gate at 80 with a load of 80: the run goes ahead",
       k256,
       200 * kMiB,
       false,
       true,
       80,
       {30 * kSecond, 80 * kSecond}},
      {"Custom gate at 80 with a load of 81: no run", k256, 200 * kMiB, false, true, 81, {}},
      {"the gate applies with Check CPU usage unticked", k256, 200 * kMiB, false, false, 81, {}},
      {"Smart optimization has no gate", k256, 200 * kMiB, true, true, 100, {30 * kSecond, 80 * kSecond}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case rewrites all values it relies on, since the registry keeps the previous case's
    // values across restarts.
    Store("On Memory", 1);
    Store("Minimum memory", c.threshold);
    Store("Smart CPU", c.smart ? 1 : 0);
    Store("Check CPU", c.check_cpu ? 1 : 0);
    Store("Custom CPU", 80);
    Available(c.available);
    StartWithRuns(20 * kSecond);
    // Set after start; with the indicators timer stopped, nothing overwrites it.
    program.monitor.CpuUsage = c.load;
    AdvanceTo(80 * kSecond);
    EXPECT_EQ(starts, c.starts);
    // A run that starts at exactly 80 s has just switched the check off. With no runs, the check
    // is still armed.
    EXPECT_EQ(main().AutoOptimize.Running(), c.starts.empty()) << "armed, or off for the run just started";
  }
}

// Moving the slider at 20 s restarts the wait, so the first run comes at 50 s instead of 30 s.
TEST_F(SchedulerTest, MovingTheThresholdRestartsTheThirtySecondWait) {
  Store("On Memory", 1);
  Available(200 * kMiB);
  StartWithRuns(20 * kSecond);
  AdvanceTo(20 * kSecond);
  main().PageZone.SetActivePage("Schedule");
  // A user move of the slider updates the caption next to it: 256 MiB shows as "256 MB".
  main().option4_1_1.UserSetPosition(static_cast<int>(256 * kMiB));
  EXPECT_EQ(main().option4_1_2.Caption(), "256 MB");
  AdvanceTo(50 * kSecond - 1);
  EXPECT_TRUE(starts.empty()) << "the first wait was not kept";
  AdvanceTo(50 * kSecond);
  EXPECT_EQ(starts, std::vector<uint64_t>{50 * kSecond});

  // The box unticked: the check keeps running but starts nothing.
  AdvanceTo(70 * kSecond);
  main().option4_1.UserToggle();
  EXPECT_FALSE(main().AutoOptimize.Enabled());
  EXPECT_FALSE(main().option4_1_1.Enabled());
  main().option4_1.UserToggle();
  // Changes made by the program, rather than by the user, switch the check on whether the slider
  // is enabled or the box is ticked.
  main().option4_1_1.SetEnabled(false);  // a program change of the threshold works the same
  main().option4_1_1.SetPosition(static_cast<int>(300 * kMiB));
  main().option4_1.SetChecked(false);
  main().option4_1_1.SetPosition(static_cast<int>(310 * kMiB));
  EXPECT_TRUE(main().AutoOptimize.Enabled()) << "a new threshold switches the check on, ticked or not";
  // By 5 min the only start is still the one at 50 s, because the unticked box starts nothing even
  // though the check runs.
  AdvanceTo(5 * kMinute);
  EXPECT_EQ(starts.size(), 1u);
}

// The next interval counts from the end of the last run. With 1 min and 20 s runs, starts come 80
// s apart: 60, 140, 220, 300.
TEST_F(SchedulerTest, IntervalIsCountedFromTheEndOfTheLastRun) {
  struct Case {
    const char* what;
    uint32_t interval_index;
    uint64_t other_run_at;  // 0: none
    std::vector<uint64_t> starts;
    int dropped;
  };
  const Case cases[] = {
      {"1 min with 20 s runs: about 80 s apart",
       0,
       0,
       {60 * kSecond, 140 * kSecond, 220 * kSecond, 300 * kSecond},
       0},
      {"5 min", 1, 0, {5 * kMinute}, 0},
      {"a trigger during a run loses its request and waits for that run's end",
       0,
       50 * kSecond,
       {50 * kSecond, 130 * kSecond, 210 * kSecond, 290 * kSecond},
       1},
      {"a stored interval of 9: no period, never fires", 9, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store("On Time interval", 1);
    Store("Time interval", c.interval_index);
    StartWithRuns(20 * kSecond);
    // The user's run from 50 s to 70 s swallows the interval's click at 60 s, and the interval is
    // counted again from 70 s, giving 130 s.
    if (c.other_run_at != 0) {
      AdvanceTo(c.other_run_at);
      main().BitBtn2.UserClick();  // the user's own run: the interval ends during it
    }
    AdvanceTo(310 * kSecond);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(dropped, c.dropped);
  }
  // These checks see the last case's state. Stored index 9 selects no item, and the timer is
  // enabled with period 0, having started nothing.
  EXPECT_EQ(main().ComboBox1.ItemIndex(), -1);
  EXPECT_TRUE(main().Timer1.Enabled());
  EXPECT_EQ(main().Timer1.Interval(), 0u);
}

// Stored item 1 is the 5-minute delay, and it fires a single time within the hour.
TEST_F(SchedulerTest, WindowsStartRunsOnceAfterItsDelayWhetherShownOrMinimized) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool minimized;
    std::vector<uint64_t> starts;
  };
  const Case cases[] = {
      {"/start, shown", {"/start"}, false, {5 * kMinute}},
      {"/start, started minimized: start-up gave the timer its period", {"/start"}, true, {5 * kMinute}},
      {"no switch", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Store("On Windows Start", 1);
    Store("Windows interval", 1);  // "5 min"
    StoreProgram("Start minimized", c.minimized ? 1 : 0);
    StartWithRuns(20 * kSecond, c.args);
    // A stored "Start minimized" means the main form is not shown at start.
    EXPECT_EQ(app->ShowMainForm(), !c.minimized);
    if (!c.minimized) main().Show();  // as the message loop does; the period is the same
    AdvanceTo(60 * kMinute);
    EXPECT_EQ(starts, c.starts);
    EXPECT_FALSE(main().Timer2.Enabled());
  }
}

// Drives the Schedule page through user actions and checks which controls each handler enables and
// how it changes the timers.
TEST_F(SchedulerTest, PageHandlersEnableTheirControlsAndSwitchTheirTimers) {
  Start();
  ShowMain();
  main().PageZone.SetActivePage("Schedule");
  TMainForm& f = main();

  f.CheckBox1.UserToggle();
  EXPECT_TRUE(f.Label4.Enabled() && f.ComboBox1.Enabled());
  EXPECT_TRUE(f.Timer1.Running()) << "the first start chose \"1 min\"";
  sim.clock.Advance(0);
  // Ten seconds after arming, choosing item 1 sets 300000 ms and moves the due time to now plus
  // the full period, instead of keeping the old due time.
  backend.Advance(10 * kSecond);
  f.ComboBox1.UserSelect(1);
  EXPECT_EQ(f.Timer1.Interval(), 300000u);
  EXPECT_EQ(backend.DueTime(f.Timer1), backend.Now() + 300000) << "a new choice counts afresh";
  f.CheckBox1.UserToggle();
  EXPECT_FALSE(f.Label4.Enabled() || f.ComboBox1.Enabled() || f.Timer1.Enabled());

  // Ticking the Windows-start box enables its controls only; its timer stays off.
  f.CheckBox2.UserToggle();
  EXPECT_TRUE(f.Label7.Enabled() && f.ComboBox2.Enabled());
  EXPECT_FALSE(f.Timer2.Enabled()) << "only a start with /start switches it on";
  // Item 2 sets 600000 ms without switching the timer on.
  f.ComboBox2.UserSelect(2);
  EXPECT_EQ(f.Timer2.Interval(), 600000u);
  EXPECT_FALSE(f.Timer2.Enabled());

  f.option4_2.UserToggle();
  EXPECT_TRUE(f.option4_2_1.Enabled() && f.option4_2_2.Enabled());
  EXPECT_FALSE(f.option4_2_2_1.Enabled()) << "Smart optimization is selected";
  // Choosing Custom clears SmartCpu and enables the slider and its caption.
  f.option4_2_2.UserClick();
  EXPECT_FALSE(f.SmartCpu);
  EXPECT_TRUE(f.option4_2_2_1.Enabled() && f.option4_2_2_2.Enabled());
  f.option4_2_2_1.UserSetPosition(55);
  EXPECT_EQ(f.option4_2_2_2.Caption(), "55%");
  f.option4_2_1.UserClick();
  EXPECT_TRUE(f.SmartCpu);
  EXPECT_FALSE(f.option4_2_2_1.Enabled() || f.option4_2_2_2.Enabled());
  f.option4_2_2.UserClick();
  // Unticking the CPU box greys both radio buttons and the slider but keeps Custom checked.
  f.option4_2.UserToggle();
  EXPECT_FALSE(f.option4_2_1.Enabled() || f.option4_2_2.Enabled());
  EXPECT_FALSE(f.option4_2_2_1.Enabled()) << "Custom optimization is selected but disabled";
  EXPECT_TRUE(f.option4_2_2.Checked());
}

TEST_F(SchedulerTest, AWithdrawnRequestLeavesTheSchedulerArmed) {
  // No run followed the request, so no completion step re-arms the trigger that asked.
  struct Case {
    const char* what;
    const char* trigger;
    uint64_t asks_at;
    bool thread_refused;  // else: Abort while the progress window slides in
  };
  const Case cases[] = {
      {"low memory, aborted in the slide", "On Memory", 30 * kSecond, false},
      {"low memory, no thread", "On Memory", 30 * kSecond, true},
      {"interval, aborted in the slide", "On Time interval", 60 * kSecond, false},
      {"interval, no thread", "On Time interval", 60 * kSecond, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the case's trigger is ticked, so the second request can come from that trigger alone.
    for (const char* trigger : {"On Memory", "On Time interval"})
      Store(trigger, std::string_view(trigger) == c.trigger ? 1 : 0);
    Store("Time interval", 0);  // "1 min"
    Store("Minimum memory", 256 * kMiB);
    Available(200 * kMiB);
    Start();
    t0 = backend.Now();
    main().IndicatorsTimer.SetEnabled(false);
    optimizer::RunControl& run = main().GetRunControl();
    // The next thread creation is refused, so the run asked for gets no thread.
    if (c.thread_refused) backend.RefuseThreads(1);
    AdvanceTo(c.asks_at);
    // A request counts as a started run even if no run follows it.
    ASSERT_EQ(run.RunsStarted(), 1u);
    if (!c.thread_refused) {
      ASSERT_TRUE(run.RequestPending());
      windows->PWind.FAbort.UserClick();
    } else {
      AdvanceTo(c.asks_at + 3 * kSecond);  // the window has slid in and the thread was refused
    }
    EXPECT_FALSE(run.RunGoing());
    AdvanceTo(c.asks_at + 2 * kMinute);
    EXPECT_GE(run.RunsStarted(), 2u) << "the trigger asks again";
    // Closes the run begun by the repeated request before the next case restarts the program.
    run.EndRun(10000);
  }
}

TEST(LowMemoryWantsRun, ComparesSignedThresholdsWithUnsignedFiguresAs64Bit) {
  using scheduler::LowMemoryWantsRun;
  // 3.5 GB available against the largest threshold a slider holds: plenty.
  EXPECT_FALSE(LowMemoryWantsRun({true, 3584ull * 1024 * 1024, 0x7FFFFFFF, false, 0, 0}));
  // Fields in order: ticked, available bytes, threshold, then the CPU settings. The largest slider
  // threshold, 2,147,483,647, is below 3.5 GiB (3,758,096,384 bytes) but above 1024 bytes, so only
  // this call asks for a run.
  EXPECT_TRUE(LowMemoryWantsRun({true, 1024, 0x7FFFFFFF, false, 0, 0}));
  // No available figure, not even zero, is below a negative threshold.
  EXPECT_FALSE(LowMemoryWantsRun({true, 0, -5, false, 0, 0})) << "a negative threshold is never reached";
}

}  // namespace
}  // namespace nimbrel::app::test
