#pragma once
// The main window's skin, drawn in code so the program ships no picture files.
#include "framework/bitmap.h"
#include "framework/display_scale.h"

namespace nimbrel::app::skin {

inline constexpr int kWindowWidth = 360, kWindowHeight = 460;
inline constexpr int kHeaderHeight = 65;  // the notebook starts below it
inline constexpr int kColumnWidth = 98;
inline constexpr int kBarWidth = 98, kBarHeight = 26;
inline constexpr int kSeparatorHeight = 2;
inline constexpr int kHelpIconSize = 24;
inline constexpr int kPictureWidth = 150, kPictureHeight = 172;

inline constexpr fw::Color kNotebook = fw::Rgb(137, 172, 222);
inline constexpr fw::Color kPanel = fw::Rgb(250, 253, 254);
inline constexpr fw::Color kPanelBorder = fw::Rgb(160, 160, 160);
inline constexpr fw::Color kAccent = fw::Rgb(94, 194, 255);
inline constexpr fw::Color kLinkNavy = fw::Rgb(0, 0, 128);

// Every picture is drawn at the display's scale (sizes below in design pixels): areas by
// their scaled edges, one-pixel lines one display pixel, strokes and curves at full
// resolution, so nothing is a stretched 96-DPI picture.

// Colour of the page-menu column at a display row of the window, so pictures lying on
// the column can blend into it.
fw::Color ColumnColor(int y, const fw::DisplayScale& scale = {});

// 360 x 460: header band with the product mark and name, dark page-menu column.
// The version is a label over the header, so it stays readable text.
fw::Bitmap Background(const fw::DisplayScale& scale = {});
// Pictures with a place are drawn for it (`left`, `top`: the control's design top left on
// the window), so each spans its control exactly and lines up with what lies around it.
// 98 x 26 bars: the selected entry, and the entry under the mouse.
fw::Bitmap SelectionBar(const fw::DisplayScale& scale = {}, int left = 0, int top = 0);
fw::Bitmap HoverBar(const fw::DisplayScale& scale = {}, int left = 0, int top = 0);
// 98 x 2 groove between menu entries.
fw::Bitmap Separator(const fw::DisplayScale& scale = {}, int left = 0, int top = 0);
// 24 x 24 round "?" on the column's shade.
fw::Bitmap HelpIcon(const fw::DisplayScale& scale = {}, int left = 0, int top = 0);
// 150 x 172 product picture on the notebook's colour.
fw::Bitmap ProductPicture(const fw::DisplayScale& scale = {}, int left = 0, int top = 0);

}  // namespace nimbrel::app::skin
