// The progress and report windows: placement, slide-in, close delay, automatic close,
// and their sequences around a run.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "optimizer_ui_fixture.h"

namespace nimbrel::optimizer::test {
namespace {

using OptimizerWindows = RunFixture;
using WorkerWindows = RunFixture;

// Left edges after each 10 ms step until the window stops moving.
std::vector<int> SlideSteps(fw::HeadlessBackend& backend, fw::Form& form) {
  // The loop stops at the first step that leaves the left edge where it was, so that resting value
  // is never recorded twice. The cap of 100 steps ends a window that never stops moving.
  std::vector<int> lefts;
  for (int i = 0; i < 100; ++i) {
    backend.Advance(10);
    if (!lefts.empty() && lefts.back() == form.Left()) break;
    lefts.push_back(form.Left());
  }
  return lefts;
}

TEST_F(OptimizerWindows, ProgressWindowSlidesInAboveTheTaskbar) {
  // The position set before showing shows that Show resets the bar to 0.
  pwind.IProgress.SetPosition(70);
  pwind.Show();
  EXPECT_EQ(pwind.Left(), 1024);
  EXPECT_EQ(pwind.Top(), 668);
  EXPECT_EQ(pwind.Width(), 290);
  EXPECT_EQ(pwind.IProgress.Position(), 0);
  EXPECT_FALSE(pwind.CloseAllowed());
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization in progress ...");
  EXPECT_TRUE(pwind.StayOnTop());
  EXPECT_TRUE(pwind.Borderless());

  // 290 ms is 29 steps of 10 pixels: 1024 - 290 = 734. The window rests with its 290-pixel width
  // ending at the screen's right edge.
  backend.Advance(290);
  EXPECT_EQ(pwind.Left(), 734) << "29 steps of 10 pixels";
  EXPECT_FALSE(run.ProgressWindowReady()) << "arrival is seen on the next step";
  // Arrival is only noticed on the 30th tick, which also switches Timer2 off.
  backend.Advance(10);
  EXPECT_TRUE(run.ProgressWindowReady());
  EXPECT_EQ(pwind.Left(), 734);
  EXPECT_EQ(pwind.Top(), 668);
  EXPECT_FALSE(pwind.Timer2.Enabled());
}

TEST_F(OptimizerWindows, ReportWindowSlidesInAndClosesAfterAMinute) {
  owind.Show();
  EXPECT_EQ(owind.Left(), 1024);
  EXPECT_EQ(owind.Top(), 518);
  const auto lefts = SlideSteps(backend, owind);
  // The 26 steps come from 27 advances, because the last advance only saw that the window had
  // stopped. That makes 270 ms, and the edge comes to rest at 1024 - 260 = 764.
  EXPECT_EQ(lefts.size(), 26u);
  EXPECT_EQ(lefts.back(), 764);
  // 270 ms have passed already, so this leaves the report one millisecond short of its minute.
  backend.Advance(60000 - 270 - 1);
  EXPECT_TRUE(owind.Visible());
  backend.Advance(1);
  EXPECT_FALSE(owind.Visible());
}

TEST_F(OptimizerWindows, ReportShownAgainKeepsItsRunningMinute) {
  owind.Show();
  // After 50 s plus 10 s, a full minute has passed since the first Show. Hide and Show do not
  // restart the count.
  backend.Advance(50000);
  owind.Hide();  // as the completion step of the next run does
  owind.Show();
  backend.Advance(9999);
  EXPECT_TRUE(owind.Visible());
  backend.Advance(1);
  EXPECT_FALSE(owind.Visible()) << "closes 10 s after the new showing";
}

TEST_F(OptimizerWindows, ReportClosesByItsButtons) {
  // The casts give the initializer list one element type, so both buttons run through the same
  // checks.
  for (fw::Button* button :
       {static_cast<fw::Button*>(&owind.Button1), static_cast<fw::Button*>(&owind.FAbort)}) {
    owind.Show();
    button->UserClick();
    EXPECT_FALSE(owind.Visible()) << button->Name();
  }
}

TEST_F(OptimizerWindows, ReportClosesWhenTheProgressWindowAppears) {
  owind.Show();
  pwind.Show();
  EXPECT_FALSE(owind.Visible());
  EXPECT_TRUE(pwind.Visible());
}

TEST_F(OptimizerWindows, CloseIsHeldBackOneSecondThenShowsTheReport) {
  inputs.ShowReport = true;
  pwind.Show();
  SlideIn();
  // The close is held back by Timer1 for 1000 ms. The report appears only once the window has
  // gone, and only because no worker is alive.
  pwind.UserClose();
  EXPECT_TRUE(pwind.Visible());
  EXPECT_TRUE(pwind.Timer1.Enabled());
  backend.Advance(999);
  EXPECT_TRUE(pwind.Visible());
  backend.Advance(1);
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible()) << "no worker: the report follows";
}

TEST_F(OptimizerWindows, TaskbarElsewherePlacesBothAtTheBottomRightOfTheWorkArea) {
  // The taskbar is on the right, so the work area ends at x 964. Both windows keep their heights
  // (70 and 220) above its bottom edge of 768.
  world.shell().SetTaskbar(platform::TaskbarEdge::Right, {964, 0, 1024, 768});
  world.shell().SetWorkArea({0, 0, 964, 768});
  pwind.Show();
  EXPECT_EQ(pwind.Top(), 768 - 70);
  SlideIn();
  backend.Advance(60);
  EXPECT_EQ(pwind.Left(), 964 - 290);
  owind.Show();
  EXPECT_EQ(owind.Top(), 768 - 220);
  // 400 ms is more than the report's 270 ms slide.
  backend.Advance(400);
  EXPECT_EQ(owind.Left(), 964 - 260);
}

TEST_F(WorkerWindows, NormalEndClosesAfterOneSecondAndShowsTheReport) {
  inputs.ShowReport = true;
  run.StartLevel(kVeryFast);
  SlideIn();
  ASSERT_TRUE(program.run.WorkerAlive);
  FinishRun();
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization completed!");
  EXPECT_EQ(pwind.IProgress.Position(), 100);
  // The completion step asks the window to close. That close is held back for one second, just as
  // a user's close is.
  EXPECT_TRUE(pwind.Visible()) << "the completion step's close is refused";
  EXPECT_FALSE(owind.Visible());
  backend.Advance(1000);
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible());
  EXPECT_NE(owind.mAft.Caption(), "-");
  backend.Advance(60000);
  EXPECT_FALSE(owind.Visible());
}

TEST_F(WorkerWindows, AbortClosesAtOnceAndTheCompletionStepShowsTheReport) {
  // Each claim reuses one shared block, so the 512 claims of a full run stay cheap. A count below
  // 512 shows the abort cut the run short. A live count of 0 shows every claimed block was freed.
  CountingMemory counting;
  world.UseMemory(counting);
  inputs.ShowReport = true;
  run.StartLevel(kFull);  // 512 blocks
  SlideIn();
  ASSERT_TRUE(program.run.WorkerAlive);
  pwind.FAbort.UserClick();
  EXPECT_FALSE(pwind.Visible()) << "closes at once";
  EXPECT_FALSE(owind.Visible()) << "the worker still exists";
  FinishRun();
  EXPECT_LT(counting.claims, 512);
  EXPECT_EQ(counting.live, 0);
  EXPECT_EQ(pwind.IProgress.Position(), 100);
  EXPECT_TRUE(owind.Visible());
  EXPECT_TRUE(StartControlsEnabled());
}

TEST_F(WorkerWindows, AbortInTheSecondAfterARunOnlyCloses) {
  inputs.ShowReport = true;
  run.StartLevel(kCustom);
  SlideIn();
  FinishRun();
  ASSERT_TRUE(pwind.Visible());
  // 400 ms into the one-second hold, the abort closes the window at once and ends the hold.
  backend.Advance(400);
  pwind.FAbort.UserClick();
  EXPECT_FALSE(pwind.Visible());
  EXPECT_TRUE(owind.Visible());
  EXPECT_FALSE(pwind.Timer1.Enabled()) << "the held-back close is over";

  // The next run's window stays up past the moment the old close delay would have ended.
  CountingMemory counting;
  world.UseMemory(counting);
  run.StartLevel(kFast);  // 256 blocks
  SlideIn();
  ASSERT_TRUE(program.run.WorkerAlive);
  // The old hold would have ended 600 ms after the abort. Advancing a full second passes that
  // moment while the new run's window must stay up.
  backend.Advance(1000);
  EXPECT_TRUE(pwind.Visible());
  EXPECT_FALSE(owind.Visible());
  FinishRun();
  EXPECT_EQ(pwind.State.Caption(), "Memory optimization completed!");
  EXPECT_TRUE(pwind.Visible()) << "held back a second after the run";
  backend.Advance(1000);
  EXPECT_FALSE(pwind.Visible());
  EXPECT_NE(owind.mAft.Caption(), "-") << "the report of the full run";
}

TEST_F(WorkerWindows, AbortWhileTheWindowSlidesInWithdrawsTheRequest) {
  inputs.ShowReport = true;
  run.StartLevel(kFull);
  // 150 ms is about half of the 300 ms slide, so the run request is still waiting for the window
  // to arrive.
  backend.Advance(150);  // half-way in
  ASSERT_TRUE(run.RequestPending());
  EXPECT_FALSE(StartControlsEnabled());
  pwind.FAbort.UserClick();
  EXPECT_FALSE(pwind.Visible());
  EXPECT_FALSE(run.RequestPending());
  EXPECT_TRUE(StartControlsEnabled());
  EXPECT_TRUE(view.EmptyEnabled);
  backend.Advance(2000);
  EXPECT_FALSE(program.run.WorkerAlive) << "no run follows";
  // No claim at all shows the withdrawn request never reached the worker.
  EXPECT_EQ(world.memory().AllocationCalls(), 0u);
  EXPECT_FALSE(owind.Visible()) << "no report of a run that never was";

  // A new request slides the window in again and runs.
  run.StartLevel(kCustom);
  EXPECT_TRUE(pwind.Visible());
  SlideIn();
  EXPECT_TRUE(program.run.WorkerAlive);
  FinishRun();
  // The fixture sets the custom amount to kMemoryBarMin, and that run makes 10 claims.
  EXPECT_EQ(world.memory().AllocationCalls(), 10u);
}

// Holds the worker inside its first claim until the test lets it go, so that what happens
// while a run still goes is seen on every run of the test, not only when timing allows.
class HeldMemory : public CountingMemory {
 public:
  // held_ is set before waiting, so the test thread can see the worker has arrived. Once released_
  // is set it stays true, so later claims pass straight through.
  void* VirtualAlloc(size_t bytes) override {
    {
      std::unique_lock lock(mutex_);
      held_ = true;
      changed_.wait(lock, [this] { return released_; });
    }
    return CountingMemory::VirtualAlloc(bytes);
  }
  bool Held() {
    std::lock_guard lock(mutex_);
    return held_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  // The mutex guards both flags, which the worker thread and the test thread each read and write.
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false;
};

TEST_F(WorkerWindows, SystemCloseDuringARunIsHeldBackAndTheRunGoesOn) {
  HeldMemory held;
  // Whatever happens below, the worker is let go and ends before the memory it uses goes.
  struct LetGo {
    HeldMemory& held;
    fw::HeadlessBackend& backend;
    const state::RunFlags& flags;
    ~LetGo() {
      held.Release();
      backend.PumpUntil([this] { return !flags.WorkerAlive; });
    }
  } let_go{held, backend, program.run};
  world.UseMemory(held);
  inputs.ShowReport = true;
  run.StartLevel(kFast);  // 256 blocks
  SlideIn();
  // The hand-overs before the first claim need the pump.
  for (int i = 0; i < 1000 && !held.Held(); ++i)
    backend.PumpUntil([&] { return held.Held(); }, std::chrono::milliseconds(10));
  // Up to 1000 pumps of 10 ms give the worker about ten seconds to reach its first claim.
  ASSERT_TRUE(held.Held()) << "the run did not start";
  // The worker is blocked inside its first claim, so the close is certain to come while the run is
  // still going.
  pwind.UserClose();
  EXPECT_TRUE(pwind.Visible());
  backend.Advance(1000);
  EXPECT_FALSE(pwind.Visible()) << "closed a second after the user asked";
  EXPECT_TRUE(program.run.WorkerAlive);
  EXPECT_FALSE(owind.Visible()) << "no report while the worker still runs";
  held.Release();
  FinishRun();
  // All 256 claims show that the system close did not abort the run.
  EXPECT_EQ(held.claims, 256) << "not aborted";
  EXPECT_TRUE(owind.Visible()) << "the completion step shows the report";
}

}  // namespace
}  // namespace nimbrel::optimizer::test
