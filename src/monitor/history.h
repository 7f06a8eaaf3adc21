#pragma once
// The three scrolling histories behind the usage graph. Each entry is a graph row,
// not a percentage: row 0 is the top edge, row 70 the bottom edge, so more use draws
// higher. Entry 0 is the oldest sample, the last entry the newest.
#include <array>
#include <cstdint>

#include "platform/system_info.h"

namespace nimbrel::monitor {

inline constexpr int kHistoryLength = 237;
inline constexpr int32_t kBottomRow = 70;
inline constexpr int32_t kTopClampRow = 1;

using History = std::array<int32_t, kHistoryLength>;

struct Histories {
  History RamHistory{};
  History PageFileHistory{};
  History CpuHistory{};
};

// Rows of a new sample, before clamping. 1.428 is the program's own divisor (not 10/7)
// and the CPU row starts from 68, so an idle processor draws just above the bottom edge.
int32_t RamRow(uint32_t memory_load);
// False when the page-file total is 0: the fraction cannot be computed.
bool PageFileRow(const platform::MemoryStatus& status, int32_t& row);
int32_t CpuRow(double load);
// New samples are kept inside rows 1 ... 70.
int32_t ClampRow(int32_t row);

// Start values when the main window is created: RAM and page-file rows of the status
// read then, unclamped (a page-file total of 0 counts as no use, row 70); CPU on the
// bottom edge.
void FillStartHistories(Histories& histories, const platform::MemoryStatus& status);

// Moves every history one place towards the past in place; the newest entry keeps its
// old value until a new sample replaces it.
void ShiftHistories(Histories& histories);

}  // namespace nimbrel::monitor
