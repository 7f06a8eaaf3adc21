// The simulated platform has no start-up worth timing: the marks go nowhere.
#include "platform/startup_trace.h"

namespace nimbrel::platform {

void StartupMark(const char*) {}
void StartupTraceFinish(const char*) {}

}  // namespace nimbrel::platform
