// The five windows' layouts and pictures at the display scales users run: 96 (the design),
// 120, 144 and 192 DPI. The Win32 side places each control by DisplayScale::Area of its
// design rectangle on its form; these tests hold that placement to what the eye needs:
// what meets in the design meets on the display, nothing new overlaps, and what the
// design holds inside a container stays inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_form_skin.h"
#include "app_fixture.h"
#include "framework/display_scale.h"
#include "monitor/graph.h"
#include "monitor/tray_images.h"
#include "optimizer/artwork.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/taskbar.h"
#include "processes/process_manager_form.h"
#include "startup/startup_manager_form.h"

namespace nimbrel::app::test {
namespace {

using fw::DisplayScale;
using fw::Edges;

constexpr int kDpis[] = {96, 120, 144, 192};

TEST(DisplayScale, EdgesRoundHalvesUpAndLengthsFollowTheEdges) {
  struct Case {
    int dpi, design, edge;
  };
  const Case cases[] = {
      {96, 0, 0},     {96, 1, 1},      {96, 87, 87},  {96, -3, -3},   {120, 1, 1},    {120, 2, 3},
      {120, 87, 109}, {120, 113, 141}, {120, -2, -2}, {144, 1, 2},    {144, 3, 5},    {144, 85, 128},
      {144, -1, -1},  {144, -3, -4},   {192, 1, 2},   {192, 87, 174}, {192, -5, -10}, {0, 7, 7},  // 0: design
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayScale(c.dpi).Edge(c.design), c.edge) << c.dpi << " " << c.design;
  for (int dpi : kDpis) {
    const DisplayScale s(dpi);
    // Lengths laid end to end add up to the length of the whole, wherever they start.
    for (int from = -20; from < 40; ++from)
      EXPECT_EQ(s.Extent(from, 3) + s.Extent(from + 3, 5), s.Extent(from, 8)) << dpi << " from " << from;
    // A design length taken back from the display comes back whole.
    for (int length = 0; length < 700; ++length) EXPECT_EQ(s.FromDevice(s.Size(length)), length) << dpi;
  }
}

struct Placed {
  std::string name;
  fw::Bounds design;
  Edges shown;
};

bool Overlap(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// Every control of the form, its design rectangle on the form and where the scale puts it.
std::vector<Placed> Placements(const fw::WinControl& container, const DisplayScale& scale) {
  std::vector<Placed> out;
  for (const fw::Control* c : container.Children()) {
    const fw::Bounds b = c->FormBounds();
    out.push_back({c->Name(), b, scale.Area(b.left, b.top, b.width, b.height)});
    if (const auto* inner = dynamic_cast<const fw::WinControl*>(c)) {
      std::vector<Placed> more = Placements(*inner, scale);
      out.insert(out.end(), more.begin(), more.end());
    }
  }
  return out;
}

class ScaledLayoutTest : public ProgramTest, public ::testing::WithParamInterface<int> {
 protected:
  void Start() {
    backend.SetDpi(GetParam());
    ProgramTest::Start();
  }
  std::vector<fw::Form*> Forms() {
    return {&windows->MainForm, &windows->OWind, &windows->PWind, &windows->Form1, &windows->Form2};
  }
};

TEST_P(ScaledLayoutTest, ControlsThatMeetInTheDesignMeetOnTheDisplayAndNothingNewOverlaps) {
  Start();
  const DisplayScale scale(GetParam());
  int meeting = 0;
  for (fw::Form* form : Forms()) {
    const std::vector<Placed> placed = Placements(*form, scale);
    for (const Placed& a : placed) {
      const fw::Bounds& d = a.design;
      const Edges& s = a.shown;
      // The control's own size is its scaled edges' distance, never less than a pixel
      // for a control that has a size at all.
      if (d.width > 0) {
        EXPECT_GE(s.right - s.left, d.width) << form->Name() << "." << a.name;
      }
      if (d.height > 0) {
        EXPECT_GE(s.bottom - s.top, d.height) << form->Name() << "." << a.name;
      }
      for (const Placed& b : placed) {
        if (&a == &b) continue;
        const fw::Bounds& e = b.design;
        const std::string pair = form->Name() + ": " + a.name + " / " + b.name;
        const bool rows = Overlap(d.top, d.top + d.height, e.top, e.top + e.height);
        const bool columns = Overlap(d.left, d.left + d.width, e.left, e.left + e.width);
        if (rows && d.left + d.width == e.left) {
          ++meeting;
          EXPECT_EQ(s.right, b.shown.left) << pair;
        }
        if (columns && d.top + d.height == e.top) {
          ++meeting;
          EXPECT_EQ(s.bottom, b.shown.top) << pair;
        }
        if (!rows || !columns) {
          EXPECT_FALSE(Overlap(s.top, s.bottom, b.shown.top, b.shown.bottom) &&
                       Overlap(s.left, s.right, b.shown.left, b.shown.right))
              << pair;
        }
        if (e.left >= d.left && e.top >= d.top && e.left + e.width <= d.left + d.width &&
            e.top + e.height <= d.top + d.height) {
          EXPECT_TRUE(b.shown.left >= s.left && b.shown.top >= s.top && b.shown.right <= s.right &&
                      b.shown.bottom <= s.bottom)
              << pair << " leaves its container";
        }
      }
    }
  }
  // The menu column alone has a dozen bars and grooves meeting edge to edge.
  EXPECT_GT(meeting, 20);
}

TEST_P(ScaledLayoutTest, WindowsTakeTheirDesignClientSizeTimesTheScale) {
  Start();
  const DisplayScale scale(GetParam());
  struct Window {
    fw::Form* form;
    int width, height;
  };
  const Window windows_[] = {{&windows->MainForm, 360, 460},
                             {&windows->PWind, 290, 70},
                             {&windows->OWind, 260, 220},
                             {&windows->Form1, 600, 369},
                             {&windows->Form2, 600, 369}};
  for (const Window& w : windows_) {
    // The client keeps its design size; on screen (what the slide and centring use) it
    // is the scaled size, here with the headless backend's frame of nothing.
    EXPECT_EQ(w.form->ClientWidth(), w.width) << w.form->Name();
    EXPECT_EQ(w.form->ClientHeight(), w.height) << w.form->Name();
    EXPECT_EQ(w.form->Width(), scale.Size(w.width)) << w.form->Name();
    EXPECT_EQ(w.form->Height(), scale.Size(w.height)) << w.form->Name();
  }
  if (GetParam() == 144) {
    EXPECT_EQ(windows->MainForm.Width(), 540);
    EXPECT_EQ(windows->MainForm.Height(), 690);
  }
}

TEST_P(ScaledLayoutTest, PicturesSpanTheirControlsOnTheDisplay) {
  Start();
  const DisplayScale scale(GetParam());
  TMainForm& m = main();
  // Pictures with a place are drawn for it: exactly their control's display rectangle.
  auto spans = [&scale](const fw::Image& image) {
    const fw::Bounds b = image.FormBounds();
    const Edges e = scale.Area(b.left, b.top, b.width, b.height);
    EXPECT_EQ(image.Picture().Width(), e.right - e.left) << image.Name() << " at " << b.top;
    EXPECT_EQ(image.Picture().Height(), e.bottom - e.top) << image.Name() << " at " << b.top;
  };
  // The progress and report windows draw theirs when they show and let them go when they hide.
  windows->PWind.Show();
  windows->OWind.Show();
  for (const fw::Image* image :
       {&m.iBackground, &m.iSelected, &m.iSelector, &m.iSeparator1, &m.iSeparator4, &m.Image3, &m.Image5,
        &m.Image7, &m.Image6, &windows->PWind.Image1, &windows->OWind.Image1})
    spans(*image);
  windows->OWind.Hide();
  windows->PWind.Hide();
  EXPECT_EQ(windows->OWind.Image1.Picture().Width(), 0);
  EXPECT_EQ(windows->PWind.Image1.Picture().Width(), 0);
  // The selection and hover bars move to entries whose display heights differ by a pixel
  // at some scales (hMenu1 lies one pixel lower than the others' grid).
  for (fw::Label* entry : {&m.hMenu1, &m.hMenu2, &m.hMenu5, &m.hMenu1}) {
    entry->UserClick();
    entry->MouseEnter();
    spans(m.iSelected);
    spans(m.iSelector);
  }
  EXPECT_EQ(m.Scope.Picture().Width(), scale.Size(237));
  EXPECT_EQ(windows->PWind.FAbort.Glyph().Width(), scale.Size(17));
  EXPECT_EQ(windows->Form2.BitBtn2.Glyph().Width(), scale.Size(16));
  EXPECT_EQ(m.Indicators.Image(5).Width(), scale.Size(16));
}

TEST_P(ScaledLayoutTest, TheProgressWindowSlidesInAsQuicklyOnEveryDisplay) {
  Start();
  optimizer::TPWind& progress = windows->PWind;
  progress.Show();
  int steps = 0;
  while (progress.Timer2.Enabled() && steps < 1000) {
    backend.Advance(optimizer::kSlideStepMs);
    ++steps;
  }
  // 290 design pixels in steps of 10: 29 steps at 96 DPI, and as many (give or take the
  // rounding of the step) wherever the window is wider on the screen.
  EXPECT_NEAR(steps, 29, 1);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ScaledLayoutTest, ::testing::ValuesIn(kDpis));

// Rows of a picture column from `top`, as runs of one colour: {colour, length}.
std::vector<std::pair<fw::Color, int>> Runs(const fw::Bitmap& b, int x, int top, int bottom) {
  std::vector<std::pair<fw::Color, int>> runs;
  for (int y = top; y < bottom; ++y) {
    if (runs.empty() || !(runs.back().first == b.Pixel(x, y))) runs.push_back({b.Pixel(x, y), 0});
    ++runs.back().second;
  }
  return runs;
}

TEST(ScaledPictures, OnePixelLinesStayOneDisplayPixelWhileAreasGrow) {
  for (int dpi : kDpis) {
    const DisplayScale s(dpi);
    // The graph's grid and history lines: a flat memory line at row 35 crosses a column
    // between two grid lines as exactly one display row.
    monitor::Histories h;
    h.RamHistory.fill(35);
    h.CpuHistory.fill(70);
    h.PageFileHistory.fill(70);
    fw::Bitmap graph;
    monitor::DrawGraph(graph, h, s);
    const int x = s.Edge(12);
    for (const auto& [colour, length] : Runs(graph, x, s.Edge(31), s.Edge(39))) {
      if (!(colour == monitor::kGraphBackground)) {
        EXPECT_EQ(length, 1) << dpi;
      }
    }
    EXPECT_EQ(graph.Pixel(x, s.Edge(35)), monitor::kGraphRam) << dpi;
    EXPECT_EQ(graph.Pixel(x, s.Edge(30)), monitor::kGraphGrid) << dpi;

    // The progress window's frame: one display pixel, then the title band's gradient.
    fw::Bitmap back;
    optimizer::DrawProgressBackground(back, 290, 70, s);
    const fw::Color frame = back.Pixel(0, 30);
    EXPECT_EQ(back.Pixel(back.Width() - 1, 30), frame) << dpi;
    EXPECT_NE(back.Pixel(1, 30), frame) << dpi;
    EXPECT_NE(back.Pixel(back.Width() - 2, 30), frame) << dpi;

    // The tray image's box keeps one-pixel rims and fills its level's share of the interior.
    const fw::Bitmap full = monitor::MakeIndicatorImage(monitor::kIndicatorInteriorHeight, s);
    const fw::Bitmap empty = monitor::MakeIndicatorImage(0, s);
    const int mid = full.Width() / 2;
    const auto rim = Runs(full, mid, 0, full.Height());
    ASSERT_GE(rim.size(), 3u) << dpi;
    EXPECT_EQ(rim[rim.size() - 2].first, monitor::kIndicatorLight) << dpi;
    EXPECT_EQ(rim[rim.size() - 2].second, 1) << dpi;
    for (int y = s.Edge(3); y < s.Edge(14); ++y) {
      EXPECT_EQ(full.Pixel(mid, y), monitor::kIndicatorLevel) << dpi << " row " << y;
      EXPECT_NE(empty.Pixel(mid, y), monitor::kIndicatorLevel) << dpi << " row " << y;
    }
  }
}

}  // namespace
}  // namespace nimbrel::app::test
