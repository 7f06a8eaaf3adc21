#pragma once
// The three NtQuerySystemInformation records the CPU counters come from, and their
// decoding. Plain C++ without <windows.h>, so that the native suite checks the decoding
// against a fake query as well.
#include <cstdint>
#include <cstring>

#include "platform/system_info.h"

namespace nimbrel::platform::win32 {

// Information classes, and the sizes of the records as the system expects them.
enum : uint32_t {
  kSystemBasicInformation = 0,
  kSystemPerformanceInformation = 2,
  kSystemTimeOfDayInformation = 3,
};
inline constexpr uint32_t kBasicInformationSize = 44;
inline constexpr uint32_t kTimeOfDayInformationSize = 32;
inline constexpr uint32_t kPerformanceInformationSize = 312;

// Where the counters sit in those records.
inline constexpr uint32_t kProcessorCountOffset = 40;  // basic: a byte
inline constexpr uint32_t kSystemTimeOffset = 8;       // time of day: 64-bit
inline constexpr uint32_t kIdleTimeOffset = 0;         // performance: 64-bit

// Queries basic, time-of-day and performance information in that order with
// `query(info_class, buffer, length)`, which returns an NTSTATUS. Stops at the first
// non-zero status: false, and `out` is left as it was.
template <class Query>
bool DecodeCpuCounters(Query&& query, CpuCounters& out) {
  alignas(8) unsigned char basic[kBasicInformationSize] = {};
  alignas(8) unsigned char time_of_day[kTimeOfDayInformationSize] = {};
  alignas(8) unsigned char performance[kPerformanceInformationSize] = {};
  if (query(kSystemBasicInformation, basic, kBasicInformationSize) != 0) return false;
  if (query(kSystemTimeOfDayInformation, time_of_day, kTimeOfDayInformationSize) != 0) return false;
  if (query(kSystemPerformanceInformation, performance, kPerformanceInformationSize) != 0) return false;
  CpuCounters read;
  read.ProcessorCount = basic[kProcessorCountOffset];
  std::memcpy(&read.SystemTime, time_of_day + kSystemTimeOffset, sizeof read.SystemTime);
  std::memcpy(&read.IdleTime, performance + kIdleTimeOffset, sizeof read.IdleTime);
  out = read;
  return true;
}

}  // namespace nimbrel::platform::win32
