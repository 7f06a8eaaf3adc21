#pragma once
// The startup manager's small pictures, drawn in code: the default row icon, the menu
// images and the two button glyphs.
#include <vector>

#include "framework/bitmap.h"
#include "framework/display_scale.h"

namespace nimbrel::startup {

// Each is 16 x 16 design pixels drawn at `scale`, its outlines one display pixel.
// A program window: the row icon of a registry entry whose program has none.
fw::Bitmap DefaultEntryIcon(const fw::DisplayScale& scale = {});
// In menu order of use: 0 properties, 1 delete, 2 web search, 3 refresh, 4 open folder.
std::vector<fw::Bitmap> MenuImages(const fw::DisplayScale& scale = {});
fw::Bitmap RefreshGlyph(const fw::DisplayScale& scale = {});
fw::Bitmap DeleteGlyph(const fw::DisplayScale& scale = {});

}  // namespace nimbrel::startup
