// nimbrel.exe's life: the real platform and window system, one program per session,
// program start, message loop.
#include "app/program.h"

#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/hand_over.h"
#include "app/main_form.h"
#include "app/start_program.h"
#include "framework/application.h"
#include "framework/win32_backend.h"
#include "monitor/sampler.h"
#include "platform/startup_trace.h"
#include "platform/system_platform.h"

namespace nimbrel::app {
namespace {

constexpr const char* kUsage[] = {
    "Usage: nimbrel.exe [/start] [/optimize[:veryfast|fast|medium|full|custom]] [/?]",
    "  /start     autostart: a program already running stays as it is",
    "  /optimize  one optimization (the chosen level without one); ends when it ends",
    "Exit codes: 0 completed, 1 refused (a run was already going) or aborted, 2 bad switch",
};

uint64_t AvailablePhys(platform::Platform& p) {
  platform::MemoryStatus status;
  return p.memory.GlobalMemoryStatus(status) ? status.dwAvailPhys : 0;
}

// The console line of a "/optimize": freed, time taken, available before and after.
std::string ResultLine(uint64_t before, uint64_t after, uint64_t milliseconds) {
  const int64_t freed = static_cast<int64_t>(after) - static_cast<int64_t>(before);
  return "Freed " + monitor::FormatByteSize(freed, true) + " in " + std::to_string(milliseconds / 1000) +
         "." + std::to_string(milliseconds % 1000 / 100) + " s; available " +
         monitor::FormatByteSize(static_cast<int64_t>(before), true) + " before, " +
         monitor::FormatByteSize(static_cast<int64_t>(after), true) + " after";
}

}  // namespace

int RunProgram(int argc, char** argv) {
  platform::StartupMark("main");
  platform::Platform& p = platform::InstallSystemPlatform();
  platform::StartupMark("platform installed");
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);  // the program's own name is not an argument
  const CommandLine line = ParseCommandLine(args);
  const bool optimize = line.command == Command::Optimize;
  const bool console = (optimize || line.command == Command::Usage || line.command == Command::Bad) &&
                       p.instances.AttachParentConsole();
  if (line.command == Command::Usage || line.command == Command::Bad) {
    if (console)
      for (const char* text : kUsage) p.instances.WriteConsoleLine(text);
    return line.command == Command::Usage ? kExitDone : kExitBadSwitch;
  }
  const uint64_t available_before = optimize ? AvailablePhys(p) : 0;
  const uint64_t start_ms = p.clock.TickCount();

  int code = kExitDone;
  // Before this process has an application window of its own, so the request finds the
  // first program's.
  if (p.instances.Claim(kInstanceName) == platform::InstanceClaim::Running) {
    code = HandOver(p.instances, p.clock, line);
  } else {
    fw::InstallWin32Backend();
    platform::StartupMark("window backend installed");
    auto app = std::make_unique<fw::Application>();
    if (optimize) app->SetShowMainForm(false);
    ProgramWindows windows = StartProgram(*app, args);
    platform::StartupMark("program started");
    if (optimize) {
      app->SetShowMainForm(false);  // FormCreate has read its own setting meanwhile
      code = RunScriptOptimization(*app, windows, line.level);
    } else {
      app->OnRequest = [&windows](const std::string& request) {
        return AnswerRequest(windows.MainForm, request);
      };
      app->Run();
      // A program closed before its first paint still leaves its breakdown.
      platform::StartupTraceFinish("message loop ended");
    }
    app->OnRequest = nullptr;
    // A worker that would not end still points into the windows: leave them to the process's end.
    if (!EndRun(windows)) static_cast<void>(app.release());
  }
  if (optimize && console)
    p.instances.WriteConsoleLine(
        ResultLine(available_before, AvailablePhys(p), p.clock.TickCount() - start_ms));
  return code;
}

}  // namespace nimbrel::app
