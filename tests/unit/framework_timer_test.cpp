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

}  // namespace
}  // namespace nimbrel::fw::testing
