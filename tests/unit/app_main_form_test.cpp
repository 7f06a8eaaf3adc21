// The main window's frame, option page, monitor tick and interval edit.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "monitor/sampler.h"
#include "optimizer/run_control.h"
#include "processes/process_manager_form.h"
#include "startup/startup_manager_form.h"

namespace nimbrel::app::test {
namespace {

// Each test starts the program on the fixture's fresh state and shows the main window before its
// body runs, so tests built on this fixture cannot change the simulated platform before start; the
// tray-item test below uses the plain fixture for that reason.
class MainFormTest : public ProgramTest {
 protected:
  MainFormTest() {
    Start();
    ShowMain();
  }
  // Reads the bold flag of the five option captions in page order (oOption1 to oOption5), so a
  // test can compare the result with a vector that holds true only at the selected page.
  std::vector<bool> BoldCaptions() {
    std::vector<bool> bold;
    for (fw::Label* l :
         {&main().oOption1, &main().oOption2, &main().oOption3, &main().oOption4, &main().oOption5})
      bold.push_back(l->GetFont().bold);
    return bold;
  }
};

TEST_F(MainFormTest, PageEntriesSelectTheirPageMoveTheBarAndBoldenOnlyTheirCaption) {
  fw::Label* entries[] = {&main().hMenu1, &main().hMenu2, &main().hMenu3, &main().hMenu4, &main().hMenu5};
  // Design-pixel tops of the selection bar for each of the five entries, unscaled; the
  // scaled-layout tests check that the bar's picture still spans each entry on the display.
  const int tops[] = {88, 115, 143, 171, 199};
  for (int pass = 0; pass < 2; ++pass)  // the second click on the same entry changes nothing
    for (int d = 0; d < 5; ++d) {
      SCOPED_TRACE(d);
      entries[d]->UserClick();
      // On the second pass each entry is clicked twice, so a click on the entry that is already
      // selected must leave the page, bar and captions as the first click set them.
      if (pass == 1) entries[d]->UserClick();
      EXPECT_EQ(main().PageZone.PageIndex(), d);
      EXPECT_EQ(main().iSelected.Top(), tops[d]);
      EXPECT_EQ(main().iSelected.Left(), 0);
      std::vector<bool> expected(5, false);
      expected[static_cast<size_t>(d)] = true;
      EXPECT_EQ(BoldCaptions(), expected);
    }
  // Only labels select pages.
  main().hMenuClick(main().iSelector);
  // Index 4 is hMenu5's page, the last one the loop selected; clicking the hover image through the
  // same handler must leave it there.
  EXPECT_EQ(main().PageZone.PageIndex(), 4);
}

TEST_F(MainFormTest, HoverBarFollowsTheMouseAndLeavesTheSelectionAlone) {
  // Selecting hMenu4 puts the selection bar at 171, the value every pass of the loop checks is
  // untouched by hovering.
  main().hMenu4.UserClick();
  EXPECT_FALSE(main().iSelector.Visible());
  // Label14 and Label15 are command entries, not pages, yet they get the hover bar just as the
  // page entries do.
  for (fw::Label* l : {&main().hMenu2, &main().Label14, &main().Label15}) {
    l->MouseEnter();
    EXPECT_TRUE(main().iSelector.Visible());
    EXPECT_EQ(main().iSelector.Top(), l->Top());
    l->MouseLeave();
    EXPECT_FALSE(main().iSelector.Visible());
    EXPECT_EQ(main().iSelected.Top(), 171);
  }
}

TEST_F(MainFormTest, CommandEntriesHelpAndHomepage) {
  main().Label14.UserClick();
  EXPECT_TRUE(windows->Form1.Visible());
  EXPECT_FALSE(windows->Form2.Visible());
  main().Label15.UserClick();
  EXPECT_TRUE(windows->Form2.Visible());
  // 87 is where program start leaves the selection bar, one pixel above hMenu1's 88, because no
  // page entry has been clicked in this test.
  EXPECT_EQ(main().iSelected.Top(), 87);  // command entries do not move the selection
  // Asked again for a window that is open but minimized (or covered): it comes back in front.
  windows->Form1.UserMinimize();
  main().Label14.UserClick();
  EXPECT_EQ(windows->Form1.GetWindowState(), fw::WindowState::Normal);
  // BroughtForward reports the last window the headless backend raised, so this shows the second
  // request raised Form1 and did not just leave it visible.
  EXPECT_EQ(backend.BroughtForward(), &windows->Form1);

  main().Image7.UserClick();
  ASSERT_EQ(sim.shell.help_calls().size(), 1u);
  // The program folder's file, whatever the current folder (the Run key starts us elsewhere).
  EXPECT_EQ(sim.shell.help_calls()[0].file, std::string(kProgramFolder) + "help.chm");
  EXPECT_EQ(sim.shell.help_calls()[0].command, platform::HelpCommand::ShowContents);

  main().hMenu5.UserClick();
  main().Label16.MouseEnter();
  // Hovering the homepage label adds an underline; leaving removes only the underline while the
  // bold stays.
  EXPECT_TRUE(main().Label16.GetFont().bold);
  EXPECT_TRUE(main().Label16.GetFont().underline);
  main().Label16.UserClick();
  main().Label16.MouseLeave();
  EXPECT_TRUE(main().Label16.GetFont().bold);
  EXPECT_FALSE(main().Label16.GetFont().underline);
  ASSERT_EQ(sim.shell.executed().size(), 1u);
  EXPECT_EQ(sim.shell.executed()[0].verb, "open");
  EXPECT_EQ(sim.shell.executed()[0].file, kHomepage);
  // The handle is checked to be non-zero first, so the owner check below cannot pass merely
  // because both values are zero.
  EXPECT_NE(main().Handle(), 0u);
  EXPECT_EQ(sim.shell.executed()[0].owner_window, main().Handle()) << "owned by the main window";
}

TEST_F(MainFormTest, TrayMenuHoldsItsItemsInOrderWithShowProgramAsDefault) {
  std::vector<std::string> names;
  for (fw::MenuItem* item : main().TrayMenu.Items()) names.push_back(item->Name());
  const std::vector<std::string> expected{"Optimizenow1",
                                          "N4",
                                          "Show1",
                                          "N1",
                                          "Veryfastoptimization1",
                                          "Fastoptimization1",
                                          "Mediumoptimization1",
                                          "Fulloptimize1",
                                          "Customoptimization1",
                                          "N2",
                                          "Processmanager1",
                                          "Startupmanager1",
                                          "N5",
                                          "Settings1",
                                          "N3",
                                          "Exit1"};
  // The order is the menu's order as the tray shows it, separators included, so moving or adding
  // an item breaks this list.
  EXPECT_EQ(names, expected);
  EXPECT_TRUE(main().N2.IsSeparator());
  EXPECT_EQ(main().TrayMenu.DefaultItem(), &main().Show1);
  EXPECT_EQ(main().TrayIcon.GetPopupMenu(), &main().TrayMenu);
  EXPECT_EQ(main().TrayIcon.IconList(), &main().Indicators);
  // The tray icon draws from this list of 12 images; the tick test below expects index 5 at a 45%
  // load.
  EXPECT_EQ(main().Indicators.Count(), 12);
}

TEST_F(MainFormTest, UntickingTheTrayIconUnticksAndDisablesItsTwoBoxes) {
  main().hMenu4.UserClick();
  // option2_1 is ticked first so that unticking the tray icon box has a ticked box to clear.
  main().option2_1.UserToggle();
  ASSERT_TRUE(main().option2_1.Checked());
  main().option2.UserToggle();
  EXPECT_FALSE(main().TrayIcon.IconVisible());
  EXPECT_FALSE(main().TrayIcon.MinimizeToTray());
  for (fw::CheckBox* b : {&main().option2_1, &main().option2_2}) {
    EXPECT_FALSE(b->Checked());
    EXPECT_FALSE(b->Enabled());
  }
  main().option2.UserToggle();
  EXPECT_TRUE(main().TrayIcon.IconVisible());
  // Ticking the tray icon box again enables its two boxes but does not restore their earlier
  // ticks, so minimizing to the tray stays off until option2_2 is ticked again.
  for (fw::CheckBox* b : {&main().option2_1, &main().option2_2}) {
    EXPECT_FALSE(b->Checked());
    EXPECT_TRUE(b->Enabled());
  }
  main().option2_2.UserToggle();
  EXPECT_TRUE(main().TrayIcon.MinimizeToTray());
}

TEST_F(MainFormTest, HotkeyBoxOnlyEnablesTheEditor) {
  main().hMenu4.UserClick();
  // option5 starts ticked: the first toggle disables the hotkey editor and the second enables it
  // again; nothing else is checked here.
  main().option5.UserToggle();
  EXPECT_FALSE(main().HotKey1.Enabled());
  main().option5.UserToggle();
  EXPECT_TRUE(main().HotKey1.Enabled());
}

TEST_F(MainFormTest, ChoosingALanguageAppliesItToEveryWindowAtOnce) {
  // The file sets a language name and one key in each of three window sections plus one message,
  // with CRLF line ends; every key not given keeps or loses its text as checked below.
  AddLanguage("Deutsch.lng",
              "[General]\r\nLanguage=Deutsch\r\n[MainForm]\r\nMainForm.oOption1.Caption=Speicher\r\n"
              "MainForm.Exit1.Caption=Beenden\r\n[Form2]\r\nForm2.Caption=Autostart\r\n"
              "[Messages]\r\nMSG1=Speicher 100%:\r\n");
  main().Hide();
  ShowMain();  // the chooser is filled at showing
  main().hMenu4.UserClick();
  // English comes first, followed by each language file in the folder, listed under the name its
  // [General] section gives.
  ASSERT_EQ(main().outComboBox3.Items(), (std::vector<std::string>{"English", "Deutsch"}));
  main().outComboBox3.UserSelect(1);
  EXPECT_EQ(main().LanguageName, "Deutsch");
  EXPECT_EQ(main().Lng1.Language(), "Deutsch");
  EXPECT_EQ(main().oOption1.Caption(), "Speicher");
  EXPECT_EQ(main().Exit1.Caption(), "Beenden");
  EXPECT_EQ(windows->Form2.Caption(), "Autostart");
  EXPECT_EQ(main().oOption2.Caption(), "Optimize now");  // missing key: keeps its text
  EXPECT_EQ(main().ComboBox1.Items()[0], "");            // missing item key: emptied
  EXPECT_EQ(main().outComboBox3.Items().size(), 2u);
  Tick();  // the hint takes the new text, as plain text
  // The message's percent sign is shown as written, not taken as a format: "Speicher 100%:" is 14
  // characters, then "  50% " with the simulator's 50% load makes the 20 compared.
  EXPECT_EQ(main().TrayIcon.Hint().substr(0, 20), "Speicher 100%:  50% ");
}

TEST_F(MainFormTest, TheChooserShowsALanguagesOwnNameAndTheSettingKeepsItsFileName) {
  AddLanguage("Japanese.lng",
              "\xEF\xBB\xBF[General]\r\nLanguage=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n"
              "[MainForm]\r\nMainForm.oOption4.Caption="
              "\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3\r\n");
  main().Hide();
  ShowMain();
  main().hMenu4.UserClick();
  // The chooser lists the Language= value read from the file, which starts with a byte-order mark,
  // not the file name.
  ASSERT_EQ(main().outComboBox3.Items(),
            (std::vector<std::string>{"English", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"}));
  main().outComboBox3.UserSelect(1);
  EXPECT_EQ(main().LanguageName, "Japanese")
      << "the setting names the file, in letters any file system keeps";
  // Lng1 loads the file from its own folder path joined with the setting's file name.
  EXPECT_EQ(main().Lng1.FileName(), main().Lng1.Path() + "Japanese.lng");
  EXPECT_EQ(main().oOption4.Caption(), "\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3");
  main().outComboBox3.UserSelect(0);
  EXPECT_EQ(main().LanguageName, "English");
  // Going back to English restores the built-in captions rather than keeping the last loaded
  // file's text.
  EXPECT_EQ(main().oOption4.Caption(), "Options");
}

TEST_F(MainFormTest, EngineOptionsFollowTheirBoxes) {
  // A reference is held and read again after the boxes change, so the options follow the boxes
  // with no further call.
  const optimizer::EngineOptions& o = main().EngineOptions();
  EXPECT_TRUE(o.CleanClipboard);
  EXPECT_TRUE(o.SmartOptimization);
  EXPECT_FALSE(o.CheckCpuUsage);
  main().option3.SetChecked(false);
  main().option4_2.SetChecked(true);
  main().option4_2_2.SetChecked(true);
  EXPECT_FALSE(o.CleanClipboard);
  // With option4_2 and option4_2_2 ticked SmartOptimization reads false; ticking option4_2_1 turns
  // it back on.
  EXPECT_FALSE(o.SmartOptimization);
  EXPECT_TRUE(o.CheckCpuUsage);
  main().option4_2_1.SetChecked(true);
  EXPECT_TRUE(o.SmartOptimization);
}

TEST_F(MainFormTest, LevelButtonsAndTrayItemsGoThroughRunControl) {
  main().RadioButton2.UserClick();
  EXPECT_EQ(main().OptimizationType(), 2);
  // Run control's amount for the very fast level is given in bytes: 128 MiB with the simulator's
  // memory figures.
  EXPECT_EQ(main().GetRunControl().LevelAmount(optimizer::kVeryFast), static_cast<int64_t>(128 * kMiB));

  main().CheckBox3.SetChecked(false);  // no progress window to wait for
  main().CheckBox4.SetChecked(false);
  main().Customoptimization1.UserClick();  // 10 MB: the slider's minimum
  // The window copies run control's view in: every start control locked, the rest not.
  for (fw::Control* c : std::initializer_list<fw::Control*>{&main().FStart, &main().CStart, &main()._VStart,
                                                            &main()._FStart, &main()._MStart, &main().BitBtn1,
                                                            &main().BitBtn2, &main().MemoryBar})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  // While the run is going only Fulloptimize1 among these tray items is disabled; the other
  // levels' items and the option boxes stay enabled.
  EXPECT_FALSE(main().Fulloptimize1.Enabled());
  EXPECT_TRUE(main().Veryfastoptimization1.Enabled());
  EXPECT_TRUE(main().RadioButton1.Enabled());
  EXPECT_TRUE(main().option3.Enabled());
  main().option4_1.SetChecked(true);  // the completion step switches the low-memory timer back on
  // Pumps the headless message loop until the worker thread has finished, so the checks below see
  // the completion step's effects.
  ASSERT_TRUE(backend.PumpUntil([this] { return !program.run.WorkerAlive; }));
  EXPECT_TRUE(main().BitBtn2.Enabled());
  EXPECT_TRUE(main().MemoryBar.Enabled());
  EXPECT_TRUE(main().Fulloptimize1.Enabled());
  EXPECT_TRUE(main().AutoOptimize.Enabled());
  EXPECT_FALSE(main().Timer1.Enabled());
  // The custom run makes one allocation per megabyte of its amount: 10 MB, 10 calls.
  EXPECT_EQ(sim.memory.AllocationCalls(), 10u);
}

TEST_F(ProgramTest, EachTrayItemRunsItsLevelThroughItsButton) {
  // The status is set before Start because the main-form fixture would already have read the
  // platform; 64 MiB of physical memory sets the level sizes below.
  sim.memory.SetStatus(Status(50, 64 * kMiB, 32 * kMiB, 128 * kMiB, 64 * kMiB));
  Start();
  ShowMain();
  main().CheckBox3.SetChecked(false);
  main().CheckBox4.SetChecked(false);
  main().RadioButton2.UserClick();  // "Optimize now!" runs Fast
  main().MemoryBar.SetPosition(15000000);
  // 15000000 bytes is about 14.3 MiB, shown rounded down as 14 MB.
  EXPECT_EQ(main().M2Optimize.Caption(), "14 MB");
  struct Case {
    fw::MenuItem* item;
    size_t blocks;
  };
  // With 64 MiB installed the four levels allocate 16, 32, 48 and 64 blocks, the custom item one
  // per megabyte of the slider, and Optimize now repeats Fast's count because RadioButton2 chose
  // Fast.
  const Case cases[] = {{&main().Customoptimization1, 14}, {&main().Veryfastoptimization1, 16},
                        {&main().Fastoptimization1, 32},   {&main().Mediumoptimization1, 48},
                        {&main().Fulloptimize1, 64},       {&main().Optimizenow1, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item->Name());
    const size_t before = sim.memory.AllocationCalls();
    c.item->UserClick();
    ASSERT_TRUE(backend.PumpUntil([this] { return !program.run.WorkerAlive; }));
    EXPECT_EQ(sim.memory.AllocationCalls() - before, c.blocks);
    // Each run frees every block it allocated before the worker ends.
    EXPECT_EQ(sim.memory.LiveBlocks(), 0u);
  }
}

TEST_F(MainFormTest, EmptyButtonEmptiesTheClipboardAndShowsNothingOnIt) {
  // A format with 4000 bytes makes the clipboard non-empty; the following tick is what enables the
  // Empty button.
  sim.clipboard.SetFormat(1, 4000);
  Tick();
  ASSERT_TRUE(main().BitBtn1.Enabled());
  main().BitBtn1.UserClick();
  EXPECT_EQ(sim.clipboard.CountFormats(), 0);
  EXPECT_FALSE(main().BitBtn1.Enabled());
  EXPECT_EQ(main().CliUsed.Caption(), "    0.00 Bytes");
  EXPECT_TRUE(main().BitBtn2.Enabled());
}

// ---------------------------------------------------------------- monitor

TEST_F(MainFormTest, TickCopiesTheFiguresIntoTheWindowAndTheTrayIcon) {
  sim.memory.SetStatus(Status(45, 512 * kMiB, 256 * kMiB, 1024 * kMiB, 768 * kMiB));
  sim.cpu.SetIdleFraction(0.5);
  sim.clipboard.SetFormat(1, 1000);
  // The graph's version number is recorded so the tick's redraw can be seen as a change.
  const uint64_t graph_version = main().Scope.Picture().Version();
  Tick();
  EXPECT_EQ(main().uRAM1.Progress(), 45);
  EXPECT_EQ(main().uRAM2.Progress(), 45);
  EXPECT_EQ(main().RAMTotal.Caption(), "512 MB");
  EXPECT_EQ(main().RAMFree.Caption(), "256 MB");
  EXPECT_EQ(main().RAMUsed.Caption(), "256 MB");
  EXPECT_EQ(main().TrayIcon.IconIndex(), 5);
  EXPECT_EQ(main().TrayIcon.Hint(), "Physical memory:  45% used (256 MB free)");
  // Page file use is (1024 − 768) / 1024 MiB, so 25%.
  EXPECT_EQ(main().uPAG1.Progress(), 25);
  EXPECT_EQ(main().uPAG2.Progress(), 25);
  EXPECT_EQ(main().PagTotal.Caption(), "1024 MB");  // units change only above 1024
  EXPECT_EQ(main().PagFree.Caption(), "768 MB");
  EXPECT_EQ(main().PagUsed.Caption(), "256 MB");
  // An idle fraction of 0.5 over the span since the last sample reads as 50% CPU use.
  EXPECT_EQ(main().uCPU1.Progress(), 50);
  EXPECT_EQ(main().uCPU2.Progress(), 50);
  EXPECT_EQ(program.monitor.CpuUsage, 50);
  EXPECT_EQ(main().CliUsed.Caption(), " 1000.00 Bytes");  // two decimals, padded to eight places
  EXPECT_TRUE(main().BitBtn1.Enabled());
  EXPECT_NE(main().Scope.Picture().Version(), graph_version);
  EXPECT_EQ(main().Monitor().GetHistories().RamHistory[236], 70 - 32);  // round(45 / 1.428) = 32

  // A cleared clipboard is shown as zero bytes and disables the Empty button again at the next
  // tick.
  sim.clipboard.Clear();
  Tick();
  EXPECT_EQ(main().CliUsed.Caption(), "    0.00 Bytes");
  EXPECT_FALSE(main().BitBtn1.Enabled());
}

TEST_F(MainFormTest, FailedCounterQueryOnlyShiftsTheHistories) {
  sim.memory.SetStatus(Status(45, 512 * kMiB, 256 * kMiB, 1024 * kMiB, 768 * kMiB));
  // The first tick at 45% leaves 70 − 32 = 38 as the newest RAM history value.
  Tick();
  sim.memory.SetStatus(Status(90, 512 * kMiB, 51 * kMiB, 1024 * kMiB, 100 * kMiB));
  sim.cpu.FailReads(true);
  const uint64_t graph_version = main().Scope.Picture().Version();
  Tick();
  const monitor::History& ram = main().Monitor().GetHistories().RamHistory;
  // After the failed read the histories still move along one place, but the newest slot repeats
  // the previous value instead of taking the 90% load.
  EXPECT_EQ(ram[236], ram[235]);
  EXPECT_EQ(ram[236], 38);
  EXPECT_EQ(main().uRAM1.Progress(), 45);
  EXPECT_EQ(main().RAMFree.Caption(), "256 MB");
  EXPECT_EQ(main().TrayIcon.IconIndex(), 5);
  // The figures, tray icon and graph all keep the first tick's values, and the graph is not
  // redrawn.
  EXPECT_EQ(main().Scope.Picture().Version(), graph_version);
}

TEST_F(MainFormTest, UnreadableClipboardLeavesItsFiguresAlone) {
  sim.clipboard.SetFormat(1, 4096);
  Tick();
  const std::string shown = main().CliUsed.Caption();
  sim.clipboard.SetFormat(1, 8192);
  // Another holder of the clipboard keeps the monitor from reading it, so the 8192 bytes set just
  // before are never seen.
  sim.clipboard.SetHeldByOther(true);
  sim.memory.SetStatus(Status(60, 512 * kMiB, 200 * kMiB, 1024 * kMiB, 768 * kMiB));
  Tick();
  // The caption still shows the 4096-byte tick's text.
  EXPECT_EQ(main().CliUsed.Caption(), shown);
  EXPECT_TRUE(main().BitBtn1.Enabled());
  EXPECT_FALSE(program.monitor.ClipboardEmpty);
  EXPECT_EQ(main().uRAM1.Progress(), 60);  // the rest of the tick went on
}

TEST_F(MainFormTest, IndicatorsTimerTicksAtItsPeriod) {
  EXPECT_EQ(main().IndicatorsTimer.Interval(), 600u);
  sim.memory.SetStatus(Status(77, 512 * kMiB, 100 * kMiB, 1024 * kMiB, 768 * kMiB));
  // Forwards each step of the backend's clock to the simulator's clock, so CPU sampling sees the
  // same time pass as the timer does.
  backend.SetClockListener([this, last = backend.Now()](uint64_t now) mutable {
    sim.clock.Advance(now - last);
    last = now;
  });
  // At 599 ms the 600 ms timer has not fired yet; the next millisecond fires it.
  backend.Advance(599);
  EXPECT_NE(main().uRAM1.Progress(), 77);
  backend.Advance(1);
  EXPECT_EQ(main().uRAM1.Progress(), 77);
}

TEST_F(MainFormTest, IntervalEditSetsTheRefreshPeriod) {
  fw::Edit& e = main().Edit1;
  const fw::Timer& t = main().IndicatorsTimer;
  auto retype = [&e](std::string_view text) {
    e.SelectAll();
    e.UserType(text);
  };
  retype("0");  // the same text: no change yet, the start period stays
  EXPECT_EQ(t.Interval(), 600u);
  struct Case {
    const char* typed;
    const char* text;
    uint32_t interval;
  };
  // Typed seconds become milliseconds, and zero becomes 500 ms; a non-digit is dropped as typed,
  // so "9x9" leaves "99".
  const Case cases[] = {{"00", "00", 500}, {"5", "5", 5000}, {"60", "60", 60000}, {"9x9", "99", 99000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    retype(c.typed);
    EXPECT_EQ(e.Text(), c.text);
    EXPECT_EQ(t.Interval(), c.interval);
  }
  e.UserExit();  // above 60 is pulled back on leaving
  EXPECT_EQ(e.Text(), "60");
  EXPECT_EQ(t.Interval(), 60000u);

  // One character: Backspace makes it "0" instead of empty. Windows queues the key's
  // character before the key-down is handled, and it must not delete that "0".
  for (uint16_t key : {fw::kVkBack, fw::kVkDelete}) {
    SCOPED_TRACE(key);
    retype("7");
    e.UserKeyDown(key);
    if (key == fw::kVkBack) e.UserKeyPress('\b');
    EXPECT_EQ(e.Text(), "0");
    // A lone "0" gives 500 ms, as "00" did.
    EXPECT_EQ(t.Interval(), 500u);
    e.UserKeyDown('5');  // the next key types as usual
    e.UserKeyPress('5');
    // After the special case the edit behaves normally: the typed 5 follows the 0.
    EXPECT_EQ(e.Text(), "05");
  }

  retype("12");
  e.SelectAll();
  e.UserKeyDown(fw::kVkBack);
  e.UserKeyPress('\b');  // emptied: the period stays
  EXPECT_EQ(e.Text(), "");
  // An empty edit does not change the period, which stays at the 12 seconds set last.
  EXPECT_EQ(t.Interval(), 12000u);
  e.UserExit();
  // Unlike a value above 60, an empty edit is left empty on leaving.
  EXPECT_EQ(e.Text(), "");

  main().UpDown1.SetPosition(3);
  // The up-down control sets the period too: position 3 gives 3000 ms.
  EXPECT_EQ(t.Interval(), 3000u);
}

}  // namespace
}  // namespace nimbrel::app::test
