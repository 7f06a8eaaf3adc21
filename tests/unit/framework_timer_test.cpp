#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace nimbrel::fw::testing {
namespace {

using TimerTest = FrameworkTest;

TEST_F(TimerTest, OneShotStepsSlideAWindowInPlace) {
  // The slide-in pattern: each step stops its timer and starts it again while not in place.
  Form form(Design("PWind", 290, 70));
  Timer step(&form, "Timer2", 10, false);
  std::vector<uint64_t> step_times;
  step.OnTimer = [&](Component&) {
    step.SetEnabled(false);
    step_times.push_back(backend.Now());
    if (form.Left() > 1024 - form.Width()) {
      form.SetPosition(form.Left() - 10, form.Top());
      step.SetEnabled(true);
    }
  };
  form.SetPosition(1024, 668);
  step.SetEnabled(true);
  backend.Advance(10000);
  EXPECT_EQ(form.Left(), 734);
  ASSERT_EQ(step_times.size(), 30u);  // 29 moves, then the step that finds it in place
  EXPECT_EQ(step_times.front(), 10u);
  EXPECT_EQ(step_times.back(), 300u);
  EXPECT_FALSE(backend.DueTime(step).has_value());
}

TEST_F(TimerTest, EnablingARunningTimerKeepsItsPeriod) {
  Timer close(nullptr, "Timer1", 60000, true);
  int fired = 0;
  close.OnTimer = [&](Component&) {
    close.SetEnabled(false);
    ++fired;
  };
  backend.Advance(50000);
  close.SetEnabled(true);  // shown again: no restart
  backend.Advance(9999);
  EXPECT_EQ(fired, 0);
  backend.Advance(1);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, IntervalRules) {
  Timer t(nullptr, "t", 0, true);
  int fired = 0;
  t.OnTimer = [&](Component&) { ++fired; };
  backend.Advance(100000);
  EXPECT_EQ(fired, 0) << "an interval of 0 never fires";

  t.SetInterval(1000);  // enabled with a real period now: starts
  backend.Advance(700);
  t.SetInterval(500);  // a new period restarts it from now
  backend.Advance(499);
  EXPECT_EQ(fired, 0);
  backend.Advance(1);
  EXPECT_EQ(fired, 1);
  t.SetInterval(500);  // the same period: no restart
  backend.Advance(500);
  EXPECT_EQ(fired, 2);

  t.SetEnabled(false);
  backend.Advance(5000);
  EXPECT_EQ(fired, 2) << "disabling stops";
}

TEST_F(TimerTest, HiddenFormKeepsItsTimers) {
  Form form(Design("MainForm"));
  Timer tick(&form, "IndicatorsTimer", 600, true);
  int fired = 0;
  tick.OnTimer = [&](Component&) { ++fired; };
  form.Show();
  backend.Advance(600);
  form.Hide();
  backend.Advance(1200);
  EXPECT_EQ(fired, 3);
}

TEST_F(TimerTest, DueTimersFireInTimeOrderThenStartingOrder) {
  Timer slow(nullptr, "slow", 30, true);
  Timer fast(nullptr, "fast", 10, true);
  std::vector<std::string> log;
  slow.OnTimer = [&](Component&) { log.push_back("slow@" + std::to_string(backend.Now())); };
  fast.OnTimer = [&](Component&) { log.push_back("fast@" + std::to_string(backend.Now())); };
  backend.Advance(30);
  EXPECT_EQ(log, (std::vector<std::string>{"fast@10", "fast@20", "slow@30", "fast@30"}));
}

// Windows dispatches WM_TIMER wherever the UI thread handles messages: in a pump inside
// long work, and in the own loops of message boxes and pop-up menus. A timer due several
// periods ago fires once there and keeps its phase.
TEST_F(TimerTest, TimersFireWhereverMessagesAreHandled) {
  Form form(Design("MainForm"));
  PopupMenu menu(&form, "TrayPopup");
  Timer tick(&form, "IndicatorsTimer", 600, true);
  std::vector<uint64_t> fired;
  tick.OnTimer = [&](Component&) { fired.push_back(backend.Now()); };

  backend.ProcessMessages();
  EXPECT_TRUE(fired.empty()) << "no work between pumps: the clock stands";
  backend.SetWorkBetweenPumps(250);
  for (int i = 0; i < 3; ++i) backend.ProcessMessages();
  EXPECT_EQ(fired, (std::vector<uint64_t>{750}));
  backend.SetWorkBetweenPumps(2000);
  backend.ProcessMessages();
  EXPECT_EQ(fired, (std::vector<uint64_t>{750, 2750})) << "three periods late, fired once";
  EXPECT_EQ(backend.DueTime(tick), 3000u);
  backend.SetWorkBetweenPumps(0);

  struct Modal {
    const char* what;
    std::function<void()> show;
  };
  const Modal modals[] = {
      {"message box", [&] { app.ShowError("Invalid data type"); }},
      {"pop-up menu", [&] { menu.Popup(10, 10); }},
  };
  backend.SetModalTime(1300);
  for (const Modal& m : modals) {
    SCOPED_TRACE(m.what);
    fired.clear();
    bool posted_ran = false, input_ran = false;
    backend.Post([&] { posted_ran = true; });
    backend.WhileNextModal([&] { input_ran = true; });
    const uint64_t shown = backend.Now();
    m.show();
    EXPECT_EQ(backend.Now(), shown + 1300);
    EXPECT_EQ(fired.size(), 2u);  // a period is 600 ms
    EXPECT_TRUE(posted_ran);
    EXPECT_TRUE(input_ran);
  }
}

// As on Windows, a handler that shows a box meets its own timer again inside the box.
TEST_F(TimerTest, AHandlerThatShowsABoxIsEnteredAgainFromIt) {
  Timer tick(nullptr, "tick", 600, true);
  int depth = 0, deepest = 0, boxes = 0;
  tick.OnTimer = [&](Component&) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (boxes++ == 0) app.ShowError("box");
    --depth;
  };
  backend.SetModalTime(700);
  backend.Advance(600);
  EXPECT_EQ(deepest, 2);
  EXPECT_EQ(backend.Now(), 1300u);
  EXPECT_EQ(backend.DueTime(tick), 1800u);
}

// A posted closure that shows a box has the rest of the queue run from the box's loop;
// the drain it interrupted must then find nothing left, not run or pop past the end.
TEST_F(TimerTest, AClosureThatPumpsLeavesTheRestOfTheQueueRunOnce) {
  std::vector<std::string> ran;
  backend.Post([&] {
    ran.push_back("box");
    app.ShowError("box");
  });
  backend.Post([&] { ran.push_back("second"); });
  backend.Post([&] { ran.push_back("third"); });
  backend.Pump();
  EXPECT_EQ(ran, (std::vector<std::string>{"box", "second", "third"}));
}

}  // namespace
}  // namespace nimbrel::fw::testing
