/*
 * Forwards drawing to the held bitmap after passing each horizontal coordinate through X and each
 * vertical one through Y, so callers work in design units. The line helpers are FillRect calls one
 * bitmap pixel thick, which keeps the bitmap's rule of excluding the right and bottom edges.
 * Without a backend, CurrentScale gives a default DisplayScale.
 */
#include "framework/display_scale.h"

#include <algorithm>

#include "framework/backend.h"

namespace nimbrel::fw {

DisplayScale CurrentScale() { return HasBackend() ? CurrentBackend().Scale() : DisplayScale{}; }

void ScaledCanvas::Resize(int width, int height, Color fill) { bitmap_.Resize(X(width), Y(height), fill); }

void ScaledCanvas::FillRect(int left, int top, int right, int bottom, Color c) {
  bitmap_.FillRect(X(left), Y(top), X(right), Y(bottom), c);
}

void ScaledCanvas::VerticalGradient(int left, int top, int right, int bottom, Color from, Color to) {
  bitmap_.VerticalGradient(X(left), Y(top), X(right), Y(bottom), from, to);
}

void ScaledCanvas::HLine(int left, int right, int y, Color c) {
  // The line covers the single bitmap row at the converted y, starting at the converted left and
  // excluding the converted right.
  bitmap_.FillRect(X(left), Y(y), X(right), Y(y) + 1, c);
}

void ScaledCanvas::HLineBefore(int left, int right, int end, Color c) {
  // Takes the bitmap row just above the converted end, so the line lies inside a rectangle whose
  // bottom edge is excluded.
  bitmap_.FillRect(X(left), Y(end) - 1, X(right), Y(end), c);
}

void ScaledCanvas::VLine(int x, int top, int bottom, Color c) {
  bitmap_.FillRect(X(x), Y(top), X(x) + 1, Y(bottom), c);
}

void ScaledCanvas::VLineBefore(int end, int top, int bottom, Color c) {
  // Takes the column just left of the converted end, the counterpart of HLineBefore for a right
  // edge.
  bitmap_.FillRect(X(end) - 1, Y(top), X(end), Y(bottom), c);
}

void ScaledCanvas::SetOpaque(int left, int top, int right, int bottom, bool opaque) {
  // The converted edges are clipped to the bitmap here, right and bottom to its size and left and
  // top to zero, so the loop visits only pixels that exist.
  const int r = std::min(X(right), bitmap_.Width()), b = std::min(Y(bottom), bitmap_.Height());
  for (int y = std::max(Y(top), 0); y < b; ++y)
    for (int x = std::max(X(left), 0); x < r; ++x) bitmap_.SetOpaque(x, y, opaque);
}

}  // namespace nimbrel::fw
