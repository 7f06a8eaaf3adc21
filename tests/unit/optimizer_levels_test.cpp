// Level amounts, megabyte conversion, the run's time figures and window placement.
#include <gtest/gtest.h>

#include <string>

#include "optimizer/levels.h"
#include "optimizer/taskbar.h"
#include "optimizer_test_support.h"

namespace nimbrel::optimizer {
namespace {

// LevelAmount takes a quarter, a half, three quarters or all of total for the four fixed levels,
// rounding halves to even, and returns the custom amount as given. Unknown types give -1.
// AmountToMegabytes keeps only whole megabytes, so 15000000 / 1048576 = 14.3 becomes 14 and -1
// becomes 0.
TEST(OptimizerLevels, AmountsAndBlocks) {
  struct Case {
    int32_t type;
    uint64_t total;
    int64_t custom;
    int64_t amount;
    int32_t blocks;
  };
  const Case cases[] = {
      {kVeryFast, 536870912, 0, 134217728, 128},
      {kFast, 536870912, 0, 268435456, 256},
      {kMedium, 536870912, 0, 402653184, 384},
      {kFull, 536870912, 0, 536870912, 512},
      {kCustom, 536870912, 15000000, 15000000, 14},
      {kFull, 2147483647, 0, 2147483647, 2047},
      {kVeryFast, 2147483647, 0, 536870912, 512},     // 536870911.75
      {kFast, 2147483647, 0, 1073741824, 1024},       // 1073741823.5 -> even
      {kMedium, 2147483647, 0, 1610612735, 1535},     // 1610612735.25
      {kFast, 5, 0, 2, 0},                            // 2.5 -> 2
      {kFast, 7, 0, 4, 0},                            // 3.5 -> 4
      {kVeryFast, 10, 0, 2, 0},                       // 2.5 -> 2
      {kMedium, 25769803776, 0, 19327352832, 18432},  // 24 GiB, past 32 bits
      {7, 536870912, 0, -1, 0},
      {-1, 536870912, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " total " << c.total);
    const int64_t amount = LevelAmount(c.type, c.total, c.custom);
    EXPECT_EQ(amount, c.amount);
    EXPECT_EQ(AmountToMegabytes(amount), c.blocks);
  }
}

TEST(OptimizerLevels, RunTimes) {
  const platform::LocalTime start{10, 15, 7, 800};
  const platform::LocalTime end{10, 15, 10, 200};  // 2.4 s later
  // The start time drops its 800 ms to 10:15:07. The second argument pushes the stop time
  // 10:15:10.200 up to 10:15:11, so the shown span is 4 s although 2.4 s passed.
  const auto start_shown = WholeSeconds(start);
  const auto stop_shown = WholeSeconds(end, 1);
  const auto span = Span(start_shown, stop_shown);
  platform::SimLocale locale;
  locale.SetLongTimeFormat("H:mm:ss");
  EXPECT_EQ(locale.FormatLongTime(start_shown), "10:15:07");
  EXPECT_EQ(locale.FormatLongTime(stop_shown), "10:15:11");
  EXPECT_EQ(locale.FormatLongTime(span), "0:00:04");
  // Across midnight the span stays under a day.
  const auto late = WholeSeconds({23, 59, 59, 500}, 1);
  // 23:59:59.500 pushed up wraps to midnight, and the span from 23:59:58 still reads 2 s instead
  // of going negative.
  EXPECT_EQ(locale.FormatLongTime(late), "0:00:00");
  EXPECT_EQ(locale.FormatLongTime(Span({23, 59, 58, 0}, late)), "0:00:02");
}

// A duration is no time of day: under a 12-hour locale four seconds must not read
// "12:00:04 AM".
TEST(OptimizerLevels, DurationPictureDropsTwelveHourForm) {
  const struct {
    const char* long_format;
    const char* duration;
  } cases[] = {
      {"H:mm:ss", "0:00:04"},      {"HH:mm:ss", "00:00:04"},  {"h:mm:ss tt", "0:00:04"},
      {"hh:mm:ss tt", "00:00:04"}, {"tt h:mm:ss", "0:00:04"}, {"h 'h' mm", "0 h 00"},
      {"h:mm:ss t", "0:00:04"},
  };
  platform::SimLocale locale;
  for (const auto& c : cases) {
    // DurationPicture drops the tt and t markers, shows h as unpadded hours counted from 0, and
    // leaves quoted text such as 'h' untouched.
    EXPECT_EQ(locale.FormatTime({0, 0, 4, 0}, DurationPicture(c.long_format)), c.duration) << c.long_format;
  }
}

TEST(OptimizerTaskbar, TopAndSlidePath) {
  using platform::Rect;
  using platform::TaskbarEdge;
  struct Case {
    std::string name;
    TaskbarEdge edge;
    Rect taskbar;
    bool fail;
    Rect work;
    int32_t top;
    SlidePath progress;  // 290 x 70
  };
  // For a 290 x 70 window the path starts at the screen's right edge, 1024, and stops with its
  // right side on the work area's right: 1024 - 290 = 734, or 964 - 290 = 674. It sits 70 above a
  // foot that, for a bottom bar, is the higher of the work area's foot and the bar's top: 748 - 70
  // = 678 when thin, 738 - 70 = 668 when hidden.
  const Case cases[] = {
      {"Bottom", TaskbarEdge::Bottom, {0, 738, 1024, 768}, false, {0, 0, 1024, 738}, 738, {1024, 668, 734}},
      {"Top", TaskbarEdge::Top, {0, 0, 1024, 30}, false, {0, 30, 1024, 768}, 0, {1024, 698, 734}},
      {"Left", TaskbarEdge::Left, {0, 0, 60, 768}, false, {60, 0, 1024, 768}, 0, {1024, 698, 734}},
      {"Right", TaskbarEdge::Right, {964, 0, 1024, 768}, false, {0, 0, 964, 768}, 0, {1024, 698, 674}},
      {"QueryFails", TaskbarEdge::Bottom, {0, 738, 1024, 768}, true, {0, 0, 1024, 738}, 0, {1024, 668, 734}},
      // Wine's shell reports a one-pixel bar at the foot while its taskbar is 20 pixels high.
      {"Thin", TaskbarEdge::Bottom, {0, 767, 1024, 768}, false, {0, 0, 1024, 748}, 767, {1024, 678, 734}},
      // An auto-hidden bar leaves the work area the whole screen: the bar's own top counts.
      {"Hidden", TaskbarEdge::Bottom, {0, 738, 1024, 768}, false, {0, 0, 1024, 768}, 738, {1024, 668, 734}},
  };
  test::SimWorld world;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.shell().SetScreen(1024, 768);
    world.shell().SetTaskbar(c.edge, c.taskbar);
    world.shell().SetWorkArea(c.work);
    world.shell().FailTaskbarPosition(c.fail);
    // TaskbarTop is the bar's top only for a bottom bar; the other edges and a failed query give
    // 0.
    EXPECT_EQ(TaskbarTop(world.shell()), c.top);
    const SlidePath path = SlideInPath(world.shell(), 290, 70);
    EXPECT_EQ(path.start_left, c.progress.start_left);
    EXPECT_EQ(path.top, c.progress.top);
    EXPECT_EQ(path.stop_left, c.progress.stop_left);
  }
}

TEST(OptimizerTaskbar, SlideStepsNeverOvershoot) {
  struct Case {
    int32_t start, stop, steps;
  };
  // Each step moves 10 pixels toward stop (290 / 29 in the first case) and ends exactly on it. A
  // start already left of stop takes no step and stays where it is.
  for (const Case c : {Case{1024, 734, 29}, Case{1024, 764, 26}, Case{1024, 674, 35}, Case{700, 734, 0}}) {
    int32_t left = c.start;
    int steps = 0;
    while (SlideStep(left, c.stop)) ++steps;
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(left, std::min(c.start, c.stop));
  }
}

}  // namespace
}  // namespace nimbrel::optimizer
