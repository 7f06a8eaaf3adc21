/*
 * Keeps an off-screen picture as packed 0x00RRGGBB words, one per pixel, row by row with the top
 * row first, plus an optional one-byte-per-pixel opacity mask that stays empty until a pixel is
 * made transparent. Pixel reads and writes go through Pack and Unpack, while FillRect and Line
 * write packed words straight into the row storage, and VerticalGradient builds on FillRect one
 * row at a time. Each operation clips its coordinates to the bitmap, and the mutators bump the
 * version counter so that readers can notice a change.
 */
#include "framework/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace nimbrel::fw {
namespace {

// Red goes to bits 16 to 23, green to 8 to 15 and blue to 0 to 7, so Rgb(1, 2, 3) packs to
// 0x010203 with the top byte zero.
constexpr uint32_t Pack(Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}; }

constexpr Color Unpack(uint32_t p) {
  // Each cast keeps only the low 8 bits of its shift, so a set top byte would be ignored.
  return Color{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

}  // namespace

// Delegates to Resize, so negative sizes become zero and the mask starts empty.
Bitmap::Bitmap(int width, int height, Color fill) { Resize(width, height, fill); }

Bitmap Bitmap::FromPixels(int width, int height, const std::vector<uint32_t>& pixels,
                          const std::vector<uint8_t>& opaque) {
  Bitmap b(width, height);
  const size_t count = b.pixels_.size();
  // Stops at the shortest of the bitmap and both inputs; pixels past a short input keep the white
  // fill that the constructor's default gives them.
  for (size_t i = 0; i < count && i < pixels.size() && i < opaque.size(); ++i) {
    // The top byte is masked off so Pixels() keeps its 0x00RRGGBB form.
    b.pixels_[i] = pixels[i] & 0xFFFFFFu;
    if (opaque[i] == 0) {
      // The mask is allocated only on the first transparent pixel, as all ones, so an icon without
      // holes keeps AllOpaque() true.
      if (b.opaque_.empty()) b.opaque_.assign(count, 1);
      b.opaque_[i] = 0;
    }
  }
  // The version has already advanced in Resize; this marks the copied contents as a further
  // change.
  ++b.version_;
  return b;
}

void Bitmap::Resize(int width, int height, Color fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // The product is taken in size_t so large sizes do not overflow int; a zero width or height
  // gives empty storage.
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  pixels_.assign(count, Pack(fill));
  // A fresh picture is opaque everywhere; icons cut their transparent parts out.
  std::vector<uint8_t>().swap(opaque_);
  ++version_;
}

Color Bitmap::Pixel(int x, int y) const {
  // Color{} is black, the value the header promises for reads outside the bitmap.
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
  // An empty mask stands for a fully opaque picture.
  return opaque_.empty() || opaque_[static_cast<size_t>(y) * width_ + x] != 0;
}

void Bitmap::SetOpaque(int x, int y, bool opaque) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The version advances before the early return below, so even a request that changes nothing
  // counts as a change.
  ++version_;
  if (opaque_.empty()) {
    // Making a pixel opaque needs no mask while every pixel is already opaque.
    if (opaque) return;
    opaque_.assign(pixels_.size(), 1);
  }
  opaque_[static_cast<size_t>(y) * width_ + x] = opaque ? 1 : 0;
}

void Bitmap::FillRect(int left, int top, int right, int bottom, Color c) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  // For example, FillRect(-5, 0, 3, 2) on a 10 by 10 bitmap clips to columns 0 to 2 and rows 0 to
  // 1; an empty or inverted rectangle returns without a version bump.
  if (left >= right || top >= bottom) return;
  // One row by hand, the others copied: the copy is what the C library makes fast.
  uint32_t* first = pixels_.data() + static_cast<size_t>(top) * width_ + left;
  std::fill(first, first + (right - left), Pack(c));
  const size_t row_bytes = static_cast<size_t>(right - left) * sizeof(uint32_t);
  for (int y = top + 1; y < bottom; ++y) {
    // Row y of the rectangle starts (y - top) rows below `first`, so the source and destination
    // never overlap.
    std::memcpy(first + static_cast<size_t>(y - top) * width_, first, row_bytes);
  }
  ++version_;
}

void Bitmap::Line(int x0, int y0, int x1, int y1, Color c) {
  // The end point is left for the next segment of a polyline, as on the real canvas.
  if (x0 == x1 && y0 == y1) return;
  const uint32_t p = Pack(c);
  ++version_;
  // Grid and flat history lines are the common case: straight runs.
  if (y0 == y1 || x0 == x1) {
    const bool horizontal = y0 == y1;
    const int fixed = horizontal ? y0 : x0;
    // A run whose fixed coordinate is off the bitmap draws nothing, although the version has
    // already been bumped.
    if (fixed < 0 || fixed >= (horizontal ? height_ : width_)) return;
    const int from = horizontal ? x0 : y0;
    const int to = horizontal ? x1 : y1;
    // [from, to) or (to, from], clipped.
    int first = from < to ? from : to + 1;
    int last = from < to ? to - 1 : from;
    first = std::max(first, 0);
    last = std::min(last, (horizontal ? width_ : height_) - 1);
    if (first > last) return;
    if (horizontal) {
      uint32_t* row = pixels_.data() + static_cast<size_t>(y0) * width_;
      std::fill(row + first, row + last + 1, p);
    } else {
      uint32_t* px = pixels_.data() + static_cast<size_t>(first) * width_ + x0;
      for (int y = first; y <= last; ++y, px += width_) *px = p;
    }
    return;
  }

  // This is the integer error form of Bresenham's algorithm with dy kept negative: each step
  // compares twice the error against dy and dx to decide whether to move in x, in y or in both.
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  auto inside = [this](int x, int y) { return x >= 0 && y >= 0 && x < width_ && y < height_; };
  // The path stays inside the box spanned by its two ends, so if both ends lie inside, every pixel
  // does too.
  if (inside(x0, y0) && inside(x1, y1)) {
    // Every pixel lies between the two ends: no clipping per pixel.
    // Each step moves along the longer axis, so the pixel count is known up front.
    uint32_t* px = pixels_.data() + static_cast<size_t>(y0) * width_ + x0;
    const ptrdiff_t step_y = static_cast<ptrdiff_t>(sy) * width_;
    // From (0, 0) to (4, 2), n is 4 and the loop writes (0, 0), (1, 1), (2, 1) and (3, 2), then
    // stops on (4, 2) without writing it.
    for (int n = std::max(dx, -dy); n > 0; --n) {
      *px = p;
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        px += sx;
      }
      if (e2 <= dx) {
        err += dx;
        px += step_y;
      }
    }
    return;
  }
  // The path walks every point and tests each one, so a line crossing the edge draws only its
  // inside part, and it stops on (x1, y1) without drawing it.
  while (x0 != x1 || y0 != y1) {
    if (inside(x0, y0)) pixels_[static_cast<size_t>(y0) * width_ + x0] = p;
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
}

Color Mix(Color a, Color b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // The difference y - x is computed in int, so a falling channel works: x 200, y 100 and t 0.5
  // give 150.
  auto ch = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return Rgb(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b));
}

void Bitmap::VerticalGradient(int left, int top, int right, int bottom, Color from, Color to) {
  // The divisor is the row count minus one, so the top row gets exactly `from` and the last row
  // exactly `to`; with top 0 and bottom 5, the rows get t = 0, 0.25, 0.5, 0.75 and 1. The max(1,
  // ...) guards against a zero divisor for rectangles of one row or less.
  const int span = std::max(1, bottom - top - 1);
  // Each row goes through FillRect, so horizontal clipping and the version bump happen once per
  // row.
  for (int y = top; y < bottom; ++y) FillRect(left, y, right, y + 1, Mix(from, to, double(y - top) / span));
}

}  // namespace nimbrel::fw
