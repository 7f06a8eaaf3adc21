// CPU load from two counter readings, graph rows, tray image and hint, interval edit.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "monitor/history.h"
#include "monitor/interval_edit.h"
#include "monitor/sampler.h"
#include "monitor/tray_images.h"

namespace nimbrel::monitor {
namespace {

// A 2019 system time. Counters are read as reals, so near this value only multiples
// of 16 units survive: the spans below are chosen as such.
constexpr int64_t kStartTime = 132000000000000000LL;
// The idle counter stays far below 2^53, where doubles still hold every integer, so idle spans
// need not be multiples of 16.
constexpr int64_t kStartIdle = 50000000LL;
// Ten million counter units make one second, so one unit is 100 ns.
constexpr int64_t kSecond = 10000000LL;

// Every expected load fits 100 − 100 × idle span / (time span × processors) + 0.5. For example,
// "10.2 % used" gives 100 − 100 × 8980000 / 10000000 + 0.5 = 10.7, which RoundHalfEven takes to
// 11. "Clock set back" gives 100 − 100 × 0.5 / −1 + 0.5 = 150.5, which it takes to 150.
TEST(ComputeCpuLoad, Table) {
  const struct {
    const char* what;
    uint8_t processors;
    int64_t idle_span, time_span;
    double load;
    int64_t usage;
  } cases[] = {
      {"idle processor", 1, kSecond, kSecond, 0.5, 0},
      {"busy processor", 1, 0, kSecond, 100.5, 100},  // 100.5 goes to the even 100
      {"one of two idle", 2, kSecond, kSecond, 50.5, 50},
      {"both of two idle", 2, 2 * kSecond, kSecond, 0.5, 0},
      {"exactly 10 % used", 1, 9000000, kSecond, 10.5, 10},
      {"10.2 % used", 1, 8980000, kSecond, 10.7, 11},
      {"exactly 11 % used", 1, 8900000, kSecond, 11.5, 12},
      {"clock set back", 1, kSecond / 2, -kSecond, 150.5, 150},
  };
  // Both readings of a case share the processor count and start values, so only the two spans
  // differ between cases.
  for (const auto& c : cases) {
    const CpuCounters previous{c.processors, kStartIdle, kStartTime};
    const CpuCounters current{c.processors, kStartIdle + c.idle_span, kStartTime + c.time_span};
    double load = -1;
    // ASSERT stops the case before load is compared if the computation reports failure.
    ASSERT_TRUE(ComputeCpuLoad(previous, current, load)) << c.what;
    EXPECT_NEAR(load, c.load, 1e-9) << c.what;
    EXPECT_EQ(RoundHalfEven(load), c.usage) << c.what;
  }
}

// A zero time span and a zero processor count would each put a zero under the division. Failure
// must leave the caller's value untouched, which the 42 checks.
TEST(ComputeCpuLoad, FailsWhereTheDivisionWouldAndLeavesLoadAlone) {
  const CpuCounters previous{1, kStartIdle, kStartTime};
  double load = 42;
  EXPECT_FALSE(ComputeCpuLoad(previous, CpuCounters{1, kStartIdle + 5, kStartTime}, load));  // zero span
  // Here the time span is a full second, so only the zero processor count can cause the failure.
  EXPECT_FALSE(ComputeCpuLoad(previous, CpuCounters{0, kStartIdle + 5, kStartTime + kSecond}, load));
  EXPECT_EQ(load, 42);
}

// A default-constructed previous reading yields 0.5, the same figure the formula gives for a fully
// idle processor. It rounds to 0 %.
TEST(ComputeCpuLoad, WithoutPreviousReadingReportsAnIdleMachine) {
  double load = -1;
  ASSERT_TRUE(ComputeCpuLoad(CpuCounters{}, CpuCounters{1, kStartIdle, kStartTime}, load));
  EXPECT_EQ(load, 0.5);
}

// The RAM rows fit 70 − round-half-even(0.7 × load). For example, 43 gives 70 − 30 = 40, and 100
// gives row 0, which ClampRow lifts to 1.
TEST(HistoryRows, NewSamplesTable) {
  const struct {
    uint32_t memory_load;
    int32_t ram_row, ram_clamped;
  } ram[] = {{0, 70, 70}, {1, 69, 69}, {43, 40, 40}, {50, 35, 35}, {99, 1, 1}, {100, 0, 1}};
  for (const auto& c : ram) {
    EXPECT_EQ(RamRow(c.memory_load), c.ram_row) << c.memory_load;
    EXPECT_EQ(ClampRow(RamRow(c.memory_load)), c.ram_clamped) << c.memory_load;
  }

  // The CPU rows fit 68 − round-half-even(0.7 × load), two rows above the RAM formula. For
  // example, 50.5 gives 35.35, which rounds to 35, so the row is 33. ClampRow keeps every result
  // within 1 … 70.
  const struct {
    double load;
    int32_t row, clamped;
  } cpu[] = {
      {0.5, 68, 68},  {5, 64, 64},  // 3.5 rows go to 4
      {15, 58, 58},                 // 10.5 rows go to 10
      {50.5, 33, 33}, {100.5, -2, 1}, {150.5, -37, 1}, {-99.5, 138, 70},
  };
  for (const auto& c : cpu) {
    EXPECT_EQ(CpuRow(c.load), c.row) << c.load;
    EXPECT_EQ(ClampRow(CpuRow(c.load)), c.clamped) << c.load;
  }
  // Meaningless loads from a clock jump still give a row on the edge.
  EXPECT_EQ(ClampRow(CpuRow(1e300)), 1);
  EXPECT_EQ(ClampRow(CpuRow(-1e300)), 70);

  // Each row is 70 minus the rounded number of rows in use, 70 × (total − available) / total. An
  // available figure above the total therefore gives a row past 70, as with 140.
  const struct {
    uint64_t total, available;
    int32_t row;
  } page[] = {{1000, 500, 35},
              {1000, 1000, 70},
              {1000, 0, 0},
              {1000, 2000, 140},
              {17179869184, 4294967296, 18}};  // 52.5 rows used go to the even 52
  for (const auto& c : page) {
    platform::MemoryStatus status;
    status.dwTotalPageFile = c.total;
    status.dwAvailPageFile = c.available;
    int32_t row = -1;
    ASSERT_TRUE(PageFileRow(status, row)) << c.total << " " << c.available;
    EXPECT_EQ(row, c.row) << c.total << " " << c.available;
  }
  // When PageFileRow fails for lack of a page file, row keeps its earlier value of 7.
  platform::MemoryStatus no_page_file;
  int32_t row = 7;
  EXPECT_FALSE(PageFileRow(no_page_file, row));
  EXPECT_EQ(row, 7);
}

// FillStartHistories stores the unclamped rows 0 and 0 for full memory and a full page file. The
// CPU history starts on the bottom row, 70.
TEST(HistoryRows, StartValuesAreNotClampedAndShiftRepeatsTheNewest) {
  platform::MemoryStatus status;
  status.dwMemoryLoad = 100;
  status.dwTotalPageFile = 1000;
  status.dwAvailPageFile = 0;
  Histories h;
  FillStartHistories(h, status);
  for (int i = 0; i < kHistoryLength; ++i) {
    ASSERT_EQ(h.RamHistory[i], 0);
    ASSERT_EQ(h.PageFileHistory[i], 0);
    ASSERT_EQ(h.CpuHistory[i], 70);
  }
  status.dwTotalPageFile = 0;  // no page file: nothing in use
  FillStartHistories(h, status);
  EXPECT_EQ(h.PageFileHistory[0], 70);

  // The values 0 … 236 make each position traceable after the shift. Entry 0 is dropped, every
  // entry moves down one, and the newest value appears twice.
  for (int i = 0; i < kHistoryLength; ++i) h.CpuHistory[i] = i;
  ShiftHistories(h);
  EXPECT_EQ(h.CpuHistory[0], 1);
  EXPECT_EQ(h.CpuHistory[235], 236);
  EXPECT_EQ(h.CpuHistory[236], 236);
}

// The boundaries show the mapping. Loads 0–6 give image 0 and 7–9 give image 1. From 10 to 99 the
// image is load / 10 + 1, and 100 or more gives image 11.
TEST(TrayImageIndex, Table) {
  const struct {
    uint32_t load;
    int image;
  } cases[] = {{0, 0},  {6, 0},  {7, 1},  {9, 1},   {10, 2},   {19, 2},
               {20, 3}, {45, 5}, {89, 9}, {99, 10}, {100, 11}, {250, 11}};
  for (const auto& c : cases) EXPECT_EQ(TrayImageIndex(c.load), c.image) << c.load;
}

// The hint is the translation, two spaces, the percentage, "% used (", the whole-unit free size,
// then " free)". Here 536870912 bytes is exactly 512 MB.
TEST(TrayHint, TranslationIsPlainText) {
  EXPECT_EQ(TrayHint("Physical memory:", 45, 536870912), "Physical memory:  45% used (512 MB free)");
  // A percent sign in a translation is shown as it stands, never read as a directive.
  EXPECT_EQ(TrayHint("RAM %s%n%d:", 100, 17179869184), "RAM %s%n%d:  100% used (16 GB free)");
}

// Each image is 16 × 16 with transparent corners, a shadow along the top and left of the interior,
// and light along the right and bottom. Image k lights exactly k full interior rows from the
// bottom, and images below 10 dot their dark part.
TEST(TrayImages, BoxLevelsAndTransparency) {
  const auto images = MakeIndicatorImages();
  const int right = kIndicatorInteriorLeft + kIndicatorInteriorWidth;
  const int bottom = kIndicatorInteriorTop + kIndicatorInteriorHeight;
  for (int k = 0; k < kIndicatorCount; ++k) {
    const fw::Bitmap& image = images[k];
    ASSERT_EQ(image.Width(), 16);
    ASSERT_EQ(image.Height(), 16);
    EXPECT_FALSE(image.Opaque(0, 0));
    EXPECT_FALSE(image.Opaque(15, 15));
    EXPECT_FALSE(image.Opaque(right + 1, bottom));
    EXPECT_EQ(image.Pixel(kIndicatorInteriorLeft - 1, kIndicatorInteriorTop + 4), kIndicatorShadow);
    EXPECT_EQ(image.Pixel(kIndicatorInteriorLeft + 4, kIndicatorInteriorTop - 1), kIndicatorShadow);
    EXPECT_EQ(image.Pixel(right, kIndicatorInteriorTop + 4), kIndicatorLight);
    EXPECT_EQ(image.Pixel(kIndicatorInteriorLeft + 4, bottom), kIndicatorLight);
    EXPECT_TRUE(image.Opaque(right, bottom));

    int light_rows = 0, dots = 0;
    for (int y = kIndicatorInteriorTop; y < bottom; ++y) {
      int light = 0;
      for (int x = kIndicatorInteriorLeft; x < right; ++x) {
        ASSERT_TRUE(image.Opaque(x, y));
        const fw::Color c = image.Pixel(x, y);
        light += c == kIndicatorLevel;
        dots += c == kIndicatorDots;
        ASSERT_TRUE(c == kIndicatorLevel || c == kIndicatorDark || c == kIndicatorDots);
      }
      // A row is either fully lit or fully unlit, never partly lit.
      ASSERT_TRUE(light == 0 || light == kIndicatorInteriorWidth) << "image " << k << " row " << y;
      if (light) {
        ++light_rows;
        EXPECT_GE(y, bottom - k) << "light rows fill from the bottom, image " << k;
      }
    }
    EXPECT_EQ(light_rows, k);
    EXPECT_EQ(dots > 0, k < 10) << "the dark part is dotted, image " << k;
  }
}

// The text counts whole seconds. "0" becomes the 500 ms floor, and empty, signed or non-digit text
// gives no interval. A value too large for 32 bits saturates to UINT32_MAX.
TEST(IntervalEdit, TextToInterval) {
  const struct {
    const char* text;
    std::optional<uint32_t> interval;
  } cases[] = {
      {"0", 500u},          {"00", 500u},         {"5", 5000u},
      {"60", 60000u},       {"99", 99000u},       {"", std::nullopt},
      {"5a", std::nullopt}, {"-5", std::nullopt}, {"99999999999", UINT32_MAX},  // beyond 32 bits: the largest
  };
  for (const auto& c : cases) EXPECT_EQ(IntervalForText(c.text), c.interval) << '"' << c.text << '"';
}

// Only digits and backspace may be typed. Erasing the last remaining digit with Backspace or
// Delete gives "0" rather than an empty edit; longer texts and other keys give no replacement.
TEST(IntervalEdit, KeysAndLeaving) {
  for (char c : std::string("0123456789\b")) EXPECT_TRUE(IntervalAcceptsChar(c)) << int(c);
  for (char c : std::string("a-+. \r\t")) EXPECT_FALSE(IntervalAcceptsChar(c)) << int(c);

  EXPECT_EQ(IntervalKeyDownText("5", kKeyBackspace), "0");
  EXPECT_EQ(IntervalKeyDownText("5", kKeyDelete), "0");
  EXPECT_EQ(IntervalKeyDownText("55", kKeyBackspace), std::nullopt);
  EXPECT_EQ(IntervalKeyDownText("5", 0x41), std::nullopt);

  // "99" takes effect as typed until the edit is left.
  EXPECT_EQ(IntervalExitText("99"), "60");
  // Once the edit is left, the stored interval follows the replacement text "60", giving 60000 ms.
  EXPECT_EQ(IntervalForText(*IntervalExitText("99")), 60000u);
  EXPECT_EQ(IntervalExitText("99999999999"), "60") << "a number of any length comes back";
  // No replacement is given for texts within the limit, for empty texts, or for non-numbers.
  EXPECT_EQ(IntervalExitText("60"), std::nullopt);
  EXPECT_EQ(IntervalExitText(""), std::nullopt);
  EXPECT_EQ(IntervalExitText("x1"), std::nullopt);
}

}  // namespace
}  // namespace nimbrel::monitor
