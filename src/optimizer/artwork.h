#pragma once
// The pictures of the progress and report windows, drawn in code so the program ships
// no image files: a dark title band over a soft vertical gradient, and the abort cross.
#include "framework/bitmap.h"
#include "framework/display_scale.h"

namespace nimbrel::optimizer {

inline constexpr int kTitleBandHeight = 21;

// Sizes in design pixels; each picture is drawn at `scale`, its one-pixel lines one
// display pixel.
// Progress window: the whole client area is dark, for the white status text.
void DrawProgressBackground(fw::Bitmap& bitmap, int width, int height, const fw::DisplayScale& scale = {});
// Report window: title band, then a light body behind the figures panel.
void DrawReportBackground(fw::Bitmap& bitmap, int width, int height, const fw::DisplayScale& scale = {});
// 17 x 17 cross on a rounded red tile; the corners stay transparent.
void DrawAbortGlyph(fw::Bitmap& bitmap, const fw::DisplayScale& scale = {});

}  // namespace nimbrel::optimizer
