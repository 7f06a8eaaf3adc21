#pragma once
// An off-screen 32-bit picture and the drawing rules the windows rely on:
// rectangles exclude their right and bottom edges, lines exclude their end point.
#include <cstdint>
#include <vector>

namespace nimbrel::fw {

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  constexpr bool operator==(const Color&) const = default;
};
constexpr Color Rgb(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b}; }

// The colour a share `t` of the way from `a` to `b` (clamped to 0..1), each channel rounded.
Color Mix(Color a, Color b, double t);

class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Color fill = Rgb(255, 255, 255));
  // A picture from 0x00RRGGBB rows, top first, and its mask (0 transparent), as the
  // platform draws icons.
  static Bitmap FromPixels(int width, int height, const std::vector<uint32_t>& pixels,
                           const std::vector<uint8_t>& opaque);
  void Resize(int width, int height, Color fill = Rgb(255, 255, 255));
  int Width() const { return width_; }
  int Height() const { return height_; }
  Color Pixel(int x, int y) const;       // outside gives black
  void SetPixel(int x, int y, Color c);  // outside is clipped
  // Alpha mask for icons: false pixels are transparent.
  bool Opaque(int x, int y) const;
  void SetOpaque(int x, int y, bool opaque);
  bool AllOpaque() const { return opaque_.empty(); }  // no pixel was ever cut out since the last Resize
  const std::vector<uint32_t>& Pixels() const { return pixels_; }  // 0x00RRGGBB rows, top first
  uint64_t Version() const { return version_; }  // bumps on every change, so peers can repaint

  // Canvas operations, clipped to the bitmap.
  void FillRect(int left, int top, int right, int bottom, Color c);  // excludes right and bottom
  void Line(int x0, int y0, int x1, int y1, Color c);                // Bresenham, excludes (x1, y1)
  // Rows from `from` at the top to `to` at the bottom row of the rectangle.
  void VerticalGradient(int left, int top, int right, int bottom, Color from, Color to);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
  std::vector<uint8_t> opaque_;  // one byte a pixel, or none while every pixel is opaque
  uint64_t version_ = 0;
};

}  // namespace nimbrel::fw
