#include "optimizer/artwork.h"

namespace nimbrel::optimizer {
namespace {

// The title band: deep blue with a lighter top edge and a thin accent line beneath.
void TitleBand(fw::Bitmap& bmp, int width) {
  bmp.VerticalGradient(0, 0, width, kTitleBandHeight, fw::Rgb(38, 84, 168), fw::Rgb(16, 44, 112));
  bmp.FillRect(0, 0, width, 1, fw::Rgb(96, 140, 214));
  bmp.FillRect(0, kTitleBandHeight - 1, width, kTitleBandHeight, fw::Rgb(92, 180, 255));
}

void Frame(fw::Bitmap& bmp, int width, int height, fw::Color c) {
  bmp.FillRect(0, 0, width, 1, c);
  bmp.FillRect(0, height - 1, width, height, c);
  bmp.FillRect(0, 0, 1, height, c);
  bmp.FillRect(width - 1, 0, width, height, c);
}

}  // namespace

void DrawProgressBackground(fw::Bitmap& bitmap, int width, int height) {
  bitmap.Resize(width, height);
  TitleBand(bitmap, width);
  bitmap.VerticalGradient(0, kTitleBandHeight, width, height, fw::Rgb(30, 66, 138), fw::Rgb(12, 30, 76));
  Frame(bitmap, width, height, fw::Rgb(8, 22, 60));
}

void DrawReportBackground(fw::Bitmap& bitmap, int width, int height) {
  bitmap.Resize(width, height);
  TitleBand(bitmap, width);
  bitmap.VerticalGradient(0, kTitleBandHeight, width, height, fw::Rgb(232, 240, 250), fw::Rgb(196, 214, 238));
  Frame(bitmap, width, height, fw::Rgb(8, 22, 60));
}

void DrawAbortGlyph(fw::Bitmap& bitmap) {
  constexpr int kSize = 17;
  bitmap.Resize(kSize, kSize, fw::Rgb(0, 0, 0));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Rounded tile: cut the three outermost pixels of each corner.
      const int dx = x < 2 ? 2 - x : (x > kSize - 3 ? x - (kSize - 3) : 0);
      const int dy = y < 2 ? 2 - y : (y > kSize - 3 ? y - (kSize - 3) : 0);
      const bool inside = dx + dy < 3;
      bitmap.SetOpaque(x, y, inside);
      if (inside)
        bitmap.SetPixel(x, y, fw::Mix(fw::Rgb(226, 92, 70), fw::Rgb(170, 36, 24), double(y) / (kSize - 1)));
    }
  }
  // The cross, two pixels thick, inset by five.
  for (int i = 5; i < kSize - 5; ++i) {
    for (int t = 0; t < 2; ++t) {
      bitmap.SetPixel(i + t, i, fw::Rgb(255, 255, 255));
      bitmap.SetPixel(kSize - 1 - i - t, i, fw::Rgb(255, 255, 255));
    }
  }
}

}  // namespace nimbrel::optimizer
