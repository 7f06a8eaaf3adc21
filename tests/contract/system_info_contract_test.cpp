// Memory, CPU counters, locale and clock.
#include <cstring>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

using MemoryContract = ContractTest;

// Takes one GlobalMemoryStatus snapshot; the load figure is a percentage, so it must stay within
// 0..100, and no "available" figure may exceed its total.
TEST_F(MemoryContract, StatusFiguresAreConsistent) {
  MemoryStatus s;
  ASSERT_TRUE(p.memory.GlobalMemoryStatus(s));
  EXPECT_LE(s.dwMemoryLoad, 100u);
  EXPECT_GT(s.dwTotalPhys, 0u);
  EXPECT_GE(s.dwTotalPhys, s.dwAvailPhys);
  EXPECT_GE(s.dwTotalPageFile, s.dwAvailPageFile);
  // Checked at compile time: both counts must be 8 bytes wide, so totals above 4 GiB cannot wrap.
  static_assert(sizeof s.dwTotalPhys == 8 && sizeof s.dwAvailPageFile == 8, "64-bit counts");
}

TEST_F(MemoryContract, VirtualAllocGivesWritableMemoryUntilFreed) {
  // 1 << 20 is 1,048,576 bytes; zeroing the block and writing its last byte shows the whole span
  // is usable.
  constexpr size_t kBlock = 1 << 20;
  auto* block = static_cast<unsigned char*>(p.memory.VirtualAlloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0, kBlock);
  block[kBlock - 1] = 0x5A;
  EXPECT_EQ(block[kBlock - 1], 0x5A);
  void* second = p.memory.VirtualAlloc(kBlock);
  ASSERT_NE(second, nullptr);
  // Two live allocations must be different regions.
  EXPECT_NE(second, block);
  EXPECT_TRUE(p.memory.VirtualFree(second));
  EXPECT_TRUE(p.memory.VirtualFree(block));
  // A second free of the same region must be refused.
  EXPECT_FALSE(p.memory.VirtualFree(block)) << "a region is released once";
  // A zero-byte request yields no region.
  EXPECT_EQ(p.memory.VirtualAlloc(0), nullptr);
}

using CpuContract = ContractTest;

TEST_F(CpuContract, CountersAdvanceWithTime) {
  CpuCounters first, second;
  ASSERT_TRUE(p.cpu.Read(first));
  EXPECT_GE(first.ProcessorCount, 1);
  EXPECT_GT(first.SystemTime, 0);
  EXPECT_GE(first.IdleTime, 0);
  // The 60 ms pause lets both SystemTime and IdleTime move between the two reads.
  p.clock.Sleep(60);
  ASSERT_TRUE(p.cpu.Read(second));
  EXPECT_EQ(second.ProcessorCount, first.ProcessorCount);
  EXPECT_GT(second.SystemTime, first.SystemTime);
  EXPECT_GE(second.IdleTime, first.IdleTime);
  // Idle time cannot outrun wall time on all processors together (with slack for coarse clocks).
  EXPECT_LE(second.IdleTime - first.IdleTime,
            (second.SystemTime - first.SystemTime) * second.ProcessorCount + 200000);
}

using LocaleContract = ContractTest;

TEST_F(LocaleContract, SeparatorAndLongTime) {
  EXPECT_NE(p.locale.DecimalSeparator(), '\0');
  const std::string picture = p.locale.LongTimeFormat();
  ASSERT_FALSE(picture.empty());
  const std::string text = p.locale.FormatLongTime({13, 5, 9, 0});
  // Both checks require zero-padded minutes and seconds, such as "05" and "09".
  EXPECT_NE(text.find("05"), std::string::npos) << text;
  EXPECT_NE(text.find("09"), std::string::npos) << text;
  // An 'H' in the picture means a 24-hour clock, which must show "13"; otherwise "1" is enough.
  const bool hours24 = picture.find('H') != std::string::npos;
  EXPECT_NE(text.find(hours24 ? "13" : "1"), std::string::npos) << text;
  const LocalTime now = p.locale.Now();
  // Seconds up to 60 are allowed, leaving room for a leap second.
  EXPECT_TRUE(now.hour >= 0 && now.hour < 24 && now.minute >= 0 && now.minute < 60 && now.second >= 0 &&
              now.second < 61);
}

using ClockContract = ContractTest;

TEST_F(ClockContract, SleepPassesTime) {
  const uint64_t before = p.clock.TickCount();
  p.clock.Sleep(50);
  const uint64_t after = p.clock.TickCount();
  // The 20 ms of slack below the 50 ms sleep allows for a coarse tick, and the 5000 ms upper bound
  // fails a sleep that overran.
  EXPECT_GE(after, before + 30);
  EXPECT_LT(after, before + 5000);
}

}  // namespace
}  // namespace nimbrel::contract
