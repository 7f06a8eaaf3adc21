// nimbrel.exe's life: the real platform and window system, program start, message loop.
#include "app/program.h"

#include <memory>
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
  auto app = std::make_unique<fw::Application>();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);  // the program's own name is not an argument
  ProgramWindows windows = StartProgram(*app, args);
  platform::StartupMark("program started");
  app->Run();
  // A program closed before its first paint still leaves its breakdown.
  platform::StartupTraceFinish("message loop ended");
  // A worker that would not end still points into the windows: leave them to the process's end.
  if (!EndRun(windows)) static_cast<void>(app.release());
  return 0;
}

}  // namespace nimbrel::app
