// nimbrel.exe's life: the real platform and window system, one program per session,
// program start, message loop.
#include "app/program.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/console_texts.h"
#include "app/hand_over.h"
#include "app/main_form.h"
#include "app/start_program.h"
#include "framework/application.h"
#include "framework/win32_backend.h"
#include "platform/startup_trace.h"
#include "platform/system_platform.h"
#include "state/program_state.h"

namespace nimbrel::app {
namespace {

uint64_t AvailablePhys(platform::Platform& p) {
  platform::MemoryStatus status;
  return p.memory.GlobalMemoryStatus(status) ? status.dwAvailPhys : 0;
}

// The program itself, as the first of the session: the message loop, or the script run.
int RunFirst(const std::vector<std::string>& args, const CommandLine& line) {
  fw::InstallWin32Backend();
  platform::StartupMark("window backend installed");
  // Made before the windows and kept as long as they are.
  auto program = std::make_unique<state::ProgramState>();
  auto app = std::make_unique<fw::Application>();
  ProgramWindows windows = StartProgram(*app, *program, args);
  platform::StartupMark("program started");
  int code = kExitDone;
  if (line.command == Command::Optimize) {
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
  if (!EndRun(windows)) {
    static_cast<void>(app.release());
    static_cast<void>(program.release());  // its run flags too
  }
  return code;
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
      for (const std::string& text : ConsoleTexts().Usage()) p.instances.WriteConsoleLine(text);
    return line.command == Command::Usage ? kExitDone : kExitBadSwitch;
  }
  const uint64_t available_before = optimize ? AvailablePhys(p) : 0;
  const uint64_t start_ms = p.clock.TickCount();

  // Before this process has an application window of its own, so the request finds the
  // first program's.
  std::optional<int> code;
  if (p.instances.Claim(kInstanceName) == platform::InstanceClaim::Running)
    code = HandOver(p.instances, p.clock, line);
  if (!code) code = RunFirst(args, line);  // the first, or the name freed by a script run
  // Only a run that ended well has figures to report; a refused or aborted one says so by its code.
  if (optimize && console && *code == kExitDone)
    p.instances.WriteConsoleLine(
        ConsoleTexts().Result(available_before, AvailablePhys(p), p.clock.TickCount() - start_ms));
  return *code;
}

}  // namespace nimbrel::app
