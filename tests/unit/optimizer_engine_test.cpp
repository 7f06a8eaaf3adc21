// The engine's run on the simulated platform: bar positions, claims and releases,
// pacing, the clipboard step and the refusal of a second run.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "optimizer/engine.h"
#include "optimizer_test_support.h"

namespace nimbrel::optimizer {
namespace {

// Every run's bar sequence ends at M, even an empty, failed or aborted one, as the cases below
// show.
constexpr int M = kBarToMaximum;

// Each test gets its own simulated platform; running and aborted are atomics because Execute reads
// them as a worker would while the UI thread writes them.
class EngineTest : public ::testing::Test {
 protected:
  // Runs the engine; `on_bar` may set the abort flag or change options from inside the
  // hand-over, which is exactly where a UI-thread change lands.
  std::vector<int> Run(int32_t& count, const std::function<void(size_t bar_index)>& on_bar = {}) {
    // on_bar gets the index of the position just recorded, so index 0 is the opening position
    // before any claim.
    std::vector<int> bars;
    Execute(count, options, running, aborted, [&](int position) {
      bars.push_back(position);
      if (on_bar) on_bar(bars.size() - 1);
    });
    return bars;
  }

  test::SimWorld sim;
  EngineOptions options;
  std::atomic<bool> running{false};  // the program state's OptimizationRunning
  std::atomic<bool> aborted{false};
};

struct BarCase {
  std::string name;
  int32_t count;
  int abort_at_bar;   // index of the hand-over after which Aborted is set; -1 never
  int fail_alloc_at;  // 1-based VirtualAlloc call that fails; 0 never
  std::vector<int> bars;
  size_t alloc_calls;
};

TEST_F(EngineTest, BarSequencesAndNoBlockLeftClaimed) {
  // Read each sequence as the opening 0, one position per successful claim, then the releases:
  // with count 4 the claims show BarPercent(0 to 3, 8) = 0, 12, 25, 38 and the releases 4 to 7 of
  // 8 = 50, 62, 75, 88. A failed claim skips the release positions entirely, yet the blocks it
  // held still end freed.
  const BarCase cases[] = {
      {"FourBlocks", 4, -1, 0, {0, 0, 12, 25, 38, 50, 62, 75, 88, M}, 4},
      // bar 1 is the first claim: one block held, released without positions
      {"AbortAfterFirstClaim", 4, 1, 0, {0, 0, M}, 1},
      // three blocks held: back to 0 and up by j*100/2
      {"AbortInClaimPhase", 4, 3, 0, {0, 0, 12, 25, 0, 50, 100, M}, 3},
      {"AbortInClaimPhaseFiveHeld", 8, 5, 0, {0, 0, 6, 12, 19, 25, 0, 25, 50, 75, 100, M}, 5},
      {"AbortInReleasePhase", 4, 6, 0, {0, 0, 12, 25, 38, 50, 62, M}, 4},
      {"AbortOnLastRelease", 4, 8, 0, {0, 0, 12, 25, 38, 50, 62, 75, 88, M}, 4},
      {"NothingToClaim", 0, -1, 0, {0, M}, 0},
      {"NegativeCount", -5, -1, 0, {0, M}, 0},
      {"FirstClaimFails", 4, -1, 1, {0, M}, 1},
      {"ThirdClaimFails", 4, -1, 3, {0, 0, 12, M}, 3},
      {"LastClaimFails", 2, -1, 2, {0, 0, M}, 2},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Reset();
    // Both flags are reset for each case because Execute leaves running set, and a set flag makes
    // the next Execute do nothing.
    running = false;
    aborted = false;
    sim.memory().SetFillByte(0xAB);
    // FailAllocation counts VirtualAlloc calls from 1 within this case, and the failing call
    // itself is counted in AllocationCalls.
    if (c.fail_alloc_at > 0) sim.memory().FailAllocation(c.fail_alloc_at);
    int32_t count = c.count;
    const auto bars = Run(count, [&](size_t i) {
      if (static_cast<int>(i) == c.abort_at_bar) aborted = true;
    });
    EXPECT_EQ(bars, c.bars);
    EXPECT_EQ(sim.memory().AllocationCalls(), c.alloc_calls);
    // Whatever ended the run, each block that was claimed has been freed again.
    EXPECT_EQ(sim.memory().LiveBlocks(), 0u);
    EXPECT_TRUE(running) << "cleared by the completion step, not the engine";
  }
}

// Peak 1024 shows all blocks held at once before the first release, and bars[1 + 1024] is that
// first release at 1024 * 100 / 2048 = 50.
TEST_F(EngineTest, CountAbove1024ClaimsExactly1024) {
  test::CountingMemory counting;
  sim.UseMemory(counting);
  int32_t count = 5000;
  const auto bars = Run(count);
  EXPECT_EQ(count, 1024);
  EXPECT_EQ(counting.claims, 1024);
  EXPECT_EQ(counting.releases, 1024);
  EXPECT_EQ(counting.peak, 1024);
  ASSERT_EQ(bars.size(), 2u + 2 * 1024);
  EXPECT_EQ(bars[1 + 512], 25);  // 512 * 100 / 2048
  EXPECT_EQ(bars[1 + 1024], 50);
  EXPECT_EQ(bars.back(), M);
}

TEST(EngineZeroFill, CoversTheWholeBlockAndNothingMore) {
  // The guard word after kBlockSize / 4 words keeps 0xFFFFFFFF only if the fill stops at the
  // block's end.
  std::vector<uint32_t> block(kBlockSize / 4 + 1, 0xFFFFFFFFu);
  ZeroFillBlock(block.data());
  for (size_t i = 0; i < kBlockSize / 4; ++i) ASSERT_EQ(block[i], 0u) << i;
  EXPECT_EQ(block.back(), 0xFFFFFFFFu) << "wrote past the block";
}

TEST_F(EngineTest, EachBlockIsZeroWhenItsBarPositionIsHandedOver) {
  sim.memory().SetFillByte(0x5A);  // dirty blocks, so only the engine's fill can zero them
  test::RecordingMemory recording(sim.memory());
  sim.UseMemory(recording);
  int32_t count = 3;
  int checked = 0;
  Run(count, [&](size_t i) {
    // Hand-overs 1 to 3 are the three claims, and recording.last() is the block just claimed, so
    // it must already be zeroed.
    if (i >= 1 && i <= 3) {
      EXPECT_EQ(sim.memory().NonZeroBytes(recording.last()), 0);
      ++checked;
    }
  });
  EXPECT_EQ(checked, 3);
}

TEST_F(EngineTest, PacingSleepsOnlyWhenBothBoxesAreTicked) {
  struct Case {
    bool smart, cpu;
    size_t sleeps;
  };
  // Count 5 gives one 9 ms sleep per claim and one 2 ms sleep per release. Options carry over
  // between cases, so each case sets both boxes.
  for (const Case c :
       {Case{true, true, 10}, Case{true, false, 0}, Case{false, true, 0}, Case{false, false, 0}}) {
    sim.Reset();
    running = false;
    options.SmartOptimization = c.smart;
    options.CheckCpuUsage = c.cpu;
    int32_t count = 5;
    Run(count);
    const auto sleeps = sim.clock().sleeps();
    ASSERT_EQ(sleeps.size(), c.sleeps);
    if (c.sleeps > 0) {
      EXPECT_EQ(sleeps, (std::vector<uint32_t>{9, 9, 9, 9, 9, 2, 2, 2, 2, 2}));
    }
  }
}

TEST_F(EngineTest, PacedRunOfHundredBlocksSleeps1100Ms) {
  options.SmartOptimization = true;
  options.CheckCpuUsage = true;
  int32_t count = 100;
  Run(count);
  uint64_t total = 0;
  for (uint32_t s : sim.clock().sleeps()) total += s;
  // 100 blocks at 9 + 2 ms each.
  EXPECT_EQ(total, 1100u);
}

TEST_F(EngineTest, PacingChangeAppliesFromTheNextBlock) {
  options.SmartOptimization = true;
  options.CheckCpuUsage = true;
  int32_t count = 3;
  // A change made inside a hand-over first affects the next block. The second claim still sleeps 9
  // ms, the third claim and the first two releases sleep not at all, and the change in hand-over 5
  // first shows as the third release's 2 ms.
  Run(count, [&](size_t i) {
    if (i == 2) options.CheckCpuUsage = false;  // after the second claim
    if (i == 5) options.CheckCpuUsage = true;   // after the second release
  });
  EXPECT_EQ(sim.clock().sleeps(), (std::vector<uint32_t>{9, 9, 2}));
}

TEST_F(EngineTest, SecondRunWhileFlagIsSetDoesNothing) {
  running = true;
  int32_t count = 4;
  const auto bars = Run(count);
  // A run that is already flagged stops before any position, claim or clipboard access.
  EXPECT_TRUE(bars.empty());
  EXPECT_EQ(sim.memory().AllocationCalls(), 0u);
  EXPECT_EQ(sim.clipboard().open_calls(), 0);
}

TEST_F(EngineTest, ClipboardStep) {
  struct Case {
    std::string name;
    bool clean, held;
    int formats_after;
  };
  const Case cases[] = {
      {"Emptied", true, false, 0},
      {"HeldByAnotherProgram", true, true, 1},
      {"NotTicked", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim.Reset();
    running = false;
    // One 100-byte format gives the clipboard step something to empty.
    sim.clipboard().SetFormat(1, 100);
    sim.clipboard().SetHeldByOther(c.held);
    options.CleanClipboard = c.clean;
    int32_t count = 2;
    const auto bars = Run(count);
    sim.clipboard().SetHeldByOther(false);
    EXPECT_EQ(sim.clipboard().CountFormats(), c.formats_after);
    EXPECT_FALSE(sim.clipboard().is_open());
    EXPECT_EQ(bars.back(), M) << "the run goes on";
    // Two blocks are freed in every case, so the clipboard's outcome never stops memory from being
    // released.
    EXPECT_EQ(sim.memory().FreeCalls(), 2u);
  }
}

TEST_F(EngineTest, ErrorEscapingTheHandOverStillReleasesEverything) {
  int32_t count = 6;
  // Hand-over 4 belongs to the fourth claim, so four blocks are held when the exception leaves
  // Execute, and all four are freed anyway.
  EXPECT_THROW(Run(count,
                   [](size_t i) {
                     if (i == 4) throw std::runtime_error("hand-over failed");
                   }),
               std::runtime_error);
  EXPECT_EQ(sim.memory().AllocationCalls(), 4u);
  EXPECT_EQ(sim.memory().LiveBlocks(), 0u);
}

// The bar maps step n of d to n * 100 / d. The two .5 cases go to their even neighbour, 12 down
// and 38 up.
TEST(EngineBarPercent, RoundsHalvesToEven) {
  EXPECT_EQ(BarPercent(1, 8), 12);  // 12.5
  EXPECT_EQ(BarPercent(3, 8), 38);  // 37.5
  EXPECT_EQ(BarPercent(1, 3), 33);
  EXPECT_EQ(BarPercent(2, 3), 67);
  EXPECT_EQ(BarPercent(1023, 2048), 50);  // 49.95...
  EXPECT_EQ(BarPercent(2047, 2048), 100);
}

}  // namespace
}  // namespace nimbrel::optimizer
