#pragma once
// The startup manager's small pictures, drawn in code: the default row icon, the menu
// images and the two button glyphs.
#include <vector>

#include "framework/bitmap.h"

namespace nimbrel::startup {

// A program window: the row icon of a registry entry whose program has none.
fw::Bitmap DefaultEntryIcon();
// In menu order of use: 0 properties, 1 delete, 2 web search, 3 refresh, 4 open folder.
std::vector<fw::Bitmap> MenuImages();
fw::Bitmap RefreshGlyph();
fw::Bitmap DeleteGlyph();

}  // namespace nimbrel::startup
