// Memory, CPU counters, locale and clock.
#include <cstring>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

using MemoryContract = ContractTest;

TEST_F(MemoryContract, StatusFiguresAreConsistent) {
  MemoryStatus s;
  ASSERT_TRUE(p.memory.GlobalMemoryStatus(s));
  EXPECT_LE(s.dwMemoryLoad, 100u);
  EXPECT_GT(s.dwTotalPhys, 0u);
  EXPECT_GE(s.dwTotalPhys, s.dwAvailPhys);
  EXPECT_GE(s.dwTotalPageFile, s.dwAvailPageFile);
  static_assert(sizeof s.dwTotalPhys == 8 && sizeof s.dwAvailPageFile == 8, "64-bit counts");
}

TEST_F(MemoryContract, VirtualAllocGivesWritableMemoryUntilFreed) {
  constexpr size_t kBlock = 1 << 20;
  auto* block = static_cast<unsigned char*>(p.memory.VirtualAlloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0, kBlock);
  block[kBlock - 1] = 0x5A;
  EXPECT_EQ(block[kBlock - 1], 0x5A);
  void* second = p.memory.VirtualAlloc(kBlock);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, block);
  EXPECT_TRUE(p.memory.VirtualFree(second));
  EXPECT_TRUE(p.memory.VirtualFree(block));
  EXPECT_FALSE(p.memory.VirtualFree(block)) << "a region is released once";
  EXPECT_EQ(p.memory.VirtualAlloc(0), nullptr);
}

using CpuContract = ContractTest;

struct Counters {
  uint8_t processors = 0;
  int64_t idle = 0, time = 0;
};

// Reads the three records the sampler uses, in its order, with its buffer sizes.
Counters Read(CpuCounterSource& cpu) {
  alignas(8) uint8_t basic[44], time_of_day[32], perf[312];
  Counters c;
  EXPECT_EQ(cpu.NtQuerySystemInformation(kSystemBasicInformation, basic, sizeof basic), 0);
  EXPECT_EQ(cpu.NtQuerySystemInformation(kSystemTimeOfDayInformation, time_of_day, sizeof time_of_day), 0);
  EXPECT_EQ(cpu.NtQuerySystemInformation(kSystemPerformanceInformation, perf, sizeof perf), 0);
  c.processors = basic[40];
  std::memcpy(&c.time, time_of_day + 8, 8);
  std::memcpy(&c.idle, perf, 8);
  return c;
}

TEST_F(CpuContract, CountersAdvanceWithTime) {
  ASSERT_TRUE(p.cpu.Available());
  const Counters first = Read(p.cpu);
  EXPECT_GE(first.processors, 1);
  EXPECT_GT(first.time, 0);
  EXPECT_GE(first.idle, 0);
  p.clock.Sleep(60);
  const Counters second = Read(p.cpu);
  EXPECT_EQ(second.processors, first.processors);
  EXPECT_GT(second.time, first.time);
  EXPECT_GE(second.idle, first.idle);
  // Idle time cannot outrun wall time on all processors together (with slack for coarse clocks).
  EXPECT_LE(second.idle - first.idle, (second.time - first.time) * second.processors + 200000);
}

TEST_F(CpuContract, BadRequestsReportAStatus) {
  alignas(8) uint8_t small[8];
  EXPECT_NE(p.cpu.NtQuerySystemInformation(kSystemPerformanceInformation, small, sizeof small), 0);
  EXPECT_NE(p.cpu.NtQuerySystemInformation(kSystemBasicInformation, small, sizeof small), 0);
}

using LocaleContract = ContractTest;

TEST_F(LocaleContract, SeparatorAndLongTime) {
  EXPECT_NE(p.locale.DecimalSeparator(), '\0');
  const std::string picture = p.locale.LongTimeFormat();
  ASSERT_FALSE(picture.empty());
  const std::string text = p.locale.FormatLongTime({13, 5, 9, 0});
  EXPECT_NE(text.find("05"), std::string::npos) << text;
  EXPECT_NE(text.find("09"), std::string::npos) << text;
  const bool hours24 = picture.find('H') != std::string::npos;
  EXPECT_NE(text.find(hours24 ? "13" : "1"), std::string::npos) << text;
  const LocalTime now = p.locale.Now();
  EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60 && now.second >= 0 &&
              now.second < 61);
}

using ClockContract = ContractTest;

TEST_F(ClockContract, SleepPassesTime) {
  const uint64_t before = p.clock.TickCount();
  p.clock.Sleep(50);
  const uint64_t after = p.clock.TickCount();
  EXPECT_GE(after, before + 30);
  EXPECT_LT(after, before + 5000);
}

}  // namespace
}  // namespace nimbrel::contract
