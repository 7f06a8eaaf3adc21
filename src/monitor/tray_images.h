#pragma once
// The notification-area icon's view of the memory load: which of the 12 `Indicators`
// images it shows, its hint, and the images themselves.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/bitmap.h"
#include "framework/display_scale.h"

namespace nimbrel::monitor {

inline constexpr int kIndicatorCount = 12;
inline constexpr int kIndicatorSize = 16;
inline constexpr fw::Color kIndicatorDark = fw::Rgb(0, 116, 185);
inline constexpr fw::Color kIndicatorDots = fw::Rgb(0, 84, 140);
inline constexpr fw::Color kIndicatorLevel = fw::Rgb(94, 194, 255);
inline constexpr fw::Color kIndicatorShadow = fw::Rgb(128, 128, 128);
inline constexpr fw::Color kIndicatorLight = fw::Rgb(255, 255, 255);

// The 10 x 11 interior of the sunken box, in image coordinates.
inline constexpr int kIndicatorInteriorLeft = 3;
inline constexpr int kIndicatorInteriorTop = 3;
inline constexpr int kIndicatorInteriorWidth = 10;
inline constexpr int kIndicatorInteriorHeight = 11;

// 0 below 7 %, then (load + 10) div 10: 7..9 -> 1, 10..19 -> 2, ... 100 -> 11.
// A load above 100 stays on the last image.
int TrayImageIndex(uint32_t memory_load);

// `physical_memory_text` (the "Physical memory:" message) is taken as plain text, never as a format:
// "Physical memory:  45% used (512 MB free)".
std::string TrayHint(std::string_view physical_memory_text, uint32_t memory_load, uint64_t available_bytes);

// Image k: sunken box (grey top and left edge, white right and bottom edge), dark blue
// dotted interior with its lowest k rows light blue; transparent outside the box. Drawn
// at `scale` (16 design pixels square), its rims and dots one display pixel.
fw::Bitmap MakeIndicatorImage(int level, const fw::DisplayScale& scale = {});
std::array<fw::Bitmap, kIndicatorCount> MakeIndicatorImages(const fw::DisplayScale& scale = {});

}  // namespace nimbrel::monitor
