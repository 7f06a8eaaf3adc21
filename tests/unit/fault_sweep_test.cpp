// Fault sweeps: a path runs once to count the platform calls of one kind, then once per
// call with that call failing. Each run ends quietly with nothing left claimed or open,
// and the next action works.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "app_fixture.h"
#include "optimizer/engine.h"
#include "optimizer_test_support.h"

namespace nimbrel {
namespace {

using platform::RegRoot;

// An optimization run with each VirtualAlloc failing in turn: every block claimed before
// the failure is released, and a run after it claims the whole amount again.
TEST(FaultSweep, OptimizationRunWithEachAllocationFailing) {
  optimizer::test::SimWorld sim;
  optimizer::EngineOptions options;
  std::atomic<bool> aborted{false};
  constexpr int32_t kBlocks = 6;
  auto run = [&] {
    optimizer::OptimizationRunning = false;
    int32_t count = kBlocks;
    optimizer::Execute(count, options, aborted, [](int) {});
  };
  run();
  const size_t calls = sim.memory().AllocationCalls();
  ASSERT_EQ(calls, static_cast<size_t>(kBlocks));
  for (size_t k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    sim.Reset();
    sim.memory().FailAllocation(static_cast<int>(k));
    run();
    EXPECT_EQ(sim.memory().AllocationCalls(), k) << "the run stops at the refused claim";
    EXPECT_EQ(sim.memory().LiveBlocks(), 0u);
    run();  // the next run
    EXPECT_EQ(sim.memory().AllocationCalls(), k + kBlocks);
    EXPECT_EQ(sim.memory().PeakLiveBlocks(), static_cast<size_t>(kBlocks));
    EXPECT_EQ(sim.memory().LiveBlocks(), 0u);
  }
  optimizer::OptimizationRunning = false;
}

class SettingsSweep : public app::test::ProgramTest {
 protected:
  platform::SimRegistry& reg() { return sim.registry; }
  void Clear() {
    reg().DeleteKey(RegRoot::CurrentUser, "Software\\Korvath");
    reg().DeleteKey(RegRoot::CurrentUser, app::kRunKey);
  }
  // A first start (which loads, writing every default, and tunes the system) and "Exit"
  // (which saves).
  void StartAndExit() {
    Start();
    main().Exit1.Click();
    EXPECT_TRUE(app->Terminated());
  }
  std::vector<std::string> Names(const char* key) {
    auto names = reg().ValueNames(RegRoot::CurrentUser, key);
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The settings load and save at a first start and "Exit", with each registry value write
// refused in turn: no key is left open, and the next start and exit write every value.
TEST_F(SettingsSweep, StartAndExitWithEachRegistryWriteRefused) {
  Clear();
  const int before = reg().writes();
  StartAndExit();
  const int writes = reg().writes() - before;
  ASSERT_GT(writes, 23) << "14 + 9 defaults at the load, and the save";
  const auto settings = Names(app::kSettingsKey);
  const auto schedule = Names(app::kScheduleKey);
  EXPECT_EQ(reg().open_keys(), 0);

  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE(k);
    Clear();
    reg().FailWriteNumber(k);
    StartAndExit();
    EXPECT_EQ(reg().open_keys(), 0);
    EXPECT_EQ(reg().invalid_closes(), 0);
    reg().FailWriteNumber(0);
    StartAndExit();
    EXPECT_EQ(Names(app::kSettingsKey), settings);
    EXPECT_EQ(Names(app::kScheduleKey), schedule);
    EXPECT_EQ(reg().open_keys(), 0);
  }
}

}  // namespace
}  // namespace nimbrel
