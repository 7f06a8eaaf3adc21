#pragma once
// The usage graph: grid and three history lines on the 237 x 70 picture of `Scope`.
#include "framework/bitmap.h"
#include "framework/display_scale.h"
#include "monitor/history.h"

namespace nimbrel::monitor {

inline constexpr int kGraphWidth = 237;
inline constexpr int kGraphHeight = 70;

inline constexpr fw::Color kGraphBackground = fw::Rgb(255, 255, 255);
inline constexpr fw::Color kGraphGrid = fw::Rgb(240, 240, 240);
inline constexpr fw::Color kGraphCpu = fw::Rgb(206, 234, 185);
inline constexpr fw::Color kGraphPageFile = fw::Rgb(255, 144, 89);
inline constexpr fw::Color kGraphRam = fw::Rgb(89, 193, 255);

// Repaints the whole picture (sizing it to 237 x 70 design pixels at `scale` first if
// needed). Sample k is plotted at x = k + 1, so the newest one lies just past the right
// edge and only the segment leading to it shows; memory is drawn last, on top. Grid and
// lines are one display pixel wide at any scale.
void DrawGraph(fw::Bitmap& picture, const Histories& histories, const fw::DisplayScale& scale = {});

}  // namespace nimbrel::monitor
