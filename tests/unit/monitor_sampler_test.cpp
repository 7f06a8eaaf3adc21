// Reading the CPU counters and measuring the clipboard on the simulated platform.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "monitor/sampler.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::monitor {
namespace {

using platform::ClipData;

constexpr int32_t kStatusAccessDenied = static_cast<int32_t>(0xC0000022);

class SamplerTest : public ::testing::Test {
 protected:
  platform::SimPlatform& sim = platform::InstallSimPlatform();
};

TEST_F(SamplerTest, ReadsTheThreeRecordsInOrder) {
  sim.cpu.SetProcessorCount(4);
  sim.cpu.SetSystemTime(132000000000000000LL);
  sim.cpu.SetIdleTime(987654321012LL);
  CpuCounters c;
  ASSERT_TRUE(ReadCpuCounters(c));
  EXPECT_EQ(sim.cpu.queried_classes(), (std::vector<uint32_t>{0, 3, 2}));
  EXPECT_EQ(c.ProcessorCount, 4);
  EXPECT_EQ(c.SystemTime, 132000000000000000LL);
  EXPECT_EQ(c.IdleTime, 987654321012LL);
}

TEST_F(SamplerTest, FirstFailingQueryEndsTheReading) {
  const struct {
    uint32_t failing_class;
    std::vector<uint32_t> queried;
  } cases[] = {{0, {0}}, {3, {0, 3}}, {2, {0, 3, 2}}};
  for (const auto& c : cases) {
    platform::SimPlatform& s = platform::InstallSimPlatform();
    s.cpu.FailClass(c.failing_class, kStatusAccessDenied);
    CpuCounters counters{7, 11, 13};
    EXPECT_FALSE(ReadCpuCounters(counters)) << c.failing_class;
    EXPECT_EQ(s.cpu.queried_classes(), c.queried) << c.failing_class;
    EXPECT_EQ(counters.ProcessorCount, 7);
    EXPECT_EQ(counters.IdleTime, 11);
    EXPECT_EQ(counters.SystemTime, 13);
  }
}

TEST_F(SamplerTest, MissingFunctionQueriesNothing) {
  sim.cpu.SetAvailable(false);
  CpuCounters counters;
  EXPECT_FALSE(ReadCpuCounters(counters));
  EXPECT_TRUE(sim.cpu.queried_classes().empty());
}

TEST_F(SamplerTest, ClipboardSizes) {
  int64_t size = -1;
  ASSERT_TRUE(MeasureClipboard(size));
  EXPECT_EQ(size, 0);

  sim.clipboard.SetFormat(1, 100);                            // text
  sim.clipboard.SetFormat(2, 999999, ClipData::OtherHandle);  // bitmap: adds 0
  sim.clipboard.SetFormat(13, 250);                           // unicode text
  sim.clipboard.SetFormat(14, 777, ClipData::NoHandle);       // rendered on demand, no handle
  sim.clipboard.SetFormat(49161, int64_t{5} << 32);           // beyond 32 bits
  ASSERT_TRUE(MeasureClipboard(size));
  EXPECT_EQ(size, 350 + (int64_t{5} << 32));
  EXPECT_EQ(sim.clipboard.open_calls(), 2 * 5);
  EXPECT_FALSE(sim.clipboard.is_open());
}

TEST_F(SamplerTest, ClipboardHeldByAnotherProgram) {
  sim.clipboard.SetFormat(1, 100);
  sim.clipboard.SetHeldByOther(true);
  int64_t size = 77;
  EXPECT_FALSE(MeasureClipboard(size));
  EXPECT_EQ(size, 77);
}

// Lets the clipboard be taken by another program between two of our opens.
class TakenAtOpen : public platform::Clipboard {
 public:
  TakenAtOpen(platform::SimClipboard& inner, int failing_open) : inner_(inner), failing_open_(failing_open) {}
  int CountFormats() override { return inner_.CountFormats(); }
  bool Open() override {
    if (++opens_ == failing_open_) inner_.SetHeldByOther(true);
    return inner_.Open();
  }
  bool Close() override { return inner_.Close(); }
  bool Empty() override { return inner_.Empty(); }
  uint32_t EnumFormats(uint32_t previous) override { return inner_.EnumFormats(previous); }
  uintptr_t GetData(uint32_t format) override { return inner_.GetData(format); }
  uint64_t GlobalSize(uintptr_t handle) override { return inner_.GlobalSize(handle); }

 private:
  platform::SimClipboard& inner_;
  int failing_open_;
  int opens_ = 0;
};

TEST_F(SamplerTest, ClipboardTakenMidwayAbandonsTheWholeMeasurement) {
  for (int failing_open = 1; failing_open <= 4; ++failing_open) {
    platform::SimPlatform& s = platform::InstallSimPlatform();
    s.clipboard.SetFormat(1, 100);
    s.clipboard.SetFormat(13, 250);
    TakenAtOpen clipboard(s.clipboard, failing_open);
    int64_t size = 77;
    EXPECT_FALSE(MeasureClipboard(clipboard, size)) << failing_open;
    EXPECT_EQ(size, 77) << failing_open;
    s.clipboard.SetHeldByOther(false);
    EXPECT_FALSE(s.clipboard.is_open()) << "our earlier open was not closed, open " << failing_open;
  }
}

}  // namespace
}  // namespace nimbrel::monitor
