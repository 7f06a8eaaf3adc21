// Windows runs timers wherever the UI thread handles messages, not only in the idle loop:
// in a fill that lets messages run after each row, under a message box, under a pop-up
// menu. There the monitor ticks and the interval schedule starts its run, and whatever the
// user was doing still ends as it would have without them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/settings_store.h"
#include "app_fixture.h"
#include "optimizer/progress_window.h"
#include "optimizer/run_control.h"
#include "processes/process_manager_form.h"
#include "startup/startup_manager_form.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;

constexpr uint64_t kIntervalMs = 60000;  // the schedule's first chooser item, "1 min"

TEST_F(ProgramTest, TheMonitorAndTheScheduleGoOnWhereverMessagesAreHandled) {
  sim.registry.SetDword(RegRoot::CurrentUser, kScheduleKey, "On Time interval", 1);
  sim.registry.SetDword(RegRoot::CurrentUser, kScheduleKey, "Time interval", 0);
  // A value that is not text: the startup manager names it in an error box.
  sim.registry.SetOther(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Binary",
                        "\x01\x02");
  sim.registry.SetString(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Good",
                         "g.exe");
  // The CPU load needs the system's time to move with the timers.
  backend.SetClockListener([this, last = backend.Now()](uint64_t now) mutable {
    sim.clock.Advance(now - last);
    last = now;
  });
  sim.processes.SetVersion({2, 6, 1});
  sim.processes.Add(0, "[System Process]", "");
  for (uint32_t id : {100u, 200u, 300u}) {
    const std::string path = "C:\\Tools\\p" + std::to_string(id) + ".exe";
    sim.files.AddFile(path, "MZ");
    sim.processes.Add(id, "p" + std::to_string(id) + ".exe", path, kMiB);
  }

  struct Case {
    const char* where;
    // What the user does from half a second before the interval ends; it lasts past it.
    std::function<void()> act;
    // That it ended as it would have with no timer inside it.
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a process list filling slowly",
       [&] {
         backend.SetWorkBetweenPumps(300);  // a cold disk: each lookup takes its time
         windows->Form1.Show();
         backend.Advance(1);  // the window's timer starts the fill
         backend.SetWorkBetweenPumps(0);
       },
       [&] {
         std::set<std::string> ids;
         for (const fw::ListItem& row : windows->Form1.ListView1.Items()) ids.insert(row.ColumnText(2));
         EXPECT_EQ(ids, (std::set<std::string>{"100", "200", "300"}));
         EXPECT_EQ(windows->Form1.ListView1.ItemCount(), 3);
       }},
      {"the startup manager's error box",
       [&] {
         backend.SetModalTime(1000);  // the user reads it for a second
         windows->Form2.Show();
         backend.Advance(1);
         backend.SetModalTime(0);
       },
       [&] {
         EXPECT_EQ(backend.ErrorBoxes().size(), 1u);
         ASSERT_EQ(windows->Form2.ListView1.ItemCount(), 1);
         EXPECT_EQ(windows->Form2.ListView1.Item(0).caption, "Good");
       }},
      {"the tray menu",
       [&] {
         backend.SetModalTime(1000);
         main().TrayIcon.UserRightClick(900, 700);
         backend.SetModalTime(0);
         // The menu showed the item enabled when it opened; the choice comes after the run began.
         main().Fulloptimize1.UserClick();
       },
       [&] { EXPECT_EQ(backend.LastPopup()->menu, main().TrayIcon.GetPopupMenu()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Start();
    ShowMain();
    optimizer::RunControl& run = main().GetRunControl();
    backend.Advance(kIntervalMs - 500 - 100);
    sim.memory.SetStatus(Status(77, 512 * kMiB, 100 * kMiB, 1024 * kMiB, 768 * kMiB));
    c.act();
    EXPECT_EQ(main().uRAM1.Progress(), 77) << "no monitor tick inside";
    EXPECT_EQ(run.RunsStarted(), 1u) << "no scheduled run inside, or a second one";
    c.check();

    backend.Advance(1000);  // the progress window slides in
    ASSERT_TRUE(backend.PumpUntil([&run] { return !run.RunGoing(); }));
    EXPECT_TRUE(main().Timer1.Enabled()) << "the completion step did not rearm the schedule";
    EXPECT_EQ(run.RunsStarted(), 1u);
  }
}

// The program's end waits for its worker handling messages, where Windows fires timers too.
// The run's completion step switches the interval timer back on; when it comes due before
// the end is through, no new run may start: nothing would stop that one.
TEST_F(ProgramTest, AScheduledRunDueWhileTheProgramEndsDoesNotStart) {
  sim.registry.SetDword(RegRoot::CurrentUser, kScheduleKey, "On Time interval", 1);
  sim.registry.SetDword(RegRoot::CurrentUser, kScheduleKey, "Time interval", 0);
  Start();
  ShowMain();
  optimizer::RunControl& run = main().GetRunControl();
  main().CheckBox3.SetChecked(false);  // no progress window: the worker starts at once
  main().FStart.UserClick();
  ASSERT_TRUE(backend.PumpUntil([this] { return windows->PWind.IProgress.Position() >= 2; }));
  main().Close();
  // Each wait for the worker takes longer than the interval, so the timer is due at every one,
  // the one that runs the completion step included.
  backend.SetWorkBetweenPumps(kIntervalMs + 1000);
  EXPECT_TRUE(EndRun(*windows));
  EXPECT_FALSE(program.run.WorkerAlive);
  EXPECT_EQ(run.RunsStarted(), 1u);
  EXPECT_EQ(sim.memory.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace nimbrel::app::test
