#include "app/start_program.h"

#include "app/main_form.h"
#include "framework/application.h"
#include "language/bootstrap.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"
#include "platform/startup_trace.h"
#include "processes/process_manager_form.h"
#include "startup/startup_manager_form.h"

namespace nimbrel::app {

void ApplyStartSwitch(TMainForm& main, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == kStartSwitch && main.CheckBox2.Checked()) main.Timer2.SetEnabled(true);
}

bool EndRun(ProgramWindows& windows) {
  optimizer::RunControl* run = windows.MainForm.GetRunControl();
  return run == nullptr || run->EndRun(kEndRunTimeoutMs);
}

ProgramWindows StartProgram(fw::Application& app, const std::vector<std::string>& args) {
  app.SetTitle(kApplicationTitle);
  app.SetHelpFile(kHelpFile);

  TMainForm& main = app.CreateForm<TMainForm>();
  platform::StartupMark("main window created");
  auto& owind = app.CreateForm<optimizer::TOWind>();
  auto& pwind = app.CreateForm<optimizer::TPWind>(owind);
  auto& form1 = app.CreateForm<processes::TForm1>();
  auto& form2 = app.CreateForm<startup::TForm2>();
  main.AttachRunControl(pwind, owind);
  form1.ReadMessage = [&main](std::string_view key) { return main.Lng1.ReadMessage(key); };
  form2.ReadMessage = [&main](std::string_view key) { return main.Lng1.ReadMessage(key); };
  platform::StartupMark("other windows created");

  language::BootstrapLanguage(main.Lng1, main.ProgramFolder, main.LanguageName);
  main.Lng1.SetApplicationRoot(&app);
  main.Lng1.ApplyLanguage();
  platform::StartupMark("language applied");

  // The timers get their choosers' periods now, not only at the first showing, so a
  // minimized start runs its interval and Windows-start optimizations too.
  main.ApplyTimerPeriods();
  ApplyStartSwitch(main, args);
  return ProgramWindows{main, owind, pwind, form1, form2};
}

}  // namespace nimbrel::app
