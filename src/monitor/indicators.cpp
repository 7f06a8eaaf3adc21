#include "monitor/indicators.h"

#include <algorithm>

#include "monitor/graph.h"
#include "monitor/tray_images.h"
#include "platform/platform.h"

namespace nimbrel::monitor {
namespace {

int32_t GaugeValue(int64_t percent) { return static_cast<int32_t>(std::clamp<int64_t>(percent, 0, 100)); }

// Byte counts are unsigned; a difference that would go below zero shows as negative.
int64_t Signed(uint64_t bytes) { return static_cast<int64_t>(bytes); }

MemoryFigures Figures(int64_t gauge, uint64_t total, uint64_t available) {
  return MemoryFigures{GaugeValue(gauge), FormatByteSize(Signed(total), true, '.'),
                       FormatByteSize(Signed(available), true, '.'),
                       FormatByteSize(Signed(total) - Signed(available), true, '.')};
}

}  // namespace

IndicatorsModel::IndicatorsModel(platform::Platform& platform, MonitorState& state)
    : platform_(platform), state_(state) {}

void IndicatorsModel::Start(const platform::MemoryStatus& status) {
  FillStartHistories(histories_, status);
  PrimeCpuCounters();
}

bool IndicatorsModel::PrimeCpuCounters() { return platform_.cpu.Read(previous_); }

TickResult IndicatorsModel::Tick(std::string_view physical_memory_text, fw::Bitmap& scope) {
  TickResult result;
  constexpr int kNewest = kHistoryLength - 1;

  platform::MemoryStatus status;
  if (!platform_.memory.GlobalMemoryStatus(status)) {
    result.Stop = TickStop::MemoryStatus;
    return result;
  }
  ShiftHistories(histories_);

  CpuCounters counters;
  if (!platform_.cpu.Read(counters)) {
    result.Stop = TickStop::CpuCounters;
    return result;
  }
  double load = 0;
  if (!ComputeCpuLoad(previous_, counters, load)) {
    // Windows moves its system time in 10-16 ms steps, so the first tick, right after
    // the creation's reading, often finds no time passed. A start must still show its
    // figures: that tick counts as one without an earlier reading.
    if (figures_shown_ || !ComputeCpuLoad(CpuCounters{}, counters, load)) {
      result.Stop = TickStop::CpuLoad;
      return result;
    }
  }
  figures_shown_ = true;

  histories_.RamHistory[kNewest] = ClampRow(RamRow(status.dwMemoryLoad));
  result.Ram = Figures(status.dwMemoryLoad, status.dwTotalPhys, status.dwAvailPhys);
  result.TrayImage = TrayImageIndex(status.dwMemoryLoad);
  result.TrayHint = TrayHint(physical_memory_text, status.dwMemoryLoad, status.dwAvailPhys);

  int32_t page_row = 0;
  if (!PageFileRow(status, page_row)) {
    result.Stop = TickStop::PageFile;
    return result;
  }
  histories_.PageFileHistory[kNewest] = ClampRow(page_row);
  const double available_share =
      static_cast<double>(status.dwAvailPageFile) / static_cast<double>(status.dwTotalPageFile);
  result.PageFile =
      Figures(100 - RoundHalfEven(available_share * 100.0), status.dwTotalPageFile, status.dwAvailPageFile);

  histories_.CpuHistory[kNewest] = ClampRow(CpuRow(load));
  const int64_t cpu = RoundHalfEven(load);
  result.CpuGauge = GaugeValue(cpu);
  state_.CpuUsage = static_cast<int32_t>(std::clamp<int64_t>(cpu, INT32_MIN, INT32_MAX));

  // Guarded on its own: a clipboard held by another program skips only this part.
  if (int64_t size = 0; MeasureClipboardOnChange(size)) {
    state_.ClipboardEmpty = size == 0;
    result.Clipboard = ClipboardFigures{
        size, FormatByteSize(size, false, platform_.locale.DecimalSeparator()), !state_.ClipboardEmpty};
  }

  DrawGraph(scope, histories_, fw::CurrentScale());
  result.GraphRedrawn = true;

  RememberCpuCounters(counters);
  return result;
}

bool IndicatorsModel::MeasureClipboardOnChange(int64_t& size) {
  // Taken before measuring: a change made meanwhile is measured again at the next tick.
  const uint32_t sequence = platform_.clipboard.SequenceNumber();
  if (sequence != 0 && clipboard_size_ && sequence == clipboard_sequence_) {
    size = *clipboard_size_;
    return true;
  }
  if (!MeasureClipboard(platform_.clipboard, size)) {
    clipboard_size_.reset();  // held by another program: measured at the next tick
    return false;
  }
  clipboard_size_ = size;
  clipboard_sequence_ = sequence;
  return true;
}

}  // namespace nimbrel::monitor
