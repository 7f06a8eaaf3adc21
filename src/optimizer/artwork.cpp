#include "optimizer/artwork.h"

#include <algorithm>

namespace nimbrel::optimizer {
namespace {

// The title band: deep blue with a lighter top edge and a thin accent line beneath.
void TitleBand(fw::ScaledCanvas& canvas, int width) {
  canvas.VerticalGradient(0, 0, width, kTitleBandHeight, fw::Rgb(38, 84, 168), fw::Rgb(16, 44, 112));
  canvas.HLine(0, width, 0, fw::Rgb(96, 140, 214));
  canvas.HLineBefore(0, width, kTitleBandHeight, fw::Rgb(92, 180, 255));
}

// One display pixel around the picture.
void Frame(fw::ScaledCanvas& canvas, int width, int height, fw::Color c) {
  canvas.HLine(0, width, 0, c);
  canvas.HLineBefore(0, width, height, c);
  canvas.VLine(0, 0, height, c);
  canvas.VLineBefore(width, 0, height, c);
}

// The title band, a body from `top` to `bottom` colour, and the frame.
void DrawBackground(fw::Bitmap& bitmap, int width, int height, const fw::DisplayScale& scale, fw::Color top,
                    fw::Color bottom) {
  fw::ScaledCanvas canvas(bitmap, scale);
  canvas.Resize(width, height);
  TitleBand(canvas, width);
  canvas.VerticalGradient(0, kTitleBandHeight, width, height, top, bottom);
  Frame(canvas, width, height, fw::Rgb(8, 22, 60));
}

}  // namespace

void DrawProgressBackground(fw::Bitmap& bitmap, int width, int height, const fw::DisplayScale& scale) {
  DrawBackground(bitmap, width, height, scale, fw::Rgb(30, 66, 138), fw::Rgb(12, 30, 76));
}

void DrawReportBackground(fw::Bitmap& bitmap, int width, int height, const fw::DisplayScale& scale) {
  DrawBackground(bitmap, width, height, scale, fw::Rgb(232, 240, 250), fw::Rgb(196, 214, 238));
}

void DrawAbortGlyph(fw::Bitmap& bitmap, const fw::DisplayScale& scale) {
  constexpr int kSize = 17;
  const int size = scale.Size(kSize);
  bitmap.Resize(size, size, fw::Rgb(0, 0, 0));
  // Each display pixel takes the design's rule at its centre, so the tile and the cross
  // are drawn at the display's resolution.
  for (int y = 0; y < size; ++y) {
    const double v = scale.Design(y);
    for (int x = 0; x < size; ++x) {
      const double u = scale.Design(x);
      // Rounded tile: cut the three outermost design pixels of each corner.
      const double dx = std::max({0.0, 2.5 - u, u - (kSize - 2.5)});
      const double dy = std::max({0.0, 2.5 - v, v - (kSize - 2.5)});
      const bool inside = dx + dy < 3;
      bitmap.SetOpaque(x, y, inside);
      if (!inside) continue;
      // The cross, two design pixels thick, on the rows five in from either edge.
      const double along = u - v, across = u + v;
      const bool cross =
          v >= 5 && v < kSize - 5 &&
          ((along >= -0.5 && along <= 1.5) || (across >= kSize - 1.5 && across <= kSize + 0.5));
      bitmap.SetPixel(x, y,
                      cross ? fw::Rgb(255, 255, 255)
                            : fw::Mix(fw::Rgb(226, 92, 70), fw::Rgb(170, 36, 24), (v - 0.5) / (kSize - 1)));
    }
  }
}

}  // namespace nimbrel::optimizer
