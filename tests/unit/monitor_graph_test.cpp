// The picture the graph is drawn on, and the graph's pixels for known histories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "framework/bitmap.h"
#include "monitor/graph.h"

namespace nimbrel::monitor {
namespace {

const fw::Color kRed = fw::Rgb(255, 0, 0);

// One character per pixel: '.' background, '#' grid, 'C' CPU, 'P' page file, 'R' RAM.
std::string Row(const fw::Bitmap& b, int y, int x0, int x1) {
  std::string s;
  for (int x = x0; x <= x1; ++x) {
    const fw::Color c = b.Pixel(x, y);
    s += c == kGraphBackground ? '.'
         : c == kGraphGrid     ? '#'
         : c == kGraphCpu      ? 'C'
         : c == kGraphPageFile ? 'P'
         : c == kGraphRam      ? 'R'
         : c == kRed           ? 'x'
                               : '?';
  }
  return s;
}

std::vector<std::string> Region(const fw::Bitmap& b, int x0, int y0, int x1, int y1) {
  std::vector<std::string> rows;
  for (int y = y0; y <= y1; ++y) rows.push_back(Row(b, y, x0, x1));
  return rows;
}

TEST(Bitmap, FillAndLineExcludeTheirFarEdgeAndClip) {
  fw::Bitmap b(8, 6, kGraphBackground);
  b.FillRect(1, 1, 4, 3, kRed);        // x 1..3, y 1..2
  b.FillRect(6, 4, 100, 100, kRed);    // clipped to x 6..7, y 4..5
  b.FillRect(5, 5, 2, 2, kGraphGrid);  // inverted: nothing
  EXPECT_EQ(Region(b, 0, 0, 7, 5), (std::vector<std::string>{
                                       "........",
                                       ".xxx....",
                                       ".xxx....",
                                       "........",
                                       "......xx",
                                       "......xx",
                                   }));

  fw::Bitmap l(8, 6, kGraphBackground);
  l.Line(0, 0, 4, 0, kGraphRam);        // end point (4, 0) left out
  l.Line(7, 5, 7, 1, kGraphCpu);        // upwards, (7, 1) left out
  l.Line(0, 1, 4, 5, kGraphGrid);       // diagonal, (4, 5) left out
  l.Line(-3, 3, 3, 3, kGraphPageFile);  // starts outside
  l.Line(5, 2, 5, 2, kRed);             // zero length: nothing
  EXPECT_EQ(Region(l, 0, 0, 7, 5), (std::vector<std::string>{
                                       "RRRR....",
                                       "#.......",
                                       ".#.....C",
                                       "PPP....C",  // the page line stops short of (3, 3)
                                       "...#...C",
                                       ".......C",
                                   }));
  EXPECT_EQ(l.Pixel(-1, 0), fw::Rgb(0, 0, 0));
  EXPECT_EQ(l.Pixel(8, 0), fw::Rgb(0, 0, 0));
}

TEST(Bitmap, LineIsTheTextbookBresenhamClipped) {
  uint32_t seed = 99;
  auto next = [&seed](int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + static_cast<int>((seed >> 16) % static_cast<uint32_t>(hi - lo + 1));
  };
  for (int i = 0; i < 500; ++i) {
    const int x0 = next(-5, 24), y0 = next(-5, 16), x1 = next(-5, 24), y1 = next(-5, 16);
    fw::Bitmap got(20, 12, kGraphBackground);
    got.Line(x0, y0, x1, y1, kRed);
    fw::Bitmap want(20, 12, kGraphBackground);
    // Error-term form, every step, end point left out.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy, x = x0, y = y0;
    while (x != x1 || y != y1) {
      want.SetPixel(x, y, kRed);
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    ASSERT_EQ(got.Pixels(), want.Pixels()) << x0 << "," << y0 << " -> " << x1 << "," << y1;
  }
}

TEST(Bitmap, OpaqueMaskAndVersion) {
  fw::Bitmap b(4, 4);
  EXPECT_TRUE(b.Opaque(3, 3));
  EXPECT_FALSE(b.Opaque(4, 0));
  const uint64_t v0 = b.Version();
  b.SetOpaque(1, 1, false);
  EXPECT_FALSE(b.Opaque(1, 1));
  EXPECT_TRUE(b.Opaque(0, 0) && b.Opaque(2, 1) && b.Opaque(3, 3)) << "only that pixel is cut out";
  const uint64_t v1 = b.Version();
  EXPECT_GT(v1, v0);
  b.SetPixel(2, 2, kRed);
  EXPECT_EQ(b.Pixel(2, 2), kRed);
  EXPECT_EQ(b.Pixels()[2 * 4 + 2], 0x00FF0000u);
  EXPECT_GT(b.Version(), v1);
  b.SetPixel(9, 9, kRed);  // clipped, no harm
  b.Resize(2, 3, kRed);
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Pixels().size(), 6u);
  EXPECT_TRUE(b.Opaque(1, 2));
  EXPECT_TRUE(b.Opaque(1, 1)) << "a resized picture is opaque everywhere again";

  // An icon's mask: its transparent pixels only; pixels the mask does not reach stay opaque.
  const fw::Bitmap icon = fw::Bitmap::FromPixels(3, 2, {1, 2, 3, 4, 5, 6}, {1, 0, 1, 1});
  EXPECT_FALSE(icon.Opaque(1, 0));
  EXPECT_TRUE(icon.Opaque(0, 0) && icon.Opaque(2, 0) && icon.Opaque(0, 1) && icon.Opaque(2, 1));
  EXPECT_EQ(icon.Pixels()[3], 4u);
  const fw::Bitmap solid = fw::Bitmap::FromPixels(2, 1, {7, 8}, {1, 1});
  EXPECT_TRUE(solid.Opaque(0, 0) && solid.Opaque(1, 0));
}

Histories Flat(int32_t ram, int32_t page, int32_t cpu) {
  Histories h;
  h.RamHistory.fill(ram);
  h.PageFileHistory.fill(page);
  h.CpuHistory.fill(cpu);
  return h;
}

TEST(DrawGraph, GridBackgroundAndStartLines) {
  // As after start-up with 0 % memory load: every line on row 70, outside the picture.
  fw::Bitmap scope(10, 10, kRed);
  DrawGraph(scope, Flat(70, 70, 70));
  ASSERT_EQ(scope.Width(), kGraphWidth);
  ASSERT_EQ(scope.Height(), kGraphHeight);
  for (int y = 0; y < kGraphHeight; ++y) {
    for (int x = 0; x < kGraphWidth; ++x) {
      const bool grid = y % 5 == 0 || (x % 5 == 0 && x <= 235);
      ASSERT_EQ(scope.Pixel(x, y), grid ? kGraphGrid : kGraphBackground) << x << "," << y;
    }
  }
}

TEST(DrawGraph, KnownHistories) {
  Histories h = Flat(33, 36, 68);
  // RAM: a step up in the oldest samples, memory over the CPU where they meet, and a
  // newest sample far above its neighbour.
  h.RamHistory[0] = 30;
  h.RamHistory[1] = 30;
  h.RamHistory[2] = 34;
  h.CpuHistory[5] = 33;
  h.CpuHistory[6] = 33;
  h.RamHistory[236] = 20;
  fw::Bitmap scope(kGraphWidth, kGraphHeight);
  DrawGraph(scope, h);

  EXPECT_EQ(Region(scope, 0, 29, 11, 37), (std::vector<std::string>{
                                              "#....#....#.",
                                              "#RR#########",  // grid row 30, RAM's first two samples
                                              "#.R..#....#.",  // 30 -> 34: steep, one column per half
                                              "#..R.#....#.",
                                              "#..RRRRRRRRR",  // flat at 33, over the CPU at x 6..7
                                              "#..R.#CC..#.",  // (3, 34) starts the step back up
                                              "######CC####",  // grid row 35 under the CPU's climb
                                              "#PPPPPPPPPPP",  // page file at 36, over the CPU
                                              "#....#CC..#.",
                                          }));
  // CPU rises from 68 to 33 at sample 5 (x = 6) and falls back after sample 6.
  EXPECT_EQ(scope.Pixel(5, 68), kGraphCpu);
  EXPECT_EQ(scope.Pixel(6, 34), kGraphCpu);
  EXPECT_EQ(scope.Pixel(8, 60), kGraphCpu);
  // The newest sample lies at x = 237, past the edge: only the climb to it shows in the
  // last column, and no more than half of it.
  EXPECT_EQ(scope.Pixel(236, 33), kGraphRam);
  EXPECT_EQ(scope.Pixel(236, 28), kGraphRam);
  EXPECT_NE(scope.Pixel(236, 20), kGraphRam);
  EXPECT_EQ(scope.Pixel(235, 33), kGraphRam);
}

// The drawing steps done literally, one Line per segment, for comparison.
fw::Bitmap DrawnStepByStep(const Histories& h) {
  fw::Bitmap b(kGraphWidth, kGraphHeight, kRed);
  b.FillRect(1, 1, 237, 70, kGraphBackground);
  for (int y = 0; y <= 70; y += 5) b.Line(0, y, 237, y, kGraphGrid);
  for (int x = 0; x <= 235; x += 5) b.Line(x, 0, x, 70, kGraphGrid);
  for (const auto& [history, color] :
       {std::pair{&h.CpuHistory, kGraphCpu}, std::pair{&h.PageFileHistory, kGraphPageFile},
        std::pair{&h.RamHistory, kGraphRam}}) {
    for (int x = 2; x <= 237; ++x) b.Line(x - 1, (*history)[x - 2], x, (*history)[x - 1], color);
  }
  return b;
}

TEST(DrawGraph, SameAsTheSegmentBySegmentPolyline) {
  uint32_t seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
  };
  for (int round = 0; round < 20; ++round) {
    Histories h;
    // Long flat runs, jumps, and start values outside 1 ... 70.
    int32_t ram = 35, page = 50, cpu = 68;
    for (int i = 0; i < kHistoryLength; ++i) {
      if (next(4) == 0) ram = next(73) - 1;
      if (next(3) == 0) page = next(71);
      if (next(2) == 0) cpu = 1 + next(70);
      h.RamHistory[i] = ram;
      h.PageFileHistory[i] = page;
      h.CpuHistory[i] = cpu;
    }
    fw::Bitmap scope(kGraphWidth, kGraphHeight, kRed);
    DrawGraph(scope, h);
    ASSERT_EQ(scope.Pixels(), DrawnStepByStep(h).Pixels()) << "round " << round;
  }
}

}  // namespace
}  // namespace nimbrel::monitor
