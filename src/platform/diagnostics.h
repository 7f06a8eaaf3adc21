#pragma once
// Messages for whoever develops or debugs the program, never for its user.
#include <string_view>

namespace nimbrel::platform {

// One line of developer output. On Windows it goes to the debugger (OutputDebugString):
// nimbrel.exe is a GUI program with no console, so standard error leads nowhere there,
// while a debugger, DebugView or Wine's debugstr channel shows it. The simulation writes
// it to standard error and keeps it for the tests (SimDebugOutput).
void DebugOutput(std::string_view line);

}  // namespace nimbrel::platform
