// The CPU counters decoded from the NtQuerySystemInformation records, against a fake
// query that lays the records out as Windows does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/win32/nt_system_records.h"

namespace nimbrel::platform::win32 {
namespace {

// The fake returns these codes. Only a status of 0 counts as success.
constexpr int32_t kStatusAccessDenied = static_cast<int32_t>(0xC0000022);
constexpr int32_t kStatusInfoLengthMismatch = static_cast<int32_t>(0xC0000004);

// The fake records every class it is asked for and refuses the one in failing_class. The default
// of 0xFFFFFFFF refuses none of the three classes it answers.
struct FakeNt {
  uint8_t processors = 4;
  int64_t system_time = 132000000000000000LL;
  int64_t idle_time = 987654321012LL;
  uint32_t failing_class = 0xFFFFFFFF;
  std::vector<uint32_t> queried;

  int32_t operator()(uint32_t info_class, void* buffer, uint32_t length) {
    queried.push_back(info_class);
    if (info_class == failing_class) return kStatusAccessDenied;
    auto* out = static_cast<unsigned char*>(buffer);
    // Any byte the decoder reads outside the fields written below carries 0xEE, so a wrong offset
    // gives a wrong value.
    std::memset(out, 0xEE, length);  // the decoder must read only its fields
    switch (info_class) {
      case kSystemBasicInformation:
        // Any other length fails, so the decoder must pass each record's exact size.
        if (length != kBasicInformationSize) return kStatusInfoLengthMismatch;
        // The processor count is a single byte at offset 40.
        out[40] = processors;
        return 0;
      case kSystemTimeOfDayInformation:
        if (length != kTimeOfDayInformationSize) return kStatusInfoLengthMismatch;
        std::memcpy(out + 8, &system_time, 8);
        return 0;
      case kSystemPerformanceInformation:
        if (length != kPerformanceInformationSize) return kStatusInfoLengthMismatch;
        std::memcpy(out, &idle_time, 8);
        return 0;
      default:
        return kStatusInfoLengthMismatch;
    }
  }
};

TEST(NtSystemRecords, ReadsTheThreeRecordsInOrder) {
  FakeNt nt;
  CpuCounters c;
  ASSERT_TRUE(DecodeCpuCounters(nt, c));
  // The records are read in the order basic, time of day, then performance.
  EXPECT_EQ(nt.queried, (std::vector<uint32_t>{0, 3, 2}));
  EXPECT_EQ(c.ProcessorCount, 4);
  EXPECT_EQ(c.SystemTime, 132000000000000000LL);
  EXPECT_EQ(c.IdleTime, 987654321012LL);
}

TEST(NtSystemRecords, FirstFailingQueryEndsTheReading) {
  const struct {
    uint32_t failing_class;
    std::vector<uint32_t> queried;
  } cases[] = {{0, {0}}, {3, {0, 3}}, {2, {0, 3, 2}}};
  for (const auto& c : cases) {
    FakeNt nt;
    nt.failing_class = c.failing_class;
    // The counters start at 7, 11 and 13. Each case shows that a failure leaves all three
    // untouched, even when earlier queries succeeded, and that no query follows the failing one.
    CpuCounters counters{7, 11, 13};
    EXPECT_FALSE(DecodeCpuCounters(nt, counters)) << c.failing_class;
    EXPECT_EQ(nt.queried, c.queried) << c.failing_class;
    EXPECT_EQ(counters.ProcessorCount, 7);
    EXPECT_EQ(counters.IdleTime, 11);
    EXPECT_EQ(counters.SystemTime, 13);
  }
}

}  // namespace
}  // namespace nimbrel::platform::win32
