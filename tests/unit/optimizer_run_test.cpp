// Run control end to end on the headless backend: a real worker thread, the bar handed
// over to the UI thread, the completion step, refused overlapping requests, a worker
// that cannot start, and the end of the program during a run.
#include <gtest/gtest.h>

#include "optimizer_ui_fixture.h"

namespace nimbrel::optimizer::test {
namespace {

using WorkerRunControl = RunFixture;

TEST_F(WorkerRunControl, TwelveHourLocaleShowsTimesOfDayButAPlainDuration) {
  // The clock is set once before StartLevel and once before FinishRun, which fixes the start at
  // 10:15:07 and the stop, pushed up, at 10:15:11.
  inputs.ShowProgress = false;
  world.locale().SetLongTimeFormat("h:mm:ss tt");
  world.locale().SetNow({10, 15, 7, 800});
  run.StartLevel(kCustom);
  world.locale().SetNow({10, 15, 10, 200});
  FinishRun();
  EXPECT_EQ(owind.tBef.Caption(), "10:15:07 AM");
  EXPECT_EQ(owind.tAft.Caption(), "10:15:11 AM");
  EXPECT_EQ(owind.tOpt.Caption(), "0:00:04");
}

TEST_F(WorkerRunControl, RunWithoutProgressWindowWritesFiguresAndTimes) {
  inputs.ShowProgress = false;
  inputs.ShowReport = true;
  inputs.CustomAmount = 15000000;
  // 104857600 available bytes are the 100 MB shown before the run.
  world.memory().SetStatus({.dwMemoryLoad = 50, .dwTotalPhys = kTotal512, .dwAvailPhys = 104857600});
  world.locale().SetNow({10, 15, 7, 800});

  run.StartLevel(kCustom);
  EXPECT_TRUE(program.run.WorkerAlive) << "no progress window: the worker starts at once";
  EXPECT_TRUE(StartControlsDisabled());
  EXPECT_TRUE(pwind.FAbort.Enabled());
  EXPECT_EQ(owind.mBef.Caption(), "100 MB");
  EXPECT_EQ(owind.tBef.Caption(), "10:15:07");
  // Figures that need the run's end stay "-" until the run finishes.
  for (fw::Label* unknown : {&owind.mAft, &owind.mFre, &owind.tAft, &owind.tOpt})
    EXPECT_EQ(unknown->Caption(), "-");

  world.memory().SetStatus({.dwMemoryLoad = 40, .dwTotalPhys = kTotal512, .dwAvailPhys = 157286400});
  world.locale().SetNow({10, 15, 10, 200});  // 2.4 s later
  FinishRun();

  EXPECT_EQ(world.memory().AllocationCalls(), 14u) << "15,000,000 bytes are 14 whole megabytes";
  EXPECT_EQ(world.memory().LiveBlocks(), 0u);
  EXPECT_EQ(owind.mAft.Caption(), "150 MB");
  // 157286400 - 104857600 = 52428800 bytes, shown as 50 MB freed.
  EXPECT_EQ(owind.mFre.Caption(), "50 MB");
  EXPECT_EQ(owind.tAft.Caption(), "10:15:11");
  EXPECT_EQ(owind.tOpt.Caption(), "0:00:04");
  EXPECT_FALSE(program.run.OptimizationRunning);
  EXPECT_TRUE(StartControlsEnabled());
  EXPECT_TRUE(view.EmptyEnabled) << "the clipboard was not empty";
  EXPECT_EQ(rearms, 1) << "the scheduler's timers back on";
  EXPECT_EQ(pwind.IProgress.Position(), 100) << "the hidden window's bar still moves";
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization completed!");
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible()) << "report shown by the completion step";
}

TEST_F(WorkerRunControl, LessMemoryAfterTheRunGivesANegativeFreedFigure) {
  inputs.ShowProgress = false;
  world.memory().SetStatus({.dwTotalPhys = kTotal512, .dwAvailPhys = 574558976});
  run.StartLevel(kCustom);
  world.memory().SetStatus({.dwTotalPhys = kTotal512, .dwAvailPhys = 300000000});
  FinishRun();
  // The 63-pixel label would cut "-274558976 Bytes" to a positive-looking number.
  EXPECT_EQ(owind.mFre.Caption(), "-262 MB");
  // 300000000 / 1048576 = 286.1, shown as 286 MB.
  EXPECT_EQ(owind.mAft.Caption(), "286 MB");
  EXPECT_FALSE(owind.Visible()) << "report not ticked";
}

TEST_F(WorkerRunControl, EachLevelStartsItsAmountFromItsButtonAndFromOptimizeNow) {
  CountingMemory counting;
  world.UseMemory(counting);
  inputs.ShowProgress = false;
  inputs.CustomAmount = 15000000;
  auto OptimizeNowAt = [&](int32_t type) {
    run.OptimizationType = type;
    run.OptimizeNow();
  };
  struct Case {
    const char* name;
    std::function<void()> request;
    int blocks;
  };
  // Against this total, the four fixed levels claim 128, 256, 384 and 512 blocks and the custom
  // 15000000 claims 14. The count is the same whether a level is started by its own button or by
  // OptimizeNow with OptimizationType set; type 7 claims none.
  const Case cases[] = {
      {"_VStart", [&] { run.StartLevel(kVeryFast); }, 128},
      {"_FStart", [&] { run.StartLevel(kFast); }, 256},
      {"_MStart", [&] { run.StartLevel(kMedium); }, 384},
      {"FStart", [&] { run.StartLevel(kFull); }, 512},
      {"CStart", [&] { run.StartLevel(kCustom); }, 14},
      {"BitBtn2 Very fast", [&] { OptimizeNowAt(kVeryFast); }, 128},
      {"BitBtn2 Fast", [&] { OptimizeNowAt(kFast); }, 256},
      {"BitBtn2 Medium", [&] { OptimizeNowAt(kMedium); }, 384},
      {"BitBtn2 Full", [&] { OptimizeNowAt(kFull); }, 512},
      {"BitBtn2 Custom", [&] { OptimizeNowAt(kCustom); }, 14},
      {"BitBtn2 type 7",
       [&] {
         run.OptimizationType = 7;
         run.OptimizeNow();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Claims restart for each case, while live must be back at 0 after each run, so no block
    // outlives a run.
    counting.claims = 0;
    c.request();
    FinishRun();
    EXPECT_EQ(counting.claims, c.blocks);
    EXPECT_EQ(counting.live, 0);
  }
}

TEST_F(WorkerRunControl, UnknownLevelChangesNothing) {
  // Type 7 is not a level, so OptimizeNow leaves the worker, the window, the buttons and the
  // before figure as they were.
  run.OptimizationType = 7;
  run.OptimizeNow();
  EXPECT_FALSE(program.run.WorkerAlive);
  EXPECT_FALSE(run.RequestPending());
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(StartControlsEnabled());
  EXPECT_EQ(owind.mBef.Caption(), "-");
}

TEST_F(WorkerRunControl, RequestsWhileOneWaitsForTheProgressWindowAreRefused) {
  CountingMemory counting;
  world.UseMemory(counting);
  run.StartLevel(kVeryFast);  // 128 blocks, window sliding in
  ASSERT_TRUE(pwind.Visible());
  EXPECT_TRUE(run.RequestPending());
  // With the progress window shown, the request waits for the slide-in instead of starting the
  // worker.
  EXPECT_FALSE(program.run.WorkerAlive);

  backend.Advance(150);  // half-way: the hotkey, a scheduler trigger and a tray item fire now
  // Neither request made during the slide-in replaces or adds to the pending one.
  run.OptimizeNow();
  run.StartLevel(kFull);  // FStart, or the tray item that clicks it
  EXPECT_FALSE(program.run.WorkerAlive) << "no worker before the window is in place";

  backend.Advance(150);
  // The window is in place 300 ms after the request, and only then does the waiting request start
  // the worker.
  EXPECT_TRUE(run.ProgressWindowReady());
  EXPECT_TRUE(program.run.WorkerAlive);
  EXPECT_FALSE(run.RequestPending());
  run.StartLevel(kFull);  // worker exists, maybe before it has set OptimizationRunning
  FinishRun();
  EXPECT_EQ(counting.claims, 128) << "exactly one run, of the first request";
  EXPECT_FALSE(run.RequestPending());
}

TEST_F(WorkerRunControl, RequestWhileLastRunsProgressWindowIsStillVisible) {
  CountingMemory counting;
  world.UseMemory(counting);
  inputs.ShowReport = true;
  run.StartLevel(kVeryFast);
  SlideIn();
  FinishRun();
  // With the report ticked, the finished run's window stays up for a second under Timer1 before it
  // closes and the report opens.
  ASSERT_TRUE(pwind.Visible()) << "close held back for a second";
  EXPECT_TRUE(pwind.Timer1.Enabled());

  backend.Advance(500);
  counting.claims = 0;
  // Half-way through that second, a new request finds the window still visible and starts at once.
  run.StartLevel(kFast);
  EXPECT_TRUE(program.run.WorkerAlive) << "the visible window counts as in place";
  EXPECT_FALSE(pwind.Timer1.Enabled()) << "the last run's close must not end this one";
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization in progress ...");
  // A full second later the disabled Timer1 has still not hidden the window during the new run.
  backend.Advance(1000);
  EXPECT_TRUE(pwind.Visible());
  FinishRun();
  EXPECT_EQ(counting.claims, 256);
  // After this run ends, the same one-second hold applies: the window is still visible at 999 ms
  // and gone, with the report shown, at 1000 ms.
  backend.Advance(999);
  EXPECT_TRUE(pwind.Visible());
  EXPECT_FALSE(owind.Visible());
  backend.Advance(1);
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible());
}

TEST_F(WorkerRunControl, WorkerThatCannotStartLeavesNothingLocked) {
  inputs.ShowReport = true;
  for (bool show_progress : {false, true}) {
    SCOPED_TRACE(show_progress);
    inputs.ShowProgress = show_progress;
    // One thread start is refused in each pass, covering both the direct start and the start after
    // the slide-in.
    backend.RefuseThreads(1);
    run.StartLevel(kCustom);
    // With the progress window, the refused start happens only once the window has slid in.
    if (show_progress) SlideIn();
    EXPECT_FALSE(program.run.WorkerAlive);
    EXPECT_FALSE(program.run.OptimizationRunning);
    EXPECT_FALSE(run.RequestPending());
    EXPECT_TRUE(StartControlsEnabled());
    EXPECT_TRUE(view.EmptyEnabled);
    EXPECT_FALSE(pwind.Visible());
    backend.Advance(2000);
    EXPECT_FALSE(owind.Visible()) << "no run, no report";
  }
  // The next request runs as usual.
  run.StartLevel(kCustom);
  SlideIn();
  EXPECT_TRUE(program.run.WorkerAlive);
  FinishRun();
  EXPECT_EQ(world.memory().AllocationCalls(), 10u);
  EXPECT_TRUE(StartControlsEnabled());
}

TEST_F(WorkerRunControl, EndRunAbortsAndWaitsUntilEveryBlockIsReleased) {
  inputs.ShowReport = true;
  run.StartLevel(kFull);  // 512 blocks
  SlideIn();
  ASSERT_TRUE(program.run.WorkerAlive);
  // A few hand-overs, then the program ends with the worker blocked in the next one.
  ASSERT_TRUE(backend.PumpUntil([this] { return pwind.IProgress.Position() >= 2; }));
  EXPECT_TRUE(run.EndRun(10000));
  EXPECT_FALSE(program.run.WorkerAlive);
  EXPECT_FALSE(program.run.OptimizationRunning);
  EXPECT_EQ(world.memory().LiveBlocks(), 0u);
  EXPECT_LT(world.memory().AllocationCalls(), 512u) << "aborted, not run to the end";
  backend.Advance(2000);
  EXPECT_FALSE(owind.Visible()) << "no window opens while the program closes";
  // After EndRun, run control neither starts nor queues new requests.
  run.StartLevel(kCustom);
  EXPECT_FALSE(program.run.WorkerAlive) << "no run starts once the program ends";
  EXPECT_FALSE(run.RequestPending());
}

TEST_F(WorkerRunControl, EndRunWithdrawsAWaitingRequest) {
  // With the progress window shown by default, this request is still waiting for the slide-in when
  // EndRun withdraws it.
  run.StartLevel(kFull);
  ASSERT_TRUE(run.RequestPending());
  EXPECT_TRUE(run.EndRun(1000));
  // When the slide-in finishes afterwards, it must find no request to start.
  SlideIn();
  EXPECT_FALSE(program.run.WorkerAlive);
  EXPECT_FALSE(pwind.Visible());
  EXPECT_EQ(world.memory().AllocationCalls(), 0u);
}

TEST_F(WorkerRunControl, EmptyButtonEmptiesTheClipboard) {
  world.clipboard().SetFormat(1, 4000);
  // EmptyClipboard returns the clipboard size text, here zero bytes once the single 4000-byte
  // format is gone, and marks the monitor's state as empty.
  EXPECT_EQ(run.EmptyClipboard(), "    0.00 Bytes");
  EXPECT_EQ(world.clipboard().CountFormats(), 0);
  EXPECT_TRUE(program.monitor.ClipboardEmpty);
  EXPECT_FALSE(view.EmptyEnabled);
  EXPECT_TRUE(view.StartControlsEnabled);

  // Held by another program: quietly nothing, the button still greys out.
  world.clipboard().SetFormat(1, 4000);
  world.clipboard().SetHeldByOther(true);
  view.EmptyEnabled = true;  // as a monitor tick that saw data would leave it
  run.EmptyClipboard();
  world.clipboard().SetHeldByOther(false);
  EXPECT_EQ(world.clipboard().CountFormats(), 1);
  EXPECT_FALSE(view.EmptyEnabled);

  // A run ending while the clipboard is known empty keeps "Empty" greyed.
  inputs.ShowProgress = false;
  run.StartLevel(kCustom);
  FinishRun();
  EXPECT_FALSE(view.EmptyEnabled);
}

TEST_F(WorkerRunControl, PacedRunSleepsElevenMsPerBlock) {
  inputs.ShowProgress = false;
  options.SmartOptimization = true;
  options.CheckCpuUsage = true;
  inputs.CustomAmount = 15000000;
  run.StartLevel(kCustom);  // 14 blocks
  FinishRun();
  uint64_t slept = 0;
  for (uint32_t ms : world.clock().sleeps()) slept += ms;
  // 9 ms after each claim plus 2 ms after each release, for 14 blocks.
  EXPECT_EQ(slept, 14u * 11);
}

TEST_F(WorkerRunControl, OptionBoxesChangeWhileTheWorkerReadsThem) {
  CountingMemory counting;
  world.UseMemory(counting);
  inputs.ShowProgress = false;
  options.SmartOptimization = true;
  run.StartLevel(kMedium);  // 384 blocks
  bool tick = false;
  // The worker reads CheckCpuUsage while the UI thread flips it on each pump, until the worker has
  // ended.
  while (program.run.WorkerAlive) {  // the UI thread keeps clicking the pacing box mid-run
    options.CheckCpuUsage = (tick = !tick);
    backend.Pump();
  }
  EXPECT_EQ(counting.claims, 384);
  EXPECT_EQ(counting.live, 0);
  // Each block gives at most one sleep when claimed and one when released, whatever the box showed
  // at that moment.
  EXPECT_LE(world.clock().sleeps().size(), 2u * 384);
}

}  // namespace
}  // namespace nimbrel::optimizer::test
