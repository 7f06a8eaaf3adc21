#pragma once
// Start-up breakdown of the real program: when the environment variable NIMBREL_STARTUP_LOG
// names a file, each step of start-up notes the high-resolution time at which it ended, and
// the list is written to that file once the main window has been painted, so that every
// millisecond until then has an owner. Without the variable it costs one check.

namespace nimbrel::platform {

// `step` must outlive the program (a string literal).
void StartupMark(const char* step);
// Notes the last step and writes the log; later calls do nothing.
void StartupTraceFinish(const char* step);

}  // namespace nimbrel::platform
