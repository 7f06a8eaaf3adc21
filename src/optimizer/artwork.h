#pragma once
// The pictures of the progress and report windows, drawn in code so the program ships
// no image files: a dark title band over a soft vertical gradient, and the abort cross.
#include "framework/bitmap.h"

namespace nimbrel::optimizer {

inline constexpr int kTitleBandHeight = 21;

// Progress window: the whole client area is dark, for the white status text.
void DrawProgressBackground(fw::Bitmap& bitmap, int width, int height);
// Report window: title band, then a light body behind the figures panel.
void DrawReportBackground(fw::Bitmap& bitmap, int width, int height);
// 17 x 17 cross on a rounded red tile; the corners stay transparent.
void DrawAbortGlyph(fw::Bitmap& bitmap);

}  // namespace nimbrel::optimizer
