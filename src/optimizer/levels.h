#pragma once
// The five optimization levels, the amounts they ask for, and the run's time figures.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system_info.h"

namespace nimbrel::optimizer {

// The level "Optimize now!" runs; stored as the setting "Optimization type".
enum OptimizationLevel : int32_t { kCustom = 0, kVeryFast = 1, kFast = 2, kMedium = 3, kFull = 4 };
inline constexpr int32_t kDefaultOptimizationType = kMedium;
// The slider MemoryBar's minimum; at design also its maximum and position.
inline constexpr int32_t kMemoryBarMin = 10485760;  // 10 MiB

// Bytes a level asks for: Custom the slider position, the others a quarter, half,
// three quarters or all of `total`, rounded half to even. -1 for an unknown level.
int64_t LevelAmount(int32_t type, uint64_t total, int64_t custom_position);

// Whole megabytes of an amount, rounded toward zero; 0 for negative amounts.
int32_t AmountToMegabytes(int64_t amount);

// A time of day with the milliseconds dropped, moved by whole seconds (wrapping at midnight).
platform::LocalTime WholeSeconds(const platform::LocalTime& t, int add_seconds = 0);
// stop - start as a time of day, a span of under one day.
platform::LocalTime Span(const platform::LocalTime& start, const platform::LocalTime& stop);

// The long time format made fit for a duration: 24-hour hours and no AM/PM marker, so a
// span of four seconds reads "0:00:04" and not "12:00:04 AM" under a 12-hour locale.
std::string DurationPicture(std::string_view long_time_format);

}  // namespace nimbrel::optimizer
