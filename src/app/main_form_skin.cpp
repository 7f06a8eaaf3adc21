/*
 * Paints the main window's skin pictures in code. Flat areas use the bitmap's FillRect and
 * VerticalGradient. Curved ink goes through Plot, which blends by a coverage value, and
 * DrawStrokes, which derives that coverage from each pixel's distance to polylines built with Arc,
 * Line and Join. ColumnColor is shared by Background and HelpIcon, so the icon's backdrop matches
 * the column at its row.
 */
#include "app/main_form_skin.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace nimbrel::app::skin {
namespace {

using fw::Bitmap;
using fw::Color;
using fw::Mix;
using fw::Rgb;

constexpr Color kHeaderTop = Rgb(28, 78, 150);
constexpr Color kHeaderBottom = Rgb(18, 52, 108);
constexpr Color kColumnTop = Rgb(36, 44, 62);
constexpr Color kColumnBottom = Rgb(22, 27, 40);
constexpr Color kWhite = Rgb(255, 255, 255);

// Blends `c` over the pixel with coverage 0..1.
void Plot(Bitmap& bmp, int x, int y, Color c, double coverage) {
  if (coverage <= 0) return;
  bmp.SetPixel(x, y, Mix(bmp.Pixel(x, y), c, coverage));
}

struct Point {
  double x, y;
};
using Stroke = std::vector<Point>;

// t is p's projection onto ab as a fraction of its length, clamped so points beyond an end measure
// to that end. A zero-length segment keeps t at 0 and measures to `a`. Example: p (3,1), a (0,0),
// b (2,0) gives t 1.5, clamped to 1, so the distance is sqrt(2), about 1.41.
double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Anti-aliased strokes of round-capped polylines, `width` pixels thick. Each pixel takes its
// distance to the nearest segment; a segment only reaches the pixels of its own box, so the
// work follows the ink, not the whole drawing's box times every segment.
void DrawStrokes(Bitmap& bmp, const std::vector<Stroke>& strokes, double width, Color c) {
  // Coverage is half + 0.5 minus the distance from the pixel's centre: with width 3, a pixel 1.0
  // away gets full ink, 1.75 away gets 0.25, and 2.0 away gets none.
  const double half = width / 2;
  const double reach = half + 1;  // beyond it a pixel gets no ink
  double minx = 1e9, miny = 1e9, maxx = -1e9, maxy = -1e9;
  for (const Stroke& s : strokes)
    for (Point p : s) {
      minx = std::min(minx, p.x), miny = std::min(miny, p.y);
      maxx = std::max(maxx, p.x), maxy = std::max(maxy, p.y);
    }
  // Without any points the extremes stay crossed, so nothing is drawn.
  if (minx > maxx) return;
  // The grid is every point's box grown by `reach`, so each segment's box lies inside it and the
  // index below stays within `nearest`.
  const int left = int(std::floor(minx - reach)), top = int(std::floor(miny - reach));
  const int cols = int(std::ceil(maxx + reach)) - left + 1, rows = int(std::ceil(maxy + reach)) - top + 1;
  std::vector<double> nearest(size_t(cols) * size_t(rows), 1e9);
  auto reach_segment = [&](Point a, Point b) {
    const int x0 = int(std::floor(std::min(a.x, b.x) - reach)),
              x1 = int(std::ceil(std::max(a.x, b.x) + reach));
    const int y0 = int(std::floor(std::min(a.y, b.y) - reach)),
              y1 = int(std::ceil(std::max(a.y, b.y) + reach));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        double& d = nearest[size_t(y - top) * size_t(cols) + size_t(x - left)];
        d = std::min(d, SegmentDistance({x + 0.5, y + 0.5}, a, b));
      }
  };
  for (const Stroke& s : strokes) {
    // A one-point stroke is a segment to itself, which draws a round dot of `width`.
    if (s.size() == 1) reach_segment(s[0], s[0]);
    for (size_t i = 1; i < s.size(); ++i) reach_segment(s[i - 1], s[i]);
  }
  // Pixels no segment reached keep 1e9 and get negative coverage, which Plot skips.
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x)
      Plot(bmp, left + x, top + y, c, half + 0.5 - nearest[size_t(y) * size_t(cols) + size_t(x)]);
}

// Makes steps + 1 points. Since y is subtracted, growing angles turn counter-clockwise on screen,
// and an arc from pi to 0 passes over the top.
Stroke Arc(double cx, double cy, double rx, double ry, double from, double to, int steps = 24) {
  Stroke s;
  for (int i = 0; i <= steps; ++i) {
    const double t = from + (to - from) * i / steps;
    s.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});  // y grows downwards
  }
  return s;
}

Stroke Line(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y1}}; }

Stroke Join(Stroke a, const Stroke& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "Nimbrel" in a light geometric face: cap height 22 pixels, x-height 16, baseline at `base`.
std::vector<Stroke> ProductNameStrokes(double x, double base) {
  constexpr double pi = std::numbers::pi;
  std::vector<Stroke> s;
  auto y = [base](double up) { return base - up; };
  // N
  s.push_back({{x, y(0)}, {x, y(22)}, {x + 15, y(0)}, {x + 15, y(22)}});
  x += 23;
  // i
  s.push_back(Line(x, y(0), x, y(16)));
  s.push_back({{x, y(21.5)}});
  x += 8;
  // m
  s.push_back(Line(x, y(0), x, y(16)));
  // Each hump of the m starts at y(10) on the left and peaks at x-height y(16) 5 pixels right. It
  // ends at y(10) 10 pixels right, and Join then drops it to the baseline.
  s.push_back(Join(Arc(x + 5, y(10), 5, 6, pi, 0), Stroke{{x + 10, y(0)}}));
  s.push_back(Join(Arc(x + 15, y(10), 5, 6, pi, 0), Stroke{{x + 20, y(0)}}));
  x += 28;
  // b
  s.push_back(Line(x, y(0), x, y(22)));
  s.push_back(Arc(x + 6.5, y(8), 6.5, 8, 0, 2 * pi, 40));
  x += 21;
  // r
  s.push_back(Line(x, y(0), x, y(16)));
  s.push_back(Arc(x + 7, y(9), 7, 7, pi, pi / 2.6, 14));
  x += 13;
  // e
  s.push_back(Join(Line(x + 0.5, y(8), x + 13, y(8)), Arc(x + 6.75, y(8), 6.5, 8, 0, 2 * pi - 0.75, 36)));
  x += 21;
  // l
  s.push_back(Line(x, y(0), x, y(22)));
  return s;
}

// Tiny stylised memory chip: the product mark in the header.
void DrawMark(Bitmap& bmp, int left, int top) {
  const Color body = Rgb(236, 246, 255);
  bmp.FillRect(left + 4, top, left + 26, top + 30, body);
  for (int i = 0; i < 5; ++i) {
    const int y = top + 3 + i * 6;
    bmp.FillRect(left, y, left + 4, y + 3, kAccent);
    bmp.FillRect(left + 26, y, left + 30, y + 3, kAccent);
  }
  // A level bar inside the chip: the memory the program watches.
  bmp.FillRect(left + 8, top + 4, left + 22, top + 26, Rgb(0, 116, 185));
  bmp.FillRect(left + 8, top + 14, left + 22, top + 26, kAccent);
}

}  // namespace

Color ColumnColor(int y) {
  // Row 65, the header's bottom, gets kColumnTop, and row 459, the last, gets kColumnBottom, with
  // 394 steps between.
  return Mix(kColumnTop, kColumnBottom, double(y - kHeaderHeight) / (kWindowHeight - kHeaderHeight - 1));
}

Bitmap Background() {
  Bitmap bmp(kWindowWidth, kWindowHeight, kNotebook);
  bmp.VerticalGradient(0, 0, kWindowWidth, kHeaderHeight, kHeaderTop, kHeaderBottom);
  // A soft highlight along the top and an accent line under the header.
  bmp.FillRect(0, 0, kWindowWidth, 1, Rgb(70, 120, 190));
  bmp.FillRect(0, kHeaderHeight - 2, kWindowWidth, kHeaderHeight, kAccent);
  for (int y = kHeaderHeight; y < kWindowHeight; ++y)
    bmp.FillRect(0, y, kColumnWidth + 5, y + 1, ColumnColor(y));
  // Edge between the column and the notebook.
  bmp.FillRect(kColumnWidth + 4, kHeaderHeight, kColumnWidth + 5, kWindowHeight, Rgb(14, 18, 28));

  DrawMark(bmp, 16, 17);
  const auto name = ProductNameStrokes(60, 42);
  // The shadow goes first, one pixel right and down, so the white name covers all of it but its
  // lower right edge.
  DrawStrokes(bmp, ProductNameStrokes(61, 43), 3.0, Rgb(10, 30, 70));  // shadow
  DrawStrokes(bmp, name, 3.0, kWhite);
  // Subtitle rule under the name.
  for (int x = 60; x < 200; ++x) Plot(bmp, x, 50, kAccent, 1.0 - (x - 60) / 140.0);
  return bmp;
}

Bitmap SelectionBar() {
  Bitmap bmp(kBarWidth, kBarHeight);
  bmp.VerticalGradient(0, 0, kBarWidth, kBarHeight, Rgb(52, 124, 206), Rgb(34, 92, 170));
  bmp.FillRect(0, 0, kBarWidth, 1, Rgb(96, 160, 228));
  bmp.FillRect(0, kBarHeight - 1, kBarWidth, kBarHeight, Rgb(22, 62, 120));
  bmp.FillRect(0, 0, 3, kBarHeight, kAccent);
  return bmp;
}

Bitmap HoverBar() {
  Bitmap bmp(kBarWidth, kBarHeight);
  bmp.VerticalGradient(0, 0, kBarWidth, kBarHeight, Rgb(58, 70, 96), Rgb(46, 56, 78));
  bmp.FillRect(0, 0, 3, kBarHeight, Rgb(80, 130, 180));
  return bmp;
}

Bitmap Separator() {
  Bitmap bmp(kBarWidth, kSeparatorHeight);
  bmp.FillRect(0, 0, kBarWidth, 1, Rgb(14, 18, 28));
  bmp.FillRect(0, 1, kBarWidth, 2, Rgb(58, 68, 90));
  return bmp;
}

Bitmap HelpIcon(int top) {
  Bitmap bmp(kHelpIconSize, kHelpIconSize);
  // Each row takes the column's shade at window row top + y, so the disk's corners blend into the
  // column behind it.
  for (int y = 0; y < kHelpIconSize; ++y) bmp.FillRect(0, y, kHelpIconSize, y + 1, ColumnColor(top + y));
  const double c = kHelpIconSize / 2.0, r = 10.5;
  for (int y = 0; y < kHelpIconSize; ++y)
    for (int x = 0; x < kHelpIconSize; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      Plot(bmp, x, y, Mix(kAccent, Rgb(30, 130, 210), (y + 0.5) / kHelpIconSize), r + 0.5 - d);
    }
  constexpr double pi = std::numbers::pi;
  // The hook runs from the upper left over the top and round the right side. Join then brings it
  // to the stem's end at y 14.5, and the lone point at y 18.2 is the dot.
  std::vector<Stroke> mark{Join(Arc(12, 9, 4, 3.6, pi * 0.95, -pi / 2.2, 18), Stroke{{12, 14.5}}),
                           {{12, 18.2}}};
  DrawStrokes(bmp, mark, 2.4, kWhite);
  return bmp;
}

Bitmap ProductPicture() {
  Bitmap bmp(kPictureWidth, kPictureHeight, kNotebook);
  // A rounded card with a memory module and a usage graph.
  const double l = 8, t = 8, r = 142, b = 164, radius = 12;
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // dx and dy measure how far the pixel lies outside the card shrunk by `radius`. Minus the
      // radius, d is the signed distance to the rounded edge, negative inside, so 0.5 - d gives a
      // one-pixel soft rim.
      const double dx = std::max({l + radius - px, 0.0, px - (r - radius)});
      const double dy = std::max({t + radius - py, 0.0, py - (b - radius)});
      const double d = std::hypot(dx, dy) - radius;
      // drop shadow, then the card
      const double sd = std::hypot(std::max({l + radius - px + 3, 0.0, px - 3 - (r - radius)}),
                                   std::max({t + radius - py + 4, 0.0, py - 4 - (b - radius)})) -
                        radius;
      Plot(bmp, x, y, Rgb(96, 124, 170), std::clamp(0.5 - sd / 4, 0.0, 0.6));
      Plot(bmp, x, y, Mix(Rgb(252, 254, 255), Rgb(226, 238, 252), (py - t) / (b - t)), 0.5 - d);
    }
  // Memory module: green board, chips, gold contacts.
  bmp.FillRect(22, 30, 128, 72, Rgb(20, 120, 80));
  bmp.FillRect(22, 30, 128, 32, Rgb(40, 150, 100));
  for (int i = 0; i < 4; ++i) {
    const int x = 28 + i * 25;
    bmp.FillRect(x, 37, x + 19, 59, Rgb(30, 34, 44));
    bmp.FillRect(x + 1, 38, x + 18, 39, Rgb(70, 76, 90));
  }
  for (int x = 25; x < 126; x += 4) bmp.FillRect(x, 64, x + 2, 72, Rgb(230, 180, 60));
  // Repainting four columns in the board's colour cuts the notch through the contacts just drawn.
  bmp.FillRect(72, 64, 76, 72, Rgb(20, 120, 80));  // key notch
  // Usage graph below: grid and a rising, then freed, memory line.
  bmp.FillRect(22, 86, 128, 150, kWhite);
  for (int y = 86; y < 150; y += 8) bmp.FillRect(22, y, 128, y + 1, Rgb(232, 238, 246));
  for (int x = 22; x < 128; x += 8) bmp.FillRect(x, 86, x + 1, 150, Rgb(232, 238, 246));
  Stroke curve;
  for (int x = 24; x <= 126; x += 3) {
    const double u = (x - 24) / 102.0;
    // The level rises from 0.25 to 0.80 until u reaches 0.62, drops by 0.55 over the next 0.12,
    // then stays at 0.25. The row is 146 - level * 54, so x 87 (u about 0.618, level about 0.798)
    // sits near row 103.
    const double level = u < 0.62 ? 0.25 + 0.55 * u / 0.62 : 0.80 - 0.55 * std::min(1.0, (u - 0.62) / 0.12);
    curve.push_back({double(x), 146 - level * 54});
  }
  DrawStrokes(bmp, {curve}, 2.2, Rgb(89, 193, 255));
  bmp.FillRect(22, 150, 128, 151, Rgb(200, 210, 224));
  return bmp;
}

}  // namespace nimbrel::app::skin
