#pragma once
// Design pixels (96 to the inch, the numbers every layout and picture is written in) and
// the display's pixels. Edges are scaled, not lengths, so controls that meet in the
// design still meet on the screen: x' = round(x * dpi / 96), and a width w starting at x
// becomes round((x + w) * dpi / 96) - x'.
#include <cstdint>

#include "framework/bitmap.h"

namespace nimbrel::fw {

inline constexpr int kDesignDpi = 96;

// A rectangle by its edges: [left, right) x [top, bottom).
struct Edges {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Edges&) const = default;
};

class DisplayScale {
 public:
  constexpr DisplayScale() = default;
  constexpr explicit DisplayScale(int dpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}
  constexpr int Dpi() const { return dpi_; }
  constexpr double Factor() const { return static_cast<double>(dpi_) / kDesignDpi; }

  // A design coordinate on the display. Halves round up on both sides of zero, so a
  // layout moved by whole design pixels scales the same way wherever it lies.
  constexpr int Edge(int v) const {
    const int64_t n = int64_t{2} * v * dpi_ + kDesignDpi;
    constexpr int64_t d = 2 * kDesignDpi;
    return static_cast<int>(n >= 0 ? n / d : -((-n + d - 1) / d));
  }
  // The display length of a design extent that starts at `from`.
  constexpr int Extent(int from, int length) const { return Edge(from + length) - Edge(from); }
  // A design rectangle on the display, by its scaled edges.
  constexpr Edges Area(int left, int top, int width, int height) const {
    return {Edge(left), Edge(top), Edge(left + width), Edge(top + height)};
  }
  // The display size of a picture or area measured from its own origin.
  constexpr int Size(int length) const { return Edge(length); }
  // The design coordinate of a display pixel's centre, for pictures drawn by a rule.
  constexpr double Design(int device) const { return (device + 0.5) / Factor(); }
  // The design length nearest to a display length (a size the user or system gave).
  constexpr int FromDevice(int device) const {
    const int64_t n = int64_t{2} * device * kDesignDpi + dpi_;
    const int64_t d = int64_t{2} * dpi_;
    return static_cast<int>(n >= 0 ? n / d : -((-n + d - 1) / d));
  }

 private:
  int dpi_ = kDesignDpi;
};

// The scale pictures are drawn at: the backend's (the system's on Win32), the design's
// when no backend is installed.
DisplayScale CurrentScale();

// Drawing in design pixels on a picture of display pixels: areas by their scaled edges,
// hairlines one display pixel wide whatever the scale, so lines stay sharp. A picture
// drawn for its place on a form (`left`, `top`: its design top left there) takes the
// form's own scaled edges, so it spans exactly its control and lines up with its
// neighbours; a picture with no place is drawn as if at 0, 0.
class ScaledCanvas {
 public:
  ScaledCanvas(Bitmap& bitmap, DisplayScale scale, int left = 0, int top = 0)
      : bitmap_(bitmap), scale_(scale), left_(left), top_(top) {}
  // Sizes the picture to the display size of a design size at its place.
  void Resize(int width, int height, Color fill = Rgb(255, 255, 255));
  Bitmap& Picture() { return bitmap_; }
  // Design coordinates in the picture to display pixels of the picture.
  int X(int v) const { return scale_.Edge(left_ + v) - scale_.Edge(left_); }
  int Y(int v) const { return scale_.Edge(top_ + v) - scale_.Edge(top_); }
  // A display pixel's centre in the picture's design coordinates, for pictures drawn by a rule.
  double DesignX(int x) const { return (x + 0.5 + Shift(left_)) / scale_.Factor(); }
  double DesignY(int y) const { return (y + 0.5 + Shift(top_)) / scale_.Factor(); }
  // A design point of a stroke in the picture's display coordinates.
  double StrokeX(double v) const { return v * scale_.Factor() - Shift(left_); }
  double StrokeY(double v) const { return v * scale_.Factor() - Shift(top_); }

  // The design rectangle [left, right) x [top, bottom).
  void FillRect(int left, int top, int right, int bottom, Color c);
  void VerticalGradient(int left, int top, int right, int bottom, Color from, Color to);
  // One-pixel lines: HLine and VLine on the first display row (column) of design row
  // (column) `y`; HLineBefore and VLineBefore on the last display row (column) before the
  // design edge `end`, so a line that closes an area stays that area's last one.
  void HLine(int left, int right, int y, Color c);
  void HLineBefore(int left, int right, int end, Color c);
  void VLine(int x, int top, int bottom, Color c);
  void VLineBefore(int end, int top, int bottom, Color c);
  // Marks the design rectangle opaque (or transparent) in the picture's mask.
  void SetOpaque(int left, int top, int right, int bottom, bool opaque);

 private:
  // How far the place's display edge lies from its exact scaled position.
  double Shift(int place) const { return scale_.Edge(place) - place * scale_.Factor(); }
  Bitmap& bitmap_;
  DisplayScale scale_;
  int left_, top_;
};

}  // namespace nimbrel::fw
