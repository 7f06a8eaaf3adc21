// Program start, the main window's creation and show steps, closing and exit.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/settings_store.h"
#include "app_fixture.h"
#include "language/bootstrap.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "processes/process_manager_form.h"
#include "resources/english_lng.h"

namespace nimbrel::app::test {
namespace {

TEST_F(ProgramTest, FirstStartShowsTheMemoryPageAndClosingEndsTheProgram) {
  Start();
  EXPECT_EQ(app->Title(), "Nimbrel");
  EXPECT_EQ(app->HelpFile(), "help.chm");
  std::vector<std::string> names;
  for (fw::Form* f : app->Forms()) names.push_back(f->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"MainForm", "OWind", "PWind", "Form1", "Form2"}));
  EXPECT_EQ(app->MainForm(), &main());
  for (fw::Form* f : app->Forms()) EXPECT_FALSE(f->Visible()) << f->Name();

  // Language folder created, the built-in file written and applied.
  EXPECT_EQ(main().ProgramFolder, kProgramFolder);
  EXPECT_EQ(main().Lng1.Path(), kLanguageFolder);
  EXPECT_EQ(main().Lng1.Language(), "English");
  EXPECT_EQ(sim.files.Contents(std::string(kLanguageFolder) + "English.lng"), resources::EnglishLng());
  EXPECT_EQ(main().Lng1.Code(), 1033);
  EXPECT_EQ(windows->Form1.Caption(), "Process manager");

  // Before the first tick: figures "-", monitor at its start period, memory page.
  EXPECT_EQ(main().RAMTotal.Caption(), "-");
  EXPECT_EQ(main().IndicatorsTimer.Interval(), 600u);
  EXPECT_TRUE(main().IndicatorsTimer.Running());
  EXPECT_EQ(main().PageZone.ActivePage(), "MemoryInfo");
  EXPECT_TRUE(main().TrayIcon.IconVisible());
  EXPECT_TRUE(app->ShowMainForm());

  // The loop shows the window (FormShow ticks once), then a close ends it.
  backend.Post([this] { main().Close(); });
  sim.clock.Advance(100);
  app->Run();
  EXPECT_TRUE(app->Terminated());
  EXPECT_EQ(main().RAMTotal.Caption(), "512 MB");
  EXPECT_EQ(main().outComboBox3.Items(), std::vector<std::string>{"English"});
  ASSERT_FALSE(sim.shell.help_calls().empty());
  EXPECT_EQ(sim.shell.help_calls().back().file, "");
  EXPECT_EQ(sim.shell.help_calls().back().command, platform::HelpCommand::CloseAll);
}

// Everything the program keeps in the registry of its own: settings, schedule, autostart.
std::map<std::string, std::string> KeptInRegistry(const platform::SimRegistry& registry) {
  std::map<std::string, std::string> kept;
  for (const char* key : {kSettingsKey, kScheduleKey})
    for (const std::string& name : registry.ValueNames(platform::RegRoot::CurrentUser, key))
      kept[std::string(key) + "\\" + name] = registry.GetRaw(platform::RegRoot::CurrentUser, key, name)->data;
  if (auto run = registry.GetRaw(platform::RegRoot::CurrentUser, kRunKey, kAutostartValue))
    kept["Run"] = run->data;
  return kept;
}

TEST_F(ProgramTest, TheSessionsEndSavesWhatACloseSavesAndLeavesNoBlockHeld) {
  std::map<std::string, std::string> by_close;
  for (bool session_end : {false, true}) {
    SCOPED_TRACE(session_end ? "session end during a run" : "close");
    sim.registry.DeleteKey(platform::RegRoot::CurrentUser, "Software\\Korvath");
    Start();
    ShowMain();
    // Choices made since the start (autostart on, the tray balloon refused, no progress
    // window), then a Full run.
    main().option1.UserClick();
    main().ShowTrayWarning = false;
    main().CheckBox3.SetChecked(false);
    main().FStart.UserClick();
    if (!session_end) {
      ASSERT_TRUE(backend.PumpUntil([this] { return !program.run.WorkerAlive; }));
      main().Close();
      by_close = KeptInRegistry(sim.registry);
      ASSERT_NE(by_close.at("Run").find("nimbrel.exe"), std::string::npos) << "autostart on, as chosen";
      continue;
    }
    ASSERT_TRUE(backend.PumpUntil([this] { return windows->PWind.IProgress.Position() >= 2; }));
    app->EndSession();
    app->EndSession();  // every top-level window of the program may pass it on: once is enough
    EXPECT_FALSE(app->Terminated()) << "Windows ends the process; nothing else of a close happens";
    EXPECT_EQ(KeptInRegistry(sim.registry), by_close);
    EXPECT_FALSE(program.run.WorkerAlive);
    EXPECT_EQ(sim.memory.LiveBlocks(), 0u) << "the run's blocks released before the process ends";
    EXPECT_FALSE(main().TrayIcon.IconVisible()) << "no icon left behind in the notification area";
    EXPECT_TRUE(main().HotKeyManager1.HotKeys().empty()) << "no hotkey or atom left behind";
    EXPECT_EQ(sim.shell.help_calls().back().command, platform::HelpCommand::CloseAll);
  }
}

TEST_F(ProgramTest, AScriptRunWritesNoSettingsHoweverItEnds) {
  for (bool session_end : {false, true}) {
    SCOPED_TRACE(session_end ? "session end" : "close");
    Start({"/optimize"});
    main().option1.SetChecked(true);
    if (session_end) {
      app->EndSession();
    } else {
      main().Close();
    }
    EXPECT_FALSE(sim.registry.KeyExists(platform::RegRoot::CurrentUser, kSettingsKey));
    EXPECT_FALSE(sim.registry.GetRaw(platform::RegRoot::CurrentUser, kRunKey, kAutostartValue));
  }
}

TEST_F(ProgramTest, ShowProgramAndSettingsBringAnOpenButCoveredWindowToTheFront) {
  Start();
  ShowMain();
  for (fw::MenuItem* item : {&main().Show1, &main().Settings1}) {
    SCOPED_TRACE(item->Name());
    backend.ClearBroughtForward();
    item->UserClick();
    EXPECT_EQ(backend.BroughtForward(), &main());
  }
}

TEST_F(ProgramTest, EndingDuringARunStopsTheWorkerBeforeTheWindowsGo) {
  for (bool by_exit : {true, false}) {
    SCOPED_TRACE(by_exit ? "Exit" : "close");
    Start();
    ShowMain();
    const size_t claims_before = sim.memory.AllocationCalls();
    main().CheckBox3.SetChecked(false);  // unpaced, no window to wait for
    main().CheckBox4.SetChecked(true);
    main().FStart.UserClick();  // 512 blocks
    ASSERT_TRUE(program.run.WorkerAlive);
    // The worker is mid-run, blocked handing a bar position to this thread.
    ASSERT_TRUE(backend.PumpUntil([this] { return windows->PWind.IProgress.Position() >= 2; }));
    if (by_exit) {
      main().Exit1.UserClick();
    } else {
      main().Close();
    }
    ASSERT_TRUE(app->Terminated());

    EXPECT_TRUE(EndRun(*windows));
    EXPECT_FALSE(program.run.WorkerAlive);
    EXPECT_EQ(sim.memory.LiveBlocks(), 0u);
    EXPECT_LT(sim.memory.AllocationCalls() - claims_before, 512u) << "aborted";
    EXPECT_FALSE(windows->OWind.Visible()) << "no report while the program closes";
    // Destroying the windows now touches nothing the worker still uses.
    windows.reset();
    app.reset();
  }
}

TEST_F(ProgramTest, FirstShowingRightAfterCreationShowsTheFigures) {
  // Same system time as the creation's counter reading: Windows' clock moves in steps.
  Start();
  main().Show();
  EXPECT_EQ(main().RAMTotal.Caption(), "512 MB");
  EXPECT_NE(main().PagTotal.Caption(), "-");
  EXPECT_EQ(main().uCPU1.Progress(), 0);
}

TEST_F(ProgramTest, ExitEndsTheApplicationAndClosesHelpAsACloseDoes) {
  Start();
  ShowMain();
  main().Exit1.UserClick();
  EXPECT_TRUE(app->Terminated());
  // The help viewer must not be left to the process's end.
  ASSERT_EQ(sim.shell.help_calls().size(), 1u);
  EXPECT_EQ(sim.shell.help_calls()[0].command, platform::HelpCommand::CloseAll);
}

TEST_F(ProgramTest, CreationFillsTheHistoriesFromTheMemoryStatus) {
  struct Case {
    uint32_t load;
    uint64_t total_pf, avail_pf;
    int32_t ram_row, page_row;
  };
  const Case cases[] = {
      {100, 1024 * kMiB, 512 * kMiB, 0, 35},  // 70 - round(70.03) = 0, unclamped at creation
      {0, 1024 * kMiB, 1024 * kMiB, 70, 70},
      {50, 1000 * kMiB, 0, 35, 0},  // 70 - round(35.01): the divisor is 1.428
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.load);
    sim.memory.SetStatus(Status(c.load, 512 * kMiB, 256 * kMiB, c.total_pf, c.avail_pf));
    Start();
    const monitor::Histories& h = main().Monitor().GetHistories();
    for (int i = 0; i < monitor::kHistoryLength; ++i) {
      ASSERT_EQ(h.RamHistory[i], c.ram_row);
      ASSERT_EQ(h.PageFileHistory[i], c.page_row);
      ASSERT_EQ(h.CpuHistory[i], 70);
    }
    EXPECT_EQ(main().MemoryBar.Min(), 10485760);
    EXPECT_EQ(main().MemoryBar.Max(), static_cast<int>(512 * kMiB));
    EXPECT_EQ(main().option4_1_1.Max(), static_cast<int>(512 * kMiB));
    EXPECT_EQ(main().option4_1_1.Min(), 0);
  }
}

TEST_F(ProgramTest, ShowTicksTheButtonOfTheStoredLevel) {
  Start();
  fw::RadioButton* buttons[] = {&main().RadioButton5, &main().RadioButton1, &main().RadioButton2,
                                &main().RadioButton3, &main().RadioButton4};
  for (int32_t type = 0; type < 5; ++type) {
    SCOPED_TRACE(type);
    main().Hide();
    main().SetOptimizationType(type);
    ShowMain();
    for (int b = 0; b < 5; ++b) EXPECT_EQ(buttons[b]->Checked(), b == type);
    EXPECT_EQ(main().OptimizationType(), type);  // the click stored the same level again
  }
  // An unknown level leaves the buttons as they were.
  main().Hide();
  main().SetOptimizationType(7);
  ShowMain();
  EXPECT_TRUE(main().RadioButton4.Checked());
  EXPECT_EQ(main().OptimizationType(), 7);
}

TEST_F(ProgramTest, ShowGivesTheTimersTheirChoosersPeriods) {
  Start();
  const std::pair<int, uint32_t> cases[] = {{0, 60000},   {1, 300000},  {2, 600000},  {3, 900000},
                                            {4, 1800000}, {5, 2700000}, {6, 3600000}, {-1, 3600000}};
  for (auto [index, period] : cases) {
    SCOPED_TRACE(index);
    main().Hide();
    main().ComboBox1.SetItemIndex(index);
    main().ComboBox2.SetItemIndex(index);
    ShowMain();
    EXPECT_EQ(main().Timer1.Interval(), period);
    EXPECT_EQ(main().Timer2.Interval(), period);
  }
  EXPECT_FALSE(main().Timer1.Enabled());  // periods only; switching on is the scheduler's
}

TEST_F(ProgramTest, ShowAppliesTheEnabledChainsAndTexts) {
  Start();
  main().option4_1.SetChecked(true);
  main().option4_1_1.SetPosition(static_cast<int>(256 * kMiB));
  main().CheckBox2.SetChecked(true);
  main().option4_2.SetChecked(true);
  main().option4_2_2.SetChecked(true);
  main().option4_2_2_1.SetPosition(80);
  main().MemoryBar.SetPosition(static_cast<int>(128 * kMiB));
  // Without their click handlers, so that only the show step can bring the boxes in line.
  main().option5.OnClick = nullptr;
  main().option2.OnClick = nullptr;
  main().option5.SetChecked(false);
  main().option2.SetChecked(false);
  ShowMain();

  EXPECT_TRUE(main().option4_1_1.Enabled());
  EXPECT_TRUE(main().option4_1_2.Enabled());
  EXPECT_EQ(main().option4_1_2.Caption(), "256 MB");
  EXPECT_FALSE(main().Label4.Enabled());
  EXPECT_FALSE(main().ComboBox1.Enabled());
  EXPECT_TRUE(main().Label7.Enabled());
  EXPECT_TRUE(main().ComboBox2.Enabled());
  EXPECT_TRUE(main().option4_2_1.Enabled());
  EXPECT_TRUE(main().option4_2_2.Enabled());
  EXPECT_TRUE(main().option4_2_2_1.Enabled());
  EXPECT_EQ(main().option4_2_2_2.Caption(), "80%");
  EXPECT_EQ(main().M2Optimize.Caption(), "128 MB");
  EXPECT_FALSE(main().HotKey1.Enabled());
  EXPECT_FALSE(main().option2_1.Enabled());
  EXPECT_FALSE(main().option2_2.Enabled());
  EXPECT_FALSE(main().option2_2.Checked());
  EXPECT_FALSE(main().TrayIcon.MinimizeToTray());

  // "Custom optimization" ticked but disabled with "Check CPU usage": the slider stays off.
  main().Hide();
  main().option4_2.SetChecked(false);
  ShowMain();
  EXPECT_FALSE(main().option4_2_2.Enabled());
  EXPECT_FALSE(main().option4_2_2_1.Enabled());
  EXPECT_FALSE(main().option4_2_2_2.Enabled());
}

TEST_F(ProgramTest, ChooserListsLanguagesByTheirOwnNamesAndSelectsTheFileTheSettingNames) {
  sim.files.AddFile(std::string(kLanguageFolder) + "English.lng", resources::EnglishLng());
  AddLanguage("German.lng", "[General]\r\nLanguage=Deutsch\r\n");
  AddLanguage("Deutsch.lng", "[General]\r\nLanguage=DEUTSCH\r\n");
  struct Case {
    const char* setting;
    int selected;
    const char* applied;
  };
  // The setting names a file, whatever the entries' names: "deutsch" is Deutsch.lng (shown as
  // "DEUTSCH"), "german" German.lng (shown as "Deutsch").
  const Case cases[] = {{"deutsch", 2, "deutsch"},
                        {"german", 1, "german"},
                        {"English", 0, "English"},
                        {"Klingon", -1, "English"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Start();
    // As start-up does once the settings store has named the language.
    main().LanguageName = c.setting;
    language::BootstrapLanguage(main().Lng1, main().ProgramFolder, main().LanguageName);
    EXPECT_EQ(main().Lng1.Language(), c.applied);
    EXPECT_EQ(main().LanguageName, c.setting);  // the setting keeps naming a missing language
    ShowMain();
    EXPECT_EQ(main().outComboBox3.Items(), (std::vector<std::string>{"English", "Deutsch", "DEUTSCH"}));
    EXPECT_EQ(main().outComboBox3.ItemIndex(), c.selected);
  }
}

TEST_F(ProgramTest, StartSwitchArmsTheWindowsStartTimerOnlyWhenExactAndTicked) {
  Start();
  struct Case {
    std::vector<std::string> args;
    bool ticked, armed;
  };
  const Case cases[] = {
      {{"/start"}, true, true},   {{"/START"}, true, false}, {{"x", "/start"}, true, false},
      {{"/start"}, false, false}, {{}, true, false},         {{"/start", "more"}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + (c.ticked ? " ticked" : ""));
    main().Timer2.SetEnabled(false);
    main().CheckBox2.SetChecked(c.ticked);
    ApplyStartSwitch(main(), c.args);
    EXPECT_EQ(main().Timer2.Enabled(), c.armed);
  }
}

TEST_F(ProgramTest, TrayShowAndSettingsBringTheWindowBackOnTheirPage) {
  Start();
  EXPECT_FALSE(main().Visible());
  sim.clock.Advance(100);
  main().Settings1.UserClick();
  EXPECT_TRUE(main().Visible());
  EXPECT_EQ(main().PageZone.ActivePage(), "Options");
  EXPECT_EQ(main().iSelected.Top(), 171);
  for (fw::Label* l : {&main().oOption1, &main().oOption2, &main().oOption3, &main().oOption5})
    EXPECT_FALSE(l->GetFont().bold) << l->Name();
  EXPECT_TRUE(main().oOption4.GetFont().bold);
  EXPECT_EQ(main().RAMTotal.Caption(), "512 MB");  // FormShow ran

  main().hMenu3.UserClick();
  app->Minimize();  // "Minimize to system tray" is ticked: the tray takes the window
  ASSERT_FALSE(main().Visible());
  ASSERT_FALSE(app->TaskbarButtonVisible());
  main().Show1.UserClick();
  EXPECT_TRUE(main().Visible());
  EXPECT_EQ(main().PageZone.ActivePage(), "MemoryInfo");
  EXPECT_EQ(main().iSelected.Top(), 88);
  EXPECT_TRUE(main().oOption1.GetFont().bold);
  EXPECT_FALSE(main().oOption3.GetFont().bold);
  EXPECT_FALSE(app->Minimized());
  EXPECT_TRUE(app->TaskbarButtonVisible());
}

}  // namespace
}  // namespace nimbrel::app::test
