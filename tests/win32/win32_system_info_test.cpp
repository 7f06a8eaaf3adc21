// Windows-only: the record sizes the CPU counters are decoded with are the ones ntdll
// accepts, and a short buffer is refused with a status (the time of day is copied in
// part instead, so it is not asked).
#include <gtest/gtest.h>

#include "platform/win32/nt_system_records.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::platform::win32 {
namespace {

using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);

TEST(Win32CpuRecords, SizesAreAcceptedAndShortBuffersRefused) {
  const auto query =
      GetProc<NtQuerySystemInformationFn>(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation");
  ASSERT_NE(query, nullptr);
  alignas(8) unsigned char buffer[kPerformanceInformationSize];
  const struct {
    uint32_t info_class, size;
    bool short_refused;
  } records[] = {{kSystemBasicInformation, kBasicInformationSize, true},
                 {kSystemTimeOfDayInformation, kTimeOfDayInformationSize, false},
                 {kSystemPerformanceInformation, kPerformanceInformationSize, true}};
  for (const auto& r : records) {
    EXPECT_EQ(query(r.info_class, buffer, r.size, nullptr), 0) << r.info_class;
    if (r.short_refused) {
      EXPECT_NE(query(r.info_class, buffer, 8, nullptr), 0) << r.info_class;
    }
  }
}

}  // namespace
}  // namespace nimbrel::platform::win32
