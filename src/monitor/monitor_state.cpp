/*
 * Keeps one monitor state for the whole process, created on first use.
 */
#include "monitor/monitor_state.h"

namespace nimbrel::monitor {

MonitorState& State() {
  static MonitorState state;
  return state;
}

}  // namespace nimbrel::monitor
