#include "app/start_program.h"

#include "app/command_line.h"
#include "app/main_form.h"
#include "framework/application.h"
#include "language/bootstrap.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"
#include "platform/startup_trace.h"
#include "processes/process_manager_form.h"
#include "startup/startup_manager_form.h"
#include "state/program_state.h"

namespace nimbrel::app {

void ApplyStartSwitch(TMainForm& main, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == kStartSwitch) main.Schedule(scheduler::ScheduleEvent::StartSwitch);
}

bool StartScriptRun(ProgramWindows& windows, int32_t level) {
  const optimizer::RunControl& run = windows.MainForm.GetRunControl();
  const uint32_t before = run.RunsStarted();
  windows.MainForm.OptimizeRequested(level);
  return run.RunsStarted() != before;
}

bool ScriptRunDone(ProgramWindows& windows) {
  return !windows.MainForm.GetRunControl().RunGoing() && !windows.PWind.Visible() && !windows.OWind.Visible();
}

int RunScriptOptimization(fw::Application& app, ProgramWindows& windows, int32_t level) {
  if (!StartScriptRun(windows, level)) return kExitRefused;
  const optimizer::RunControl& run = windows.MainForm.GetRunControl();
  // A run takes as long as it takes.
  while (!app.ProcessMessagesUntil([&run] { return !run.RunGoing(); }, kScriptReportMs)) {
  }
  // Its windows close themselves (the report after kScriptReportMs); the bound only
  // guards against one that would not.
  app.ProcessMessagesUntil([&windows] { return ScriptRunDone(windows); }, 2 * kScriptReportMs);
  return run.LastRunAborted() ? kExitRefused : kExitDone;
}

bool EndRun(ProgramWindows& windows) { return windows.MainForm.GetRunControl().EndRun(kEndRunTimeoutMs); }

void EndSession(ProgramWindows& windows) {
  TMainForm& main = windows.MainForm;
  main.PrepareForEnd();
  main.GetRunControl().EndRun(kSessionEndRunTimeoutMs);
  // The shell keeps an icon of an ended process until the mouse passes over it, and a global
  // atom outlives its process while the window station lives (a Restart Manager's close).
  main.TrayIcon.SetIconVisible(false);
  const std::vector<fw::HotKeyManager::Entry> hotkeys = main.HotKeyManager1.HotKeys();
  for (const fw::HotKeyManager::Entry& entry : hotkeys) main.HotKeyManager1.RemoveHotKey(entry.shortcut);
}

ProgramWindows StartProgram(fw::Application& app, state::ProgramState& program,
                            const std::vector<std::string>& args) {
  app.SetTitle(kApplicationTitle);
  app.SetHelpFile(kHelpFile);

  const bool script_run = ParseCommandLine(args).command == Command::Optimize;
  // The windows the main window runs or opens come first, so it is complete when built; it
  // is still named the main window, whose window owns theirs on screen.
  auto& owind = app.CreateForm<optimizer::TOWind>();
  if (script_run) owind.Timer1.SetInterval(kScriptReportMs);  // its script waits for it to close
  auto& pwind = app.CreateForm<optimizer::TPWind>(owind);
  auto& form1 = app.CreateForm<processes::TForm1>(program.process_sort);
  auto& form2 = app.CreateForm<startup::TForm2>(program.startup_sort);
  platform::StartupMark("other windows created");
  TMainForm& main = app.CreateForm<TMainForm>(program, TMainForm::Windows{pwind, owind, form1, form2},
                                              script_run ? StartKind::ScriptRun : StartKind::Program);
  app.SetMainForm(main);
  platform::StartupMark("main window created");
  form1.ReadMessage = [&main](std::string_view key) { return main.Lng1.ReadMessage(key); };
  form2.ReadMessage = [&main](std::string_view key) { return main.Lng1.ReadMessage(key); };

  language::BootstrapLanguage(main.Lng1, main.ProgramFolder, main.LanguageName);
  main.Lng1.SetApplicationRoot(&app);
  main.Lng1.ApplyLanguage();
  platform::StartupMark("language applied");

  // The timers get their choosers' periods now, not only at the first showing, so a
  // minimized start runs its interval and Windows-start optimizations too.
  main.ApplyTimerPeriods();
  ApplyStartSwitch(main, args);
  ProgramWindows windows{main, owind, pwind, form1, form2};
  app.OnSessionEnd = [windows]() mutable { EndSession(windows); };
  return windows;
}

}  // namespace nimbrel::app
