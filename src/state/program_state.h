#pragma once
// What several windows share for the program's whole run, in one object that start-up builds
// and hands to each part that needs it; a test builds a fresh one.
#include <atomic>
#include <cstdint>

namespace nimbrel::state {

// The optimization's run flags: written by the worker thread and the UI thread, read by both.
struct RunFlags {
  // Set by the worker when its run begins, cleared by the completion step.
  std::atomic<bool> OptimizationRunning{false};
  // From a worker's construction to its completion step.
  std::atomic<bool> WorkerAlive{false};
};

// Results of the last monitor tick that other parts of the program read. Everything touching
// them runs on the user-interface thread: plain fields, no lock.
struct MonitorState {
  // Whole-percent CPU load of the last tick that reached its CPU step; 0 before the
  // first. Not clamped: a clock set back can leave it below 0 or above 100.
  int32_t CpuUsage = 0;
  // The clipboard held no data at the last measurement, or was just emptied
  // (run control sets it after its "Empty" action).
  bool ClipboardEmpty = false;
};

// A manager list's last sorted column and its direction, kept for the program's whole run:
// closing, showing again and refreshing the window leave it as it is.
struct SortState {
  int column = 0;
  bool ascending = true;

  // A click on a column's header: the same column again turns the order round, another
  // column sorts ascending.
  void Click(int clicked);
};

struct ProgramState {
  RunFlags run;
  MonitorState monitor;
  SortState process_sort;
  SortState startup_sort;
};

}  // namespace nimbrel::state
