/*
 * Turns memory, page-file and CPU figures into graph rows counted up from a bottom row, and keeps
 * three histories: each is filled with one start value, then shifted left one slot, whose last
 * slot keeps its old value.
 */
#include "monitor/history.h"

#include <algorithm>

#include "monitor/sampler.h"

namespace nimbrel::monitor {
namespace {

// base - round(rows), kept in the int32 range: sim figures and a clock set back can
// make the rows meaningless, never undefined.
int32_t RowBelow(int32_t base, double rows) {
  // Rounded rows are first bounded to ±2^40, so base minus them cannot overflow int64 before the
  // int32 clamp.
  constexpr int64_t kLimit = int64_t{1} << 40;
  const int64_t rounded = std::clamp<int64_t>(RoundHalfEven(rows), -kLimit, kLimit);
  return static_cast<int32_t>(std::clamp<int64_t>(base - rounded, INT32_MIN, INT32_MAX));
}

}  // namespace

// Dividing by 1.428 maps a load of 100 to about 70 rows: 100 / 1.428 ≈ 70.03, which rounds to 70.
int32_t RamRow(uint32_t memory_load) { return RowBelow(kBottomRow, memory_load / 1.428); }

bool PageFileRow(const platform::MemoryStatus& status, int32_t& row) {
  if (status.dwTotalPageFile == 0) return false;
  const double total = static_cast<double>(status.dwTotalPageFile);
  const double used = total - static_cast<double>(status.dwAvailPageFile);
  // The used share of the page file scales to 70 rows: a total of 4000 with 1000 available gives
  // 0.75 × 70 = 52.5, which rounds half-even to 52.
  row = RowBelow(kBottomRow, used / total * 70.0);
  return true;
}

// CPU rows count from 68, not kBottomRow: a load of 50 gives 68 − 35 = 33.
int32_t CpuRow(double load) { return RowBelow(68, load * 70.0 / 100.0); }

int32_t ClampRow(int32_t row) { return std::clamp(row, kTopClampRow, kBottomRow); }

void FillStartHistories(Histories& histories, const platform::MemoryStatus& status) {
  int32_t page_row = kBottomRow;
  // With no page file, PageFileRow returns false and leaves page_row at kBottomRow.
  PageFileRow(status, page_row);
  histories.RamHistory.fill(RamRow(status.dwMemoryLoad));
  histories.PageFileHistory.fill(page_row);
  histories.CpuHistory.fill(kBottomRow);
}

void ShiftHistories(Histories& histories) {
  for (History* h : {&histories.RamHistory, &histories.PageFileHistory, &histories.CpuHistory}) {
    std::copy(h->begin() + 1, h->end(), h->begin());
  }
}

}  // namespace nimbrel::monitor
