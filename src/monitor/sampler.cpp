/*
 * Computes CPU load from the change between two readings of the system's idle and elapsed-time
 * counters, and sizes the clipboard by adding up the handle size of every format. Each clipboard
 * enumeration and each data fetch opens the clipboard through a scoped guard and closes it again
 * before anything is measured.
 */
#include "monitor/sampler.h"

#include "platform/platform.h"

namespace nimbrel::monitor {
namespace {

// Keeps the clipboard open for one scope; the system allows only one opener at a time.
class ClipboardOpen {
 public:
  // The open is tried once, here; Close runs only if that open succeeded.
  explicit ClipboardOpen(platform::Clipboard& clipboard) : clipboard_(clipboard), open_(clipboard.Open()) {}
  ~ClipboardOpen() {
    if (open_) clipboard_.Close();
  }
  ClipboardOpen(const ClipboardOpen&) = delete;
  ClipboardOpen& operator=(const ClipboardOpen&) = delete;
  explicit operator bool() const { return open_; }

 private:
  platform::Clipboard& clipboard_;
  bool open_;
};

}  // namespace

double CounterAsReal(int64_t counter) {
  const auto bits = static_cast<uint64_t>(counter);
  // Example: counter 0x100000005 gives high 1 and low 5, so the result is 1 * 4294967296 + 5 =
  // 4294967301.
  const auto high = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
  const auto low = static_cast<uint32_t>(bits);
  return static_cast<double>(high) * 4294967296.0 + static_cast<double>(low);
}

bool ComputeCpuLoad(const CpuCounters& previous, const CpuCounters& current, double& load) {
  if (!HasReading(previous)) {
    load = 0.5;
    return true;
  }
  const double idle_span = CounterAsReal(current.IdleTime) - CounterAsReal(previous.IdleTime);
  const double time_span = CounterAsReal(current.SystemTime) - CounterAsReal(previous.SystemTime);
  if (time_span == 0.0 || current.ProcessorCount == 0) return false;
  const double ratio = idle_span / time_span;
  // Example: idle span 150, time span 100 and two processors give a ratio of 1.5, so the load is
  // 100 - 150 / 2 + 0.5 = 25.5.
  load = 100.0 - ratio * 100.0 / current.ProcessorCount + 0.5;
  return true;
}

bool MeasureClipboard(platform::Clipboard& clipboard, int64_t& size) {
  const int count = clipboard.CountFormats();
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) {
    uint32_t format = 0;
    {
      ClipboardOpen open(clipboard);
      if (!open) return false;
      // Enumeration restarts from format 0 on each open, so reaching format i takes i + 1 steps,
      // and the total work grows with the square of the format count.
      for (int step = 0; step <= i; ++step) format = clipboard.EnumFormats(format);
    }
    uintptr_t handle = 0;
    {
      ClipboardOpen open(clipboard);
      if (!open) return false;
      handle = clipboard.GetData(format);
    }
    // Bitmaps, metafiles and formats that yield no handle report 0 here.
    sum += static_cast<int64_t>(clipboard.GlobalSize(handle));
  }
  size = sum;
  return true;
}

bool MeasureClipboard(int64_t& size) { return MeasureClipboard(platform::Current().clipboard, size); }

}  // namespace nimbrel::monitor
