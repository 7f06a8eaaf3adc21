#include "monitor/graph.h"

namespace nimbrel::monitor {
namespace {

void DrawHistory(fw::Bitmap& picture, const History& history, fw::Color color) {
  // A polyline through the points (k + 1, entry k). Each segment leaves its end point to
  // the next one, so a run of equal rows gives the same pixels as one horizontal line.
  int p = 1;
  while (p < kHistoryLength) {
    const int32_t row = history[p - 1];
    int q = p;
    while (q < kHistoryLength && history[q] == row) ++q;
    if (q > p) {
      picture.Line(p, row, q, row, color);
      p = q;
    } else {
      picture.Line(p, row, p + 1, history[p], color);
      ++p;
    }
  }
}

}  // namespace

void DrawGraph(fw::Bitmap& picture, const Histories& histories) {
  if (picture.Width() != kGraphWidth || picture.Height() != kGraphHeight) {
    picture.Resize(kGraphWidth, kGraphHeight);
  }
  // Row 0 and column 0 are left to the grid, which covers them next.
  picture.FillRect(1, 1, kGraphWidth, kGraphHeight, kGraphBackground);
  for (int y = 0; y <= kGraphHeight; y += 5) picture.Line(0, y, kGraphWidth, y, kGraphGrid);
  for (int x = 0; x <= 235; x += 5) picture.Line(x, 0, x, kGraphHeight, kGraphGrid);
  DrawHistory(picture, histories.CpuHistory, kGraphCpu);
  DrawHistory(picture, histories.PageFileHistory, kGraphPageFile);
  DrawHistory(picture, histories.RamHistory, kGraphRam);
}

}  // namespace nimbrel::monitor
