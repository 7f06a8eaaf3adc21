/*
 * Draws the startup manager's small images on a 16 by 16 design grid scaled to the display. Each
 * image starts as a Picture whose canvas is sized and fully transparent; Fill, Frame and Line
 * paint in design units and mark what they paint opaque, and Take hands the bitmap out as the last
 * step. MenuImages returns five pictures in a fixed order, and the refresh and delete glyphs reuse
 * two of them.
 */
#include "startup/startup_manager_art.h"

#include <algorithm>
#include <cstdlib>

namespace nimbrel::startup {
namespace {

constexpr int kSize = 16;

// A 16 x 16 design picture drawn at the display's scale, transparent where nothing is drawn.
class Picture {
 public:
  // bitmap_ is declared first, so it is constructed before canvas_ receives it.
  explicit Picture(const fw::DisplayScale& scale) : canvas_(bitmap_, scale) {
    canvas_.Resize(kSize, kSize);
    canvas_.SetOpaque(0, 0, kSize, kSize, false);
  }
  fw::ScaledCanvas& Canvas() { return canvas_; }
  fw::Bitmap Take() { return std::move(bitmap_); }

 private:
  fw::Bitmap bitmap_;
  fw::ScaledCanvas canvas_;
};

void Fill(Picture& p, int l, int t, int r, int bottom, fw::Color c) {
  p.Canvas().FillRect(l, t, r, bottom, c);
  // Without this the painted area would stay transparent, as the constructor left it.
  p.Canvas().SetOpaque(l, t, r, bottom, true);
}

// A one-display-pixel outline of the design rectangle.
void Frame(Picture& p, int l, int t, int r, int bottom, fw::Color c) {
  fw::ScaledCanvas& canvas = p.Canvas();
  canvas.HLine(l, r, t, c);
  canvas.HLineBefore(l, r, bottom, c);
  canvas.VLine(l, t, bottom, c);
  canvas.VLineBefore(r, t, bottom, c);
  // Marks opaque exactly the display pixels on the rectangle's edge, columns x0 to x1-1 and rows
  // y0 to y1-1.
  const int x0 = canvas.X(l), y0 = canvas.Y(t), x1 = canvas.X(r), y1 = canvas.Y(bottom);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (y == y0 || y == y1 - 1 || x == x0 || x == x1 - 1) canvas.Picture().SetOpaque(x, y, true);
}

void Line(Picture& b, int x0, int y0, int x1, int y1, fw::Color c) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    // Steps along the longer axis with integer division; a zero-length line divides by 1 and
    // paints one square. From (3,3) to (12,12) it paints ten 2-by-2 squares, the last covering 12
    // to 14.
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

fw::Bitmap Properties(const fw::DisplayScale& scale) {
  Picture b(scale);
  Fill(b, 3, 1, 13, 15, kWhite);
  Frame(b, 3, 1, 13, 15, kDark);
  // Three blue bars, at rows 4, 7 and 10.
  for (int y = 4; y < 13; y += 3) Fill(b, 5, y, 11, y + 1, kBlue);
  return b.Take();
}

fw::Bitmap Cross(const fw::DisplayScale& scale) {
  Picture b(scale);
  Line(b, 3, 3, 12, 12, kRed);
  Line(b, 12, 3, 3, 12, kRed);
  return b.Take();
}

fw::Bitmap Globe(const fw::DisplayScale& scale) {
  Picture b(scale);
  fw::Bitmap& bitmap = b.Canvas().Picture();
  // The disc by its rule at each display pixel's centre, so its rim is smooth at any scale.
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const double u = scale.Design(x), v = scale.Design(y);
      const double dx = 2 * u - 16, dy = 2 * v - 16;
      // dx and dy are twice the offset from the centre (8,8), so this keeps points within 6.5
      // design units of it.
      if (dx * dx + dy * dy > 13 * 13) continue;
      const int cell = static_cast<int>(u) + static_cast<int>(v);
      // Pixels whose design cell coordinates sum to a multiple of 5 are green, giving diagonal
      // green stripes over the blue.
      bitmap.SetPixel(x, y, cell % 5 == 0 ? kGreen : kBlue);
      bitmap.SetOpaque(x, y, true);
    }
  return b.Take();
}

fw::Bitmap Arrows(const fw::DisplayScale& scale) {
  Picture b(scale);
  Frame(b, 3, 3, 13, 13, kGreen);
  Frame(b, 4, 4, 12, 12, kGreen);
  Fill(b, 10, 1, 15, 6, kGreen);
  Fill(b, 1, 10, 6, 15, kGreen);
  return b.Take();
}

fw::Bitmap Folder(const fw::DisplayScale& scale) {
  Picture b(scale);
  Fill(b, 1, 3, 7, 5, kYellow);
  Fill(b, 1, 5, 15, 14, kYellow);
  Frame(b, 1, 5, 15, 14, fw::Rgb(150, 110, 20));
  return b.Take();
}

}  // namespace

fw::Bitmap DefaultEntryIcon(const fw::DisplayScale& scale) {
  Picture b(scale);
  Fill(b, 1, 2, 15, 14, kWhite);
  Fill(b, 1, 2, 15, 5, kBlue);
  Frame(b, 1, 2, 15, 14, kDark);
  return b.Take();
}

std::vector<fw::Bitmap> MenuImages(const fw::DisplayScale& scale) {
  return {Properties(scale), Cross(scale), Globe(scale), Arrows(scale), Folder(scale)};
}

fw::Bitmap RefreshGlyph(const fw::DisplayScale& scale) { return Arrows(scale); }
fw::Bitmap DeleteGlyph(const fw::DisplayScale& scale) { return Cross(scale); }

}  // namespace nimbrel::startup
