// nimbrel.exe's life: the real platform and window system, program start, message loop.
#include "app/program.h"

#include <string>
#include <vector>

#include "app/start_program.h"
#include "framework/application.h"
#include "framework/win32_backend.h"
#include "platform/startup_trace.h"
#include "platform/system_platform.h"

namespace nimbrel::app {

int RunProgram(int argc, char** argv) {
  platform::StartupMark("main");
  platform::InstallSystemPlatform();
  platform::StartupMark("platform installed");
  fw::InstallWin32Backend();
  platform::StartupMark("window backend installed");
  fw::Application app;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);  // the program's own name is not an argument
  StartProgram(app, args);
  platform::StartupMark("program started");
  app.Run();
  // A program closed before its first paint still leaves its breakdown.
  platform::StartupTraceFinish("message loop ended");
  return 0;
}

}  // namespace nimbrel::app
