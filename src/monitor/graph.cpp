#include "monitor/graph.h"

namespace nimbrel::monitor {
namespace {

void DrawHistory(fw::Bitmap& picture, const History& history, fw::Color color) {
  // A polyline: each segment leaves its end point to the next one.
  for (int x = 2; x <= kHistoryLength; ++x) {
    picture.Line(x - 1, history[x - 2], x, history[x - 1], color);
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
