// Run control end to end on the headless backend: a real worker thread, the bar handed
// over to the UI thread, the completion step, refused overlapping requests.
#include <gtest/gtest.h>

#include "optimizer_ui_fixture.h"

namespace nimbrel::optimizer::test {
namespace {

using WorkerRunControl = RunFixture;

TEST_F(WorkerRunControl, TwelveHourLocaleShowsTimesOfDayButAPlainDuration) {
  main.CheckBox3.SetChecked(false);
  world.locale().SetLongTimeFormat("h:mm:ss tt");
  world.locale().SetNow({10, 15, 7, 800});
  run.CStartClick();
  world.locale().SetNow({10, 15, 10, 200});
  FinishRun();
  EXPECT_EQ(owind.tBef.Caption(), "10:15:07 AM");
  EXPECT_EQ(owind.tAft.Caption(), "10:15:11 AM");
  EXPECT_EQ(owind.tOpt.Caption(), "0:00:04");
}

TEST_F(WorkerRunControl, RunWithoutProgressWindowWritesFiguresAndTimes) {
  main.CheckBox3.SetChecked(false);
  main.CheckBox4.SetChecked(true);
  main.MemoryBar.SetPosition(15000000);
  world.memory().SetStatus({.dwMemoryLoad = 50, .dwTotalPhys = kTotal512, .dwAvailPhys = 104857600});
  world.locale().SetNow({10, 15, 7, 800});

  run.CStartClick();
  EXPECT_TRUE(WorkerAlive) << "no progress window: the worker starts at once";
  EXPECT_TRUE(main.StartControlsDisabled());
  EXPECT_TRUE(pwind.FAbort.Enabled());
  EXPECT_EQ(owind.mBef.Caption(), "100 MB");
  EXPECT_EQ(owind.tBef.Caption(), "10:15:07");
  for (fw::Label* unknown : {&owind.mAft, &owind.mFre, &owind.tAft, &owind.tOpt})
    EXPECT_EQ(unknown->Caption(), "-");

  world.memory().SetStatus({.dwMemoryLoad = 40, .dwTotalPhys = kTotal512, .dwAvailPhys = 157286400});
  world.locale().SetNow({10, 15, 10, 200});  // 2.4 s later
  FinishRun();

  EXPECT_EQ(world.memory().AllocationCalls(), 14u) << "15,000,000 bytes are 14 whole megabytes";
  EXPECT_EQ(world.memory().LiveBlocks(), 0u);
  EXPECT_EQ(owind.mAft.Caption(), "150 MB");
  EXPECT_EQ(owind.mFre.Caption(), "50 MB");
  EXPECT_EQ(owind.tAft.Caption(), "10:15:11");
  EXPECT_EQ(owind.tOpt.Caption(), "0:00:04");
  EXPECT_FALSE(OptimizationRunning);
  EXPECT_TRUE(main.StartControlsEnabled());
  EXPECT_TRUE(main.BitBtn1.Enabled()) << "the clipboard was not empty";
  EXPECT_EQ(rearms, 1) << "the scheduler's timers back on";
  EXPECT_EQ(pwind.IProgress.Position(), 100) << "the hidden window's bar still moves";
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization completed!");
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible()) << "report shown by the completion step";
}

TEST_F(WorkerRunControl, LessMemoryAfterTheRunGivesANegativeFreedFigure) {
  main.CheckBox3.SetChecked(false);
  world.memory().SetStatus({.dwTotalPhys = kTotal512, .dwAvailPhys = 209715200});
  run.CStartClick();
  world.memory().SetStatus({.dwTotalPhys = kTotal512, .dwAvailPhys = 104857600});
  FinishRun();
  EXPECT_EQ(owind.mFre.Caption(), "-104857600 Bytes") << "a negative count is not scaled";
  EXPECT_FALSE(owind.Visible()) << "report not ticked";
}

TEST_F(WorkerRunControl, EachLevelStartsItsAmountFromButtonsAndTrayItems) {
  CountingMemory counting;
  world.UseMemory(counting);
  main.CheckBox3.SetChecked(false);
  main.MemoryBar.SetPosition(15000000);
  struct Case {
    const char* name;
    std::function<void()> request;
    int blocks;
  };
  const Case cases[] = {
      {"_VStart", [&] { run._VStartClick(); }, 128},
      {"_FStart", [&] { run._FStartClick(); }, 256},
      {"_MStart", [&] { run._MStartClick(); }, 384},
      {"FStart", [&] { run.FStartClick(); }, 512},
      {"CStart", [&] { run.CStartClick(); }, 14},
      {"Veryfastoptimization1", [&] { run.Veryfastoptimization1Click(); }, 128},
      {"Fastoptimization1", [&] { run.Fastoptimization1Click(); }, 256},
      {"Mediumoptimization1", [&] { run.Mediumoptimization1Click(); }, 384},
      {"Fulloptimize1", [&] { run.Fulloptimize1Click(); }, 512},
      {"Customoptimization1", [&] { run.Customoptimization1Click(); }, 14},
      {"Optimizenow1 Medium",
       [&] {
         run.OptimizationType = kMedium;
         run.Optimizenow1Click();
       },
       384},
      {"BitBtn2 Very fast",
       [&] {
         run.RadioButton1Click();
         run.BitBtn2Click();
       },
       128},
      {"BitBtn2 Fast",
       [&] {
         run.RadioButton2Click();
         run.BitBtn2Click();
       },
       256},
      {"BitBtn2 Full",
       [&] {
         run.RadioButton4Click();
         run.BitBtn2Click();
       },
       512},
      {"BitBtn2 Custom",
       [&] {
         run.RadioButton5Click();
         run.BitBtn2Click();
       },
       14},
      {"BitBtn2 type 7",
       [&] {
         run.OptimizationType = 7;
         run.BitBtn2Click();
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    counting.claims = 0;
    c.request();
    FinishRun();
    EXPECT_EQ(counting.claims, c.blocks);
    EXPECT_EQ(counting.live, 0);
  }
}

TEST_F(WorkerRunControl, UnknownLevelChangesNothing) {
  run.OptimizationType = 7;
  run.BitBtn2Click();
  EXPECT_FALSE(WorkerAlive);
  EXPECT_FALSE(run.RequestPending());
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(main.StartControlsEnabled());
  EXPECT_EQ(owind.mBef.Caption(), "-");
}

TEST_F(WorkerRunControl, RequestsWhileOneWaitsForTheProgressWindowAreRefused) {
  CountingMemory counting;
  world.UseMemory(counting);
  run._VStartClick();  // 128 blocks, window sliding in
  ASSERT_TRUE(pwind.Visible());
  EXPECT_TRUE(run.RequestPending());
  EXPECT_FALSE(WorkerAlive);

  backend.Advance(150);  // half-way: the hotkey, a scheduler trigger and a tray item fire now
  run.BitBtn2Click();
  run.FStartClick();
  run.Fulloptimize1Click();
  EXPECT_FALSE(WorkerAlive) << "no worker before the window is in place";

  backend.Advance(150);
  EXPECT_TRUE(run.ProgressWindowReady());
  EXPECT_TRUE(WorkerAlive);
  EXPECT_FALSE(run.RequestPending());
  run.FStartClick();  // worker exists, maybe before it has set OptimizationRunning
  FinishRun();
  EXPECT_EQ(counting.claims, 128) << "exactly one run, of the first request";
  EXPECT_FALSE(run.RequestPending());
}

TEST_F(WorkerRunControl, RequestWhileLastRunsProgressWindowIsStillVisible) {
  CountingMemory counting;
  world.UseMemory(counting);
  main.CheckBox4.SetChecked(true);
  run._VStartClick();
  SlideIn();
  FinishRun();
  ASSERT_TRUE(pwind.Visible()) << "close held back for a second";
  EXPECT_TRUE(pwind.Timer1.Enabled());

  backend.Advance(500);
  counting.claims = 0;
  run._FStartClick();
  EXPECT_TRUE(WorkerAlive) << "the visible window counts as in place";
  EXPECT_FALSE(pwind.Timer1.Enabled()) << "the last run's close must not end this one";
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization in progress ...");
  backend.Advance(1000);
  EXPECT_TRUE(pwind.Visible());
  FinishRun();
  EXPECT_EQ(counting.claims, 256);
  backend.Advance(999);
  EXPECT_TRUE(pwind.Visible());
  EXPECT_FALSE(owind.Visible());
  backend.Advance(1);
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible());
}

TEST_F(WorkerRunControl, EmptyButtonEmptiesTheClipboard) {
  world.clipboard().SetFormat(1, 4000);
  main.BitBtn1.SetEnabled(true);
  run.BitBtn1Click();
  EXPECT_EQ(world.clipboard().CountFormats(), 0);
  EXPECT_TRUE(monitor::State().ClipboardEmpty);
  EXPECT_FALSE(main.BitBtn1.Enabled());
  EXPECT_EQ(main.CliUsed.Caption(), "    0.00 Bytes");

  // Held by another program: quietly nothing, the button still greys out.
  world.clipboard().SetFormat(1, 4000);
  world.clipboard().SetHeldByOther(true);
  main.BitBtn1.SetEnabled(true);
  run.BitBtn1Click();
  world.clipboard().SetHeldByOther(false);
  EXPECT_EQ(world.clipboard().CountFormats(), 1);
  EXPECT_FALSE(main.BitBtn1.Enabled());

  // A run ending while the clipboard is known empty keeps "Empty" greyed.
  main.CheckBox3.SetChecked(false);
  run.CStartClick();
  FinishRun();
  EXPECT_FALSE(main.BitBtn1.Enabled());
}

TEST_F(WorkerRunControl, MemoryBarChangeShowsTheAmount) {
  main.MemoryBar.SetPosition(15000000);
  run.MemoryBarChange();
  EXPECT_EQ(main.M2Optimize.Caption(), "14 MB");
}

TEST_F(WorkerRunControl, PacedRunSleepsElevenMsPerBlock) {
  main.CheckBox3.SetChecked(false);
  options.SmartOptimization = true;
  options.CheckCpuUsage = true;
  main.MemoryBar.SetPosition(15000000);
  run.CStartClick();  // 14 blocks
  FinishRun();
  uint64_t slept = 0;
  for (uint32_t ms : world.clock().sleeps()) slept += ms;
  EXPECT_EQ(slept, 14u * 11);
}

TEST_F(WorkerRunControl, OptionBoxesChangeWhileTheWorkerReadsThem) {
  CountingMemory counting;
  world.UseMemory(counting);
  main.CheckBox3.SetChecked(false);
  options.SmartOptimization = true;
  run._MStartClick();  // 384 blocks
  bool tick = false;
  while (WorkerAlive) {  // the UI thread keeps clicking the pacing box mid-run
    options.CheckCpuUsage = (tick = !tick);
    backend.Pump();
  }
  EXPECT_EQ(counting.claims, 384);
  EXPECT_EQ(counting.live, 0);
  EXPECT_LE(world.clock().sleeps().size(), 2u * 384);
}

}  // namespace
}  // namespace nimbrel::optimizer::test
