#pragma once
// Live figures for the monitor and the scheduler: CPU load from the system's time
// counters, the clipboard's size, and the one byte-count formatter of the program.
#include <cstdint>
#include <string>

#include "platform/system_info.h"

namespace nimbrel::platform {
class Clipboard;
}  // namespace nimbrel::platform

namespace nimbrel::monitor {

// One reading of the CPU-time counters, as the platform gives it.
using platform::CpuCounters;

// A reading counts as taken once its idle time is non-zero; a zeroed record is "none yet".
inline bool HasReading(const CpuCounters& c) { return c.IdleTime != 0; }

// The load in percent with 0.5 already added, so that consumers just round it.
// False when the time span is zero or no processor is reported (the division fails).
// With no previous reading yet there is no span to measure: `load` is 0.5, an idle
// machine, rather than the whole uptime's average.
bool ComputeCpuLoad(const CpuCounters& previous, const CpuCounters& current, double& load);

// A 64-bit counter as the real the load is computed from: signed high half times 2^32
// plus unsigned low half.
double CounterAsReal(int64_t counter);

// Nearest integer, halves to the even one; saturates at the int64 range, NaN gives 0.
int64_t RoundHalfEven(double x);

// Summed data size of every clipboard format. Opens the clipboard twice per format
// (once to find it, once for its data). Any refused open abandons the measurement:
// false, and `size` is left as it was.
bool MeasureClipboard(platform::Clipboard& clipboard, int64_t& size);
bool MeasureClipboard(int64_t& size);  // through platform::Current()

// "512 MB" in whole units (halves to even) or "    4.88 KB" ("%8.2f %s") with two
// decimals. Units go by powers of 1024 while the value is strictly above 1024, up to TB;
// a negative count is never divided. The decimal separator is the caller's.
std::string FormatByteSize(int64_t value, bool whole_units, char decimal_separator);
// Same, with the user's locale separator (asked only for two decimals).
std::string FormatByteSize(int64_t value, bool whole_units);

}  // namespace nimbrel::monitor
