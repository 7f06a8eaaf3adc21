#include "startup/startup_manager_art.h"

#include <algorithm>
#include <cstdlib>

namespace nimbrel::startup {
namespace {

constexpr int kSize = 16;

fw::Bitmap Clear() {
  fw::Bitmap b(kSize, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) b.SetOpaque(x, y, false);
  return b;
}

void Fill(fw::Bitmap& b, int l, int t, int r, int bottom, fw::Color c) {
  b.FillRect(l, t, r, bottom, c);
  for (int y = t; y < bottom; ++y)
    for (int x = l; x < r; ++x) b.SetOpaque(x, y, true);
}

void Frame(fw::Bitmap& b, int l, int t, int r, int bottom, fw::Color c) {
  Fill(b, l, t, r, t + 1, c);
  Fill(b, l, bottom - 1, r, bottom, c);
  Fill(b, l, t, l + 1, bottom, c);
  Fill(b, r - 1, t, r, bottom, c);
}

void Line(fw::Bitmap& b, int x0, int y0, int x1, int y1, fw::Color c) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const int x = x0 + (x1 - x0) * i / (steps == 0 ? 1 : steps);
    const int y = y0 + (y1 - y0) * i / (steps == 0 ? 1 : steps);
    Fill(b, x, y, x + 2, y + 2, c);
  }
}

constexpr fw::Color kDark = fw::Rgb(40, 40, 60);
constexpr fw::Color kBlue = fw::Rgb(40, 90, 190);
constexpr fw::Color kWhite = fw::Rgb(255, 255, 255);
constexpr fw::Color kRed = fw::Rgb(200, 30, 30);
constexpr fw::Color kGreen = fw::Rgb(30, 150, 60);
constexpr fw::Color kYellow = fw::Rgb(235, 195, 60);

fw::Bitmap Properties() {
  fw::Bitmap b = Clear();
  Fill(b, 3, 1, 13, 15, kWhite);
  Frame(b, 3, 1, 13, 15, kDark);
  for (int y = 4; y < 13; y += 3) Fill(b, 5, y, 11, y + 1, kBlue);
  return b;
}

fw::Bitmap Cross() {
  fw::Bitmap b = Clear();
  Line(b, 3, 3, 12, 12, kRed);
  Line(b, 12, 3, 3, 12, kRed);
  return b;
}

fw::Bitmap Globe() {
  fw::Bitmap b = Clear();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const int dx = 2 * x - 15, dy = 2 * y - 15;
      if (dx * dx + dy * dy <= 13 * 13) Fill(b, x, y, x + 1, y + 1, (x + y) % 5 == 0 ? kGreen : kBlue);
    }
  return b;
}

fw::Bitmap Arrows() {
  fw::Bitmap b = Clear();
  Frame(b, 3, 3, 13, 13, kGreen);
  Frame(b, 4, 4, 12, 12, kGreen);
  Fill(b, 10, 1, 15, 6, kGreen);
  Fill(b, 1, 10, 6, 15, kGreen);
  return b;
}

fw::Bitmap Folder() {
  fw::Bitmap b = Clear();
  Fill(b, 1, 3, 7, 5, kYellow);
  Fill(b, 1, 5, 15, 14, kYellow);
  Frame(b, 1, 5, 15, 14, fw::Rgb(150, 110, 20));
  return b;
}

}  // namespace

fw::Bitmap DefaultEntryIcon() {
  fw::Bitmap b = Clear();
  Fill(b, 1, 2, 15, 14, kWhite);
  Fill(b, 1, 2, 15, 5, kBlue);
  Frame(b, 1, 2, 15, 14, kDark);
  return b;
}

std::vector<fw::Bitmap> MenuImages() { return {Properties(), Cross(), Globe(), Arrows(), Folder()}; }

fw::Bitmap RefreshGlyph() { return Arrows(); }
fw::Bitmap DeleteGlyph() { return Cross(); }

}  // namespace nimbrel::startup
