#include "framework/display_scale.h"

#include <algorithm>

#include "framework/backend.h"

namespace nimbrel::fw {

DisplayScale CurrentScale() { return HasBackend() ? CurrentBackend().Scale() : DisplayScale{}; }

void ScaledCanvas::Resize(int width, int height, Color fill) {
  bitmap_.Resize(scale_.Size(width), scale_.Size(height), fill);
}

void ScaledCanvas::FillRect(int left, int top, int right, int bottom, Color c) {
  bitmap_.FillRect(X(left), X(top), X(right), X(bottom), c);
}

void ScaledCanvas::VerticalGradient(int left, int top, int right, int bottom, Color from, Color to) {
  bitmap_.VerticalGradient(X(left), X(top), X(right), X(bottom), from, to);
}

void ScaledCanvas::HLine(int left, int right, int y, Color c) {
  bitmap_.FillRect(X(left), X(y), X(right), X(y) + 1, c);
}

void ScaledCanvas::HLineBefore(int left, int right, int end, Color c) {
  bitmap_.FillRect(X(left), X(end) - 1, X(right), X(end), c);
}

void ScaledCanvas::VLine(int x, int top, int bottom, Color c) {
  bitmap_.FillRect(X(x), X(top), X(x) + 1, X(bottom), c);
}

void ScaledCanvas::VLineBefore(int end, int top, int bottom, Color c) {
  bitmap_.FillRect(X(end) - 1, X(top), X(end), X(bottom), c);
}

void ScaledCanvas::SetOpaque(int left, int top, int right, int bottom, bool opaque) {
  const int r = std::min(X(right), bitmap_.Width()), b = std::min(X(bottom), bitmap_.Height());
  for (int y = std::max(X(top), 0); y < b; ++y)
    for (int x = std::max(X(left), 0); x < r; ++x) bitmap_.SetOpaque(x, y, opaque);
}

}  // namespace nimbrel::fw
