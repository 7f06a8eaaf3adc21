// Measuring the clipboard on the simulated platform.
#include <gtest/gtest.h>

#include <cstdint>

#include "monitor/sampler.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::monitor {
namespace {

using platform::ClipData;

// Each test installs the simulated platform before its body runs and keeps a reference for setting
// up clipboard contents.
class SamplerTest : public ::testing::Test {
 protected:
  platform::SimPlatform& sim = platform::InstallSimPlatform();
};

// An empty clipboard measures 0 and succeeds.
TEST_F(SamplerTest, ClipboardSizes) {
  int64_t size = -1;
  ASSERT_TRUE(MeasureClipboard(size));
  EXPECT_EQ(size, 0);

  sim.clipboard.SetFormat(1, 100);                            // text
  sim.clipboard.SetFormat(2, 999999, ClipData::OtherHandle);  // bitmap: adds 0
  sim.clipboard.SetFormat(13, 250);                           // unicode text
  sim.clipboard.SetFormat(14, 777, ClipData::NoHandle);       // rendered on demand, no handle
  // A single format larger than 32 bits must be summed without truncation.
  sim.clipboard.SetFormat(49161, int64_t{5} << 32);           // beyond 32 bits
  ASSERT_TRUE(MeasureClipboard(size));
  // Only formats holding a memory handle add to the sum: 100 + 250 + (5 << 32). The bitmap's other
  // handle and the on-demand format contribute nothing.
  EXPECT_EQ(size, 350 + (int64_t{5} << 32));
  // The open count is tied to the five formats present, and the clipboard must end up closed.
  EXPECT_EQ(sim.clipboard.open_calls(), 2 * 5);
  EXPECT_FALSE(sim.clipboard.is_open());
}

// When another program holds the clipboard, the measurement fails and size keeps its 77.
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
  // failing_open is 1-based: the Open call with that number is the first to find the clipboard
  // taken.
  TakenAtOpen(platform::SimClipboard& inner, int failing_open) : inner_(inner), failing_open_(failing_open) {}
  int CountFormats() override { return inner_.CountFormats(); }
  bool Open() override {
    // Marking the inner clipboard as held before forwarding makes this open fail, along with any
    // later one.
    if (++opens_ == failing_open_) inner_.SetHeldByOther(true);
    return inner_.Open();
  }
  bool Close() override { return inner_.Close(); }
  bool Empty() override { return inner_.Empty(); }
  uint32_t EnumFormats(uint32_t previous) override { return inner_.EnumFormats(previous); }
  uintptr_t GetData(uint32_t format) override { return inner_.GetData(format); }
  uint64_t GlobalSize(uintptr_t handle) override { return inner_.GlobalSize(handle); }
  uint32_t SequenceNumber() override { return inner_.SequenceNumber(); }

 private:
  platform::SimClipboard& inner_;
  int failing_open_;
  int opens_ = 0;
};

// Rounds 1 … 4 make successive opens fail. Whichever open fails, the whole measurement is
// abandoned, size keeps its 77, and no open that already succeeded may stay open.
TEST_F(SamplerTest, ClipboardTakenMidwayAbandonsTheWholeMeasurement) {
  for (int failing_open = 1; failing_open <= 4; ++failing_open) {
    // Each round gets a freshly installed platform holding the same two formats.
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
