#pragma once
// Program start up to the message loop, on whatever platform and framework backend are
// installed: the native tests run it headless, nimbrel.exe on the real ones.
#include <cstdint>
#include <string>
#include <vector>

namespace nimbrel::fw {
class Application;
}
namespace nimbrel::optimizer {
class TOWind;
class TPWind;
}  // namespace nimbrel::optimizer
namespace nimbrel::processes {
class TForm1;
}
namespace nimbrel::startup {
class TForm2;
}
namespace nimbrel::state {
struct ProgramState;
}

namespace nimbrel::app {

class TMainForm;

inline constexpr const char* kApplicationTitle = "Nimbrel";
inline constexpr const char* kHelpFile = "help.chm";
inline constexpr const char* kStartSwitch = "/start";

// The five windows, in creation order; they live as long as the application.
struct ProgramWindows {
  TMainForm& MainForm;
  optimizer::TOWind& OWind;
  optimizer::TPWind& PWind;
  processes::TForm1& Form1;
  startup::TForm2& Form2;
};

// Title and help file, the five windows (MainForm's creation runs FormCreate), the
// language file chosen and applied, and the "/start" switch. `args` are the command
// line's arguments after the program name. The caller then runs app.Run(). With an
// "/optimize" among them this is a script run (the caller has found no program running):
// the main window is created as a script run's (main_form.h) and the report window
// closes itself after kScriptReportMs instead of its minute.
inline constexpr uint32_t kScriptReportMs = 10000;
// `program` is the state the windows share; it must outlive them.
ProgramWindows StartProgram(fw::Application& app, state::ProgramState& program,
                            const std::vector<std::string>& args);

// After the message loop, before the windows are destroyed: a run still going is aborted,
// and its worker, which hands each bar position to this thread, gets messages handled
// until it has released its memory and ended (at most kEndRunTimeoutMs). False when it
// has not ended; the windows must then outlive the process.
inline constexpr uint32_t kEndRunTimeoutMs = 10000;
bool EndRun(ProgramWindows& windows);

// Windows ends the session (or the Restart Manager closes the program) and ends the process
// soon after, without a close: the settings are saved as a close saves them (a script run
// saves nothing), a run going is aborted and its blocks released (at most
// kSessionEndRunTimeoutMs, well inside the time Windows gives), and the tray icon and the
// hotkey with its atom are removed.
inline constexpr uint32_t kSessionEndRunTimeoutMs = 3000;
void EndSession(ProgramWindows& windows);

// A script run: requests the level (-1 the stored one) as the hotkey would; false when
// refused. Its progress and report windows come as the settings say.
bool StartScriptRun(ProgramWindows& windows, int32_t level);
// The run has ended and its progress and report windows have closed themselves.
bool ScriptRunDone(ProgramWindows& windows);
// The whole script run: handles messages until ScriptRunDone. Settings are never
// written. The exit code (command_line.h).
int RunScriptOptimization(fw::Application& app, ProgramWindows& windows, int32_t level);

// Start step 6: the first argument exactly "/start" (letter case counts) with "Optimize
// on Windows start after" ticked switches the Windows-start timer on; nothing else does.
void ApplyStartSwitch(TMainForm& main, const std::vector<std::string>& args);

}  // namespace nimbrel::app
