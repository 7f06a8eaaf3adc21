// One monitor tick on the simulated platform: figures, rows, and where it stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "monitor/graph.h"
#include "monitor/indicators.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::monitor {
namespace {

// Byte sizes are built from these so that expected texts come out as whole MB or GB.
constexpr uint64_t kMiB = uint64_t{1} << 20;
constexpr uint64_t kGiB = uint64_t{1} << 30;
// This is the index of the newest sample in each history.
constexpr int kNewest = kHistoryLength - 1;
// This label goes into the tray hint as the translation.
constexpr const char* kMsg1 = "Physical memory:";

// Only the load, physical and page-file fields are set; every case builds its status through this
// helper.
platform::MemoryStatus Status(uint32_t load, uint64_t total, uint64_t avail, uint64_t page_total,
                              uint64_t page_avail) {
  platform::MemoryStatus s;
  s.dwMemoryLoad = load;
  s.dwTotalPhys = total;
  s.dwAvailPhys = avail;
  s.dwTotalPageFile = page_total;
  s.dwAvailPageFile = page_avail;
  return s;
}

// The members are initialized in declaration order: the platform is installed and state exists
// before the model that takes references to both.
class TickTest : public ::testing::Test {
 protected:
  // Start-up as the main window does it, then half a second until the first tick.
  void StartWith(const platform::MemoryStatus& status) {
    sim.memory.SetStatus(status);
    model.Start(status);
    sim.clock.Advance(500);
  }
  // Every tick draws into the one fixture picture, so its Version shows whether a redraw happened.
  TickResult Tick() { return model.Tick(kMsg1, scope); }

  platform::SimPlatform& sim = platform::InstallSimPlatform();
  MonitorState state;
  IndicatorsModel model{sim.platform(), state};
  fw::Bitmap scope{kGraphWidth, kGraphHeight};
};

// Worked example, "typical". RAM 0.7 × 45 = 31.5 rounds to 32, giving row 38. CPU idle 0.9 gives
// load 10.5: usage 10, and 7.35 rounds to 7, giving row 61. 1 GiB is exactly 1024 MB and does not
// move up to GB, since only sizes above 1024 move up.
TEST_F(TickTest, FiguresAndRows) {
  const struct {
    const char* what;
    platform::MemoryStatus status;
    uint8_t processors;
    double idle_fraction;
    int32_t ram_gauge;
    const char *ram_total, *ram_free, *ram_used;
    int tray_image;
    const char* hint;
    int32_t page_gauge;
    const char *page_total, *page_free, *page_used;
    int32_t cpu_gauge, cpu_usage;
    int32_t ram_row, page_row, cpu_row;
  } cases[] = {
      // clang-format off
      {"typical", Status(45, kGiB, 512 * kMiB, 2 * kGiB, 1536 * kMiB), 1, 0.9,  //
       45, "1024 MB", "512 MB", "512 MB", 5, "Physical memory:  45% used (512 MB free)",  //
       25, "2 GB", "2 GB", "512 MB",  // 1.5 GB shows as the even 2 GB
       10, 10,                        // exactly 10 % used: 10.5 goes to 10
       38, 52, 61},                   // page: 17.5 rows used go to 18
      {"everything used", Status(100, kGiB, 0, 2 * kGiB, 0), 2, 0.0,  //
       100, "1024 MB", "0 Bytes", "1024 MB", 11, "Physical memory:  100% used (0 Bytes free)",  //
       100, "2 GB", "0 Bytes", "2 GB",  //
       100, 100,                        // 100.5 goes to 100
       1, 1, 1},                        // rows 0, 0 and -2 clamped
      {"idle, 24 GiB machine", Status(6, 24 * kGiB, 16 * kGiB, 40 * kGiB, 40 * kGiB), 2, 1.0,  //
       6, "24 GB", "16 GB", "8 GB", 0, "Physical memory:  6% used (16 GB free)",  //
       0, "40 GB", "40 GB", "0 Bytes",  //
       0, 0,                            //
       66, 70, 68},                     // an idle processor draws two rows above the edge
      // clang-format on
  };
  // Each case gets a fresh platform and model. The processor count is set before Start, so both
  // readings use it. The idle fraction is set after Start, so it governs only the half second
  // before the tick.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SimPlatform& s = platform::InstallSimPlatform();
    MonitorState st;
    IndicatorsModel m(s.platform(), st);
    s.memory.SetStatus(c.status);
    s.cpu.SetProcessorCount(c.processors);
    m.Start(c.status);
    s.cpu.SetIdleFraction(c.idle_fraction);
    s.clock.Advance(500);
    fw::Bitmap picture(kGraphWidth, kGraphHeight);

    const TickResult r = m.Tick(kMsg1, picture);
    EXPECT_EQ(r.Stop, TickStop::None);
    ASSERT_TRUE(r.Ram && r.PageFile && r.CpuGauge && r.TrayImage && r.TrayHint && r.Clipboard);
    EXPECT_EQ(r.Ram->Gauge, c.ram_gauge);
    EXPECT_EQ(r.Ram->Total, c.ram_total);
    EXPECT_EQ(r.Ram->Free, c.ram_free);
    EXPECT_EQ(r.Ram->Used, c.ram_used);
    EXPECT_EQ(*r.TrayImage, c.tray_image);
    EXPECT_EQ(*r.TrayHint, c.hint);
    EXPECT_EQ(r.PageFile->Gauge, c.page_gauge);
    EXPECT_EQ(r.PageFile->Total, c.page_total);
    EXPECT_EQ(r.PageFile->Free, c.page_free);
    EXPECT_EQ(r.PageFile->Used, c.page_used);
    EXPECT_EQ(*r.CpuGauge, c.cpu_gauge);
    // CpuUsage holds the unclamped rounded load, separate from the gauge.
    EXPECT_EQ(st.CpuUsage, c.cpu_usage);
    const Histories& h = m.GetHistories();
    EXPECT_EQ(h.RamHistory[kNewest], c.ram_row);
    EXPECT_EQ(h.PageFileHistory[kNewest], c.page_row);
    EXPECT_EQ(h.CpuHistory[kNewest], c.cpu_row);
    EXPECT_TRUE(r.GraphRedrawn);
  }
}

// Start fills every history from load 45: RAM 38, page 52, CPU on the bottom row. The tick then
// appends only the newest point, from load 90: 70 − 63 = 7.
TEST_F(TickTest, FirstTickKeepsTheStartLinesFlatExceptTheNewestPoint) {
  const auto status = Status(45, kGiB, 512 * kMiB, 2 * kGiB, 1536 * kMiB);
  StartWith(status);
  sim.memory.SetStatus(Status(90, kGiB, 100 * kMiB, 2 * kGiB, 100 * kMiB));
  const uint64_t version = scope.Version();
  Tick();
  const Histories& h = model.GetHistories();
  for (int i = 0; i < kNewest; ++i) {
    ASSERT_EQ(h.RamHistory[i], 38) << i;
    ASSERT_EQ(h.PageFileHistory[i], 52) << i;
    ASSERT_EQ(h.CpuHistory[i], 70) << i;
  }
  EXPECT_EQ(h.RamHistory[kNewest], 70 - 63);
  // A higher Version shows the tick redrew the picture. The RAM line still sits on row 38 well
  // before the newest point.
  EXPECT_GT(scope.Version(), version);
  EXPECT_EQ(scope.Pixel(100, 38), kGraphRam);
}

TEST_F(TickTest, ClockSetBackIsStoredAsComputedButShownClamped) {
  StartWith(Status(45, kGiB, 512 * kMiB, 2 * kGiB, 1536 * kMiB));
  // One second back, half a second of idle time on: load 150.5.
  sim.cpu.SetSystemTime(model.PreviousCpuCounters().SystemTime - 10000000);
  sim.cpu.SetIdleTime(model.PreviousCpuCounters().IdleTime + 5000000);
  const TickResult r = Tick();
  ASSERT_TRUE(r.CpuGauge);
  EXPECT_EQ(*r.CpuGauge, 100);
  EXPECT_EQ(state.CpuUsage, 150);
  EXPECT_EQ(model.GetHistories().CpuHistory[kNewest], 1);
}

// What a tick that stops at the CPU reading leaves behind: everything as it was, but
// the histories shifted with their newest value repeated.
void ExpectOnlyShifted(const TickResult& r, const Histories& before, const Histories& after) {
  // A tick stopped at the CPU reading reports none of the later figures.
  EXPECT_FALSE(r.Ram || r.TrayImage || r.TrayHint || r.PageFile || r.CpuGauge || r.Clipboard);
  EXPECT_FALSE(r.GraphRedrawn);
  // Member pointers let the one check run over all three histories.
  for (const auto member : {&Histories::RamHistory, &Histories::PageFileHistory, &Histories::CpuHistory}) {
    // Each older entry must equal the next one from before the tick, and the newest must repeat.
    for (int i = 0; i < kNewest; ++i) ASSERT_EQ((after.*member)[i], (before.*member)[i + 1]) << i;
    EXPECT_EQ((after.*member)[kNewest], (before.*member)[kNewest]);
  }
}

// Refused reads and a missing counter function both stop at the counters. An unadvanced clock
// stops at the load, because the span is zero.
TEST_F(TickTest, CounterFailuresOnlyShiftTheHistories) {
  const struct {
    const char* what;
    void (*fault)(platform::SimPlatform&);
    TickStop stop;
  } cases[] = {
      {"counters refused", [](platform::SimPlatform& s) { s.cpu.FailReads(true); }, TickStop::CpuCounters},
      {"function missing", [](platform::SimPlatform& s) { s.cpu.SetAvailable(false); },
       TickStop::CpuCounters},
      {"zero time span", [](platform::SimPlatform&) {}, TickStop::CpuLoad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::SimPlatform& s = platform::InstallSimPlatform();
    MonitorState st;
    IndicatorsModel m(s.platform(), st);
    fw::Bitmap picture(kGraphWidth, kGraphHeight);
    s.clipboard.SetFormat(1, 100);
    m.Start(s.memory.status());
    s.cpu.SetIdleFraction(0.5);
    s.clock.Advance(500);
    // Idle 0.5 gives load 50.5, so usage is 50 and the CPU row is 68 − round-half-even(35.35) =
    // 33.
    m.Tick(kMsg1, picture);  // a good tick first: CPU row 33, CpuUsage 50
    ASSERT_EQ(st.CpuUsage, 50);
    const Histories before = m.GetHistories();
    const CpuCounters previous = m.PreviousCpuCounters();
    const uint64_t version = picture.Version();

    c.fault(s);
    // Leaving the clock unadvanced is exactly what produces the zero-span case.
    if (c.stop != TickStop::CpuLoad) s.clock.Advance(500);
    // The memory and clipboard are changed so that any step run past the stop would alter the
    // results checked below.
    s.memory.SetStatus(Status(99, kGiB, 10 * kMiB, 2 * kGiB, 10 * kMiB));
    s.clipboard.Clear();
    const TickResult r = m.Tick(kMsg1, picture);

    EXPECT_EQ(r.Stop, c.stop);
    ExpectOnlyShifted(r, before, m.GetHistories());
    EXPECT_EQ(picture.Version(), version);
    EXPECT_EQ(st.CpuUsage, 50);
    EXPECT_FALSE(st.ClipboardEmpty);
    // A failed reading must not replace the stored counters, so the next good tick measures from
    // the last good reading.
    EXPECT_EQ(m.PreviousCpuCounters().SystemTime, previous.SystemTime);
    EXPECT_EQ(m.PreviousCpuCounters().IdleTime, previous.IdleTime);
  }
}

// The failed tick keeps the earlier counters. The next good reading therefore spans one busy and
// one idle half second, giving 50.5 and a gauge of 50.
TEST_F(TickTest, AfterAFailedReadingTheLoadSpansBothIntervals) {
  StartWith(sim.memory.status());
  Tick();
  sim.cpu.FailReads(true);
  sim.cpu.SetIdleFraction(0.0);  // busy while the counters cannot be read
  sim.clock.Advance(500);
  Tick();
  sim.cpu.FailReads(false);
  sim.cpu.SetIdleFraction(1.0);
  sim.clock.Advance(500);
  const TickResult r = Tick();
  ASSERT_TRUE(r.CpuGauge);
  EXPECT_EQ(*r.CpuGauge, 50);  // one busy and one idle half second
}

// Start reads the counters and no time passes before the first tick, yet that tick still reports
// full figures, with a CPU gauge of 0.
TEST_F(TickTest, FirstTickInTheSameClockStepAsStartShowsTheFigures) {
  // Windows' system time moves in steps of 10-16 ms: the show step's tick, right after
  // creation, often reads the very counters creation read.
  sim.memory.SetStatus(Status(45, kGiB, 512 * kMiB, 2 * kGiB, kGiB));
  model.Start(sim.memory.status());
  TickResult r = Tick();
  EXPECT_EQ(r.Stop, TickStop::None);
  ASSERT_TRUE(r.Ram && r.PageFile && r.CpuGauge);
  EXPECT_EQ(r.Ram->Total, "1024 MB");
  EXPECT_EQ(*r.CpuGauge, 0);
  EXPECT_TRUE(r.GraphRedrawn);

  // Later ticks with no time passed stop at the CPU load as before.
  r = Tick();
  EXPECT_EQ(r.Stop, TickStop::CpuLoad);
  EXPECT_FALSE(r.Ram);
}

// A refused memory status stops the tick before anything changes. The RAM history is not even
// shifted.
TEST_F(TickTest, MemoryStatusRefusedChangesNothing) {
  StartWith(sim.memory.status());
  const Histories before = model.GetHistories();
  sim.memory.FailStatus(true);
  const TickResult r = Tick();
  EXPECT_EQ(r.Stop, TickStop::MemoryStatus);
  EXPECT_EQ(model.GetHistories().RamHistory, before.RamHistory);
  EXPECT_FALSE(r.GraphRedrawn);
}

// With no page file, the tick still appends the RAM row 38 and sets the tray. It then stops before
// the page file, the CPU counters and the graph.
TEST_F(TickTest, NoPageFileStopsAfterTheTray) {
  StartWith(Status(45, kGiB, 512 * kMiB, 0, 0));
  const Histories before = model.GetHistories();
  const CpuCounters previous = model.PreviousCpuCounters();
  const TickResult r = Tick();
  EXPECT_EQ(r.Stop, TickStop::PageFile);
  ASSERT_TRUE(r.Ram && r.TrayImage && r.TrayHint);
  EXPECT_FALSE(r.PageFile || r.CpuGauge || r.Clipboard || r.GraphRedrawn);
  EXPECT_EQ(model.GetHistories().RamHistory[kNewest], 38);
  EXPECT_EQ(model.GetHistories().PageFileHistory[kNewest], before.PageFileHistory[kNewest]);
  EXPECT_EQ(model.GetHistories().CpuHistory[kNewest], before.CpuHistory[kNewest]);
  EXPECT_EQ(model.PreviousCpuCounters().SystemTime, previous.SystemTime);
}

TEST_F(TickTest, Clipboard) {
  StartWith(sim.memory.status());
  // The locale's separator goes into the clipboard text: 5000 bytes is 4.8828 KB, shown as "4,88".
  sim.locale.SetDecimalSeparator(',');
  sim.clipboard.SetFormat(1, 5000);
  TickResult r = Tick();
  ASSERT_TRUE(r.Clipboard);
  EXPECT_EQ(r.Clipboard->Size, 5000);
  EXPECT_EQ(r.Clipboard->Used, "    4,88 KB");
  // Emptying is offered only while the clipboard holds something; state.ClipboardEmpty mirrors the
  // opposite.
  EXPECT_TRUE(r.Clipboard->EmptyEnabled);
  EXPECT_FALSE(state.ClipboardEmpty);

  sim.clipboard.Clear();
  sim.clock.Advance(500);
  r = Tick();
  ASSERT_TRUE(r.Clipboard);
  EXPECT_EQ(r.Clipboard->Used, "    0,00 Bytes");
  EXPECT_FALSE(r.Clipboard->EmptyEnabled);
  EXPECT_TRUE(state.ClipboardEmpty);

  // Held by another program: only the clipboard part is skipped; the flag stays.
  for (bool flag : {true, false}) {
    state.ClipboardEmpty = flag;
    sim.clipboard.SetFormat(1, 5000);
    sim.clipboard.SetHeldByOther(true);
    sim.clock.Advance(500);
    const CpuCounters previous = model.PreviousCpuCounters();
    r = Tick();
    EXPECT_EQ(r.Stop, TickStop::None);
    EXPECT_FALSE(r.Clipboard);
    EXPECT_EQ(state.ClipboardEmpty, flag);
    EXPECT_TRUE(r.CpuGauge && r.GraphRedrawn);
    EXPECT_NE(model.PreviousCpuCounters().SystemTime, previous.SystemTime);
    sim.clipboard.SetHeldByOther(false);
  }
}

TEST_F(TickTest, TheClipboardIsOpenedOncePerChangeOfItsContents) {
  StartWith(sim.memory.status());
  sim.clipboard.SetFormat(1, 5000);
  sim.clipboard.SetFormat(13, 3000);
  // The two formats sum to 5000 + 3000.
  ASSERT_EQ(Tick().Clipboard->Size, 8000);
  const int opens = sim.clipboard.open_calls();
  ASSERT_GT(opens, 0);
  for (int i = 0; i < 3; ++i) {  // idle: the same figure, and no program asked to render again
    sim.clock.Advance(500);
    const TickResult r = Tick();
    ASSERT_TRUE(r.Clipboard);
    EXPECT_EQ(r.Clipboard->Size, 8000);
    EXPECT_FALSE(state.ClipboardEmpty);
  }
  EXPECT_EQ(sim.clipboard.open_calls(), opens);
  sim.clipboard.SetFormat(1, 1000);  // a change: measured again
  sim.clock.Advance(500);
  // The changed contents are measured again: 1000 + 3000 = 4000.
  EXPECT_EQ(Tick().Clipboard->Size, 4000);
  EXPECT_GT(sim.clipboard.open_calls(), opens);
  // Where the system keeps no count, every tick measures, as before.
  sim.clipboard.KeepNoSequenceNumber();
  const int before = sim.clipboard.open_calls();
  sim.clock.Advance(500);
  EXPECT_EQ(Tick().Clipboard->Size, 4000);
  EXPECT_GT(sim.clipboard.open_calls(), before);
}

// When Start could not read the counters, no previous reading exists. The first tick then shows 0
// % and row 68 even though the processor was busy, and it stores its reading for later ticks.
TEST_F(TickTest, WithoutAFirstReadingTheFirstTickShowsAnIdleProcessor) {
  sim.cpu.FailReads(true);
  model.Start(sim.memory.status());
  EXPECT_FALSE(HasReading(model.PreviousCpuCounters()));
  sim.cpu.FailReads(false);
  sim.cpu.SetIdleFraction(0.0);
  sim.clock.Advance(500);
  const TickResult r = Tick();
  ASSERT_TRUE(r.CpuGauge);
  EXPECT_EQ(*r.CpuGauge, 0);
  EXPECT_EQ(model.GetHistories().CpuHistory[kNewest], 68);
  EXPECT_TRUE(HasReading(model.PreviousCpuCounters()));
}

}  // namespace
}  // namespace nimbrel::monitor
