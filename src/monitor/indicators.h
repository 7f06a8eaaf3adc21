#pragma once
// The monitor tick (`UpdateIndicators`) without any control: it samples, keeps the
// histories and the previous CPU reading, redraws the graph, and returns the figures
// that the main window copies into its gauges, labels, button and tray icon.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/bitmap.h"
#include "monitor/history.h"
#include "monitor/sampler.h"
#include "state/program_state.h"

namespace nimbrel::platform {
struct Platform;
}

namespace nimbrel::monitor {

using state::MonitorState;

// Where a tick stopped. Earlier steps keep what they changed; later ones did not run.
enum class TickStop {
  None,          // the tick ran to the end
  MemoryStatus,  // the status could not be read: nothing changed at all
  CpuCounters,   // histories shifted only, newest entry repeated
  CpuLoad,       // zero time span: as CpuCounters
  PageFile,      // page-file total of 0: physical memory and tray already updated
};

// One gauge pair and its three labels ("Total:", "Free:", "Used:").
struct MemoryFigures {
  int32_t Gauge = 0;  // 0 ... 100, as the gauges show it
  std::string Total, Free, Used;
};

struct ClipboardFigures {
  int64_t Size = 0;
  std::string Used;           // `CliUsed`, two decimals: "    0.00 Bytes"
  bool EmptyEnabled = false;  // `BitBtn1`
};

// What a tick has for each part of the window; an empty part was not reached
// (or, for the clipboard, could not be read) and keeps what it showed before.
struct TickResult {
  TickStop Stop = TickStop::None;
  std::optional<MemoryFigures> Ram;  // `uRAM1`/`uRAM2`, `RAMTotal`/`RAMFree`/`RAMUsed`
  std::optional<int> TrayImage;      // index into `Indicators`
  std::optional<std::string> TrayHint;
  std::optional<MemoryFigures> PageFile;  // `uPAG1`/`uPAG2`, `PagTotal`/`PagFree`/`PagUsed`
  std::optional<int32_t> CpuGauge;        // `uCPU1`/`uCPU2`
  std::optional<ClipboardFigures> Clipboard;
  bool GraphRedrawn = false;  // `Scope` needs repainting
};

class IndicatorsModel {
 public:
  // `state` receives `CpuUsage` and `ClipboardEmpty`: the program state's monitor figures.
  IndicatorsModel(platform::Platform& platform, MonitorState& state);

  // Main window creation: start values of the histories from `status`, and a first
  // counter reading so that the first tick measures a real span.
  void Start(const platform::MemoryStatus& status);
  // Takes a counter reading as the previous one; false (previous kept) when it fails.
  bool PrimeCpuCounters();
  void RememberCpuCounters(const CpuCounters& counters) { previous_ = counters; }

  // One tick. `physical_memory_text` is the current "Physical memory:" message for the tray hint;
  // `scope` is the graph's picture, repainted when the tick gets that far. The first
  // tick after Start shows the figures even when no time has passed since it.
  TickResult Tick(std::string_view physical_memory_text, fw::Bitmap& scope);

  const Histories& GetHistories() const { return histories_; }
  Histories& GetHistories() { return histories_; }
  const CpuCounters& PreviousCpuCounters() const { return previous_; }

 private:
  platform::Platform& platform_;
  MonitorState& state_;
  Histories histories_;
  CpuCounters previous_;
  bool figures_shown_ = false;  // a tick got past the CPU load since Start
  // The clipboard's size as last measured, and the system's change count it belongs to:
  // measuring asks other programs to render their delayed formats, so only a change does.
  std::optional<int64_t> clipboard_size_;
  uint32_t clipboard_sequence_ = 0;
  bool MeasureClipboardOnChange(int64_t& size);
};

}  // namespace nimbrel::monitor
