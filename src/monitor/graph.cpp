#include "monitor/graph.h"

namespace nimbrel::monitor {
namespace {

void DrawHistory(fw::Bitmap& picture, const History& history, fw::Color color, const fw::DisplayScale& s) {
  // A polyline through the points (k + 1, entry k). Each segment leaves its end point to
  // the next one, so a run of equal rows gives the same pixels as one horizontal line.
  // Points are placed at the display's scale; the line stays one display pixel wide.
  int p = 1;
  while (p < kHistoryLength) {
    const int32_t row = history[p - 1];
    int q = p;
    while (q < kHistoryLength && history[q] == row) ++q;
    if (q > p) {
      picture.Line(s.Edge(p), s.Edge(row), s.Edge(q), s.Edge(row), color);
      p = q;
    } else {
      picture.Line(s.Edge(p), s.Edge(row), s.Edge(p + 1), s.Edge(history[p]), color);
      ++p;
    }
  }
}

}  // namespace

void DrawGraph(fw::Bitmap& picture, const Histories& histories, const fw::DisplayScale& scale) {
  const int width = scale.Size(kGraphWidth), height = scale.Size(kGraphHeight);
  if (picture.Width() != width || picture.Height() != height) picture.Resize(width, height);
  // Row 0 and column 0 are left to the grid, which covers them next.
  picture.FillRect(1, 1, width, height, kGraphBackground);
  for (int y = 0; y <= kGraphHeight; y += 5) picture.Line(0, scale.Edge(y), width, scale.Edge(y), kGraphGrid);
  for (int x = 0; x <= 235; x += 5) picture.Line(scale.Edge(x), 0, scale.Edge(x), height, kGraphGrid);
  DrawHistory(picture, histories.CpuHistory, kGraphCpu, scale);
  DrawHistory(picture, histories.PageFileHistory, kGraphPageFile, scale);
  DrawHistory(picture, histories.RamHistory, kGraphRam, scale);
}

}  // namespace nimbrel::monitor
