#include "framework/bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace nimbrel::fw {
namespace {

constexpr uint32_t Pack(Color c) {
  return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
}

constexpr Color Unpack(uint32_t p) {
  return Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

}  // namespace

Bitmap::Bitmap(int width, int height, Color fill) { Resize(width, height, fill); }

void Bitmap::Resize(int width, int height, Color fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  pixels_.assign(count, Pack(fill));
  // A fresh picture is opaque everywhere; icons cut their transparent parts out.
  opaque_.assign(count, 1);
  ++version_;
}

Color Bitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color{};
  return Unpack(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void Bitmap::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = Pack(c);
  ++version_;
}

bool Bitmap::Opaque(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return opaque_[static_cast<size_t>(y) * width_ + x] != 0;
}

void Bitmap::SetOpaque(int x, int y, bool opaque) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  opaque_[static_cast<size_t>(y) * width_ + x] = opaque ? 1 : 0;
  ++version_;
}

void Bitmap::FillRect(int left, int top, int right, int bottom, Color c) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return;
  const uint32_t p = Pack(c);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
    std::fill(row + left, row + right, p);
  }
  ++version_;
}

void Bitmap::Line(int x0, int y0, int x1, int y1, Color c) {
  const uint32_t p = Pack(c);
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // The end point is left for the next segment of a polyline, as on the real canvas.
  while (x0 != x1 || y0 != y1) {
    if (x0 >= 0 && y0 >= 0 && x0 < width_ && y0 < height_) {
      pixels_[static_cast<size_t>(y0) * width_ + x0] = p;
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  ++version_;
}

}  // namespace nimbrel::fw
