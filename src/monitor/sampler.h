#pragma once
// Live figures for the monitor and the scheduler: CPU load from the system's time
// counters and the clipboard's size.
#include <cstdint>
#include <string>

#include "platform/byte_size.h"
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

// The program's rounding and byte formatting, under the monitor's own names.
using platform::FormatByteSize;
using platform::RoundHalfEven;

// Summed data size of every clipboard format. Opens the clipboard twice per format
// (once to find it, once for its data). Any refused open abandons the measurement:
// false, and `size` is left as it was.
bool MeasureClipboard(platform::Clipboard& clipboard, int64_t& size);
bool MeasureClipboard(int64_t& size);  // through platform::Current()

}  // namespace nimbrel::monitor
