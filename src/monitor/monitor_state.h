#pragma once
// Results of the last monitor tick that other parts of the program read.
// Everything touching them runs on the user-interface thread: plain fields, no lock.
#include <cstdint>

namespace nimbrel::monitor {

struct MonitorState {
  // Whole-percent CPU load of the last tick that reached its CPU step; 0 before the
  // first. Not clamped: a clock set back can leave it below 0 or above 100.
  int32_t CpuUsage = 0;
  // The clipboard held no data at the last measurement, or was just emptied
  // (run control sets it after its "Empty" action).
  bool ClipboardEmpty = false;
};

// The process-wide instance: the tick writes it, the scheduler and run control read it.
MonitorState& State();

}  // namespace nimbrel::monitor
