// The main window's tray balloon and its global hotkey, on the simulated platform.
#include <gtest/gtest.h>

#include <string>

#include "app/settings_store.h"
#include "app_fixture.h"
#include "framework/hot_key_manager.h"
#include "optimizer/run_control.h"
#include "processes/process_manager_form.h"
#include "startup/startup_manager_form.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;

// The tray balloon text shown on minimizing to the tray.
constexpr const char* kMsg2 =
    "Nimbrel was minimized to system tray. To show the main window again, click on the icon. Click here to "
    "avoid future messages!";
// The combination registered when no hotkey is stored; see the first case below.
constexpr fw::ShortCut kCtrlAltO = fw::kScCtrl | fw::kScAlt | 'O';

class TrayHotkeyTest : public ProgramTest {
 protected:
  // Writes a setting under the current user's settings key. Calls must come before Start so the
  // load reads them.
  void Store(const char* name, uint32_t value) {
    sim.registry.SetDword(RegRoot::CurrentUser, kSettingsKey, name, value);
  }
  void Store(const char* name, const std::string& text) {
    sim.registry.SetString(RegRoot::CurrentUser, kSettingsKey, name, text);
  }
  // The system's hotkey message for a registered combination.
  void Press(fw::ShortCut shortcut) {
    // Maps the shortcut's modifier bits onto the modifier flags the hotkey message carries.
    uint32_t modifiers = 0;
    if (shortcut & fw::kScAlt) modifiers |= fw::kModAlt;
    if (shortcut & fw::kScCtrl) modifiers |= fw::kModControl;
    if (shortcut & fw::kScShift) modifiers |= fw::kModShift;
    // A combination that was never registered has no atom. Its lookup gives the 0 that the
    // deleted-atom checks expect.
    const uint16_t atom = sim.hotkeys.FindGlobalAtom(fw::HotKeyManager::AtomName(shortcut));
    // The low byte is the key code: 'O' gives 0x4F.
    fw::HotKeyManager::Deliver(modifiers, shortcut & 0xFFu, atom);
  }
  // A run counts as requested while its start is still waiting, for example while the progress
  // window slides in, or while the worker runs.
  bool RunRequested() { return main().GetRunControl().RequestPending() || program.run.WorkerAlive; }
  void EndRun() {
    // Pumps messages until the worker is gone and the running flag is cleared.
    backend.PumpUntil([this] { return !program.run.WorkerAlive && !program.run.OptimizationRunning; });
  }
  // Ends any run the test started, so that no worker outlives the fixture.
  ~TrayHotkeyTest() override { EndRun(); }
};

TEST_F(TrayHotkeyTest, StoredHotkeyTextIsRegisteredUnderItsAtomAndSavedInItsOwnForm) {
  struct Case {
    const char* stored;  // nullptr: absent
    const char* text;    // HotkeyText and what the save writes
    uint32_t modifiers, key;
  };
  // Stored texts in other spellings or letter cases are read back in one canonical form. Keys
  // without a letter map to their key codes: F12 to 0x7B and PgDn to 0x22.
  const Case cases[] = {
      {nullptr, "Ctrl+Alt+O", fw::kModControl | fw::kModAlt, 'O'},
      {"alt+^o", "Ctrl+Alt+O", fw::kModControl | fw::kModAlt, 'O'},
      {"Shift+Ctrl+M", "Shift+Ctrl+M", fw::kModShift | fw::kModControl, 'M'},
      {"F12", "F12", 0, 0x7B},
      {"ctrl+pgdn", "Ctrl+PgDn", fw::kModControl, 0x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Clears the settings key between cases, so the previous case's save is not loaded.
    sim.registry.DeleteKey(RegRoot::CurrentUser, kSettingsKey);
    if (c.stored != nullptr) Store("Hotkey", std::string(c.stored));
    Start();
    EXPECT_EQ(main().HotkeyText, c.text);
    ASSERT_EQ(sim.hotkeys.registered().size(), 1u);
    // Exactly one registration exists. Its id is the atom whose name the next check reads.
    const auto& [id, combination] = *sim.hotkeys.registered().begin();
    EXPECT_EQ(combination, std::make_pair(c.modifiers, c.key));
    // The atom's name is a fixed prefix followed by the shortcut's number, so each combination
    // gets its own atom.
    EXPECT_EQ(sim.hotkeys.AtomName(static_cast<uint16_t>(id)),
              "HotKeyManagerHotKey" + std::to_string(fw::TextToShortCut(c.text)));
    // Exit saves the settings, and the hotkey is written in its canonical text.
    main().Exit1.UserClick();
    EXPECT_EQ(sim.registry.GetString(RegRoot::CurrentUser, kSettingsKey, "Hotkey"), c.text);
  }
  // The program's end unregisters the key and deletes its atom.
  windows.reset();
  app.reset();
  EXPECT_TRUE(sim.hotkeys.registered().empty());
  EXPECT_EQ(sim.hotkeys.atom_count(), 0u);
}

TEST_F(TrayHotkeyTest, AnUnreadableStoredHotkeyRegistersNothing) {
  Store("Hotkey", std::string("Hyper+Q"));
  Start();
  // An unknown modifier makes the whole text unreadable. The hotkey is cleared instead of being
  // registered partly.
  EXPECT_EQ(main().HotkeyText, "");
  EXPECT_TRUE(sim.hotkeys.registered().empty());
  EXPECT_EQ(sim.hotkeys.atom_count(), 0u);
}

TEST_F(TrayHotkeyTest, PressingTheHotkeyStartsARunAndStopsTheLowMemoryCheck) {
  Start();
  ShowMain();
  main().option5.SetChecked(false);  // "Optimize now hotkey:" only greys the editor
  main().option4_1.SetChecked(true);
  ASSERT_TRUE(main().AutoOptimize.Enabled());

  Press(fw::kScCtrl | fw::kScAlt | 'P');  // not ours: never delivered
  EXPECT_FALSE(RunRequested());
  // Called directly with Alt+O, which differs from HotkeyText, so the handler ignores it.
  main().HotKeyManager1HotKeyPressed(main().HotKeyManager1, fw::kScAlt | 'O', 1);  // another text
  EXPECT_FALSE(RunRequested());
  EXPECT_TRUE(main().AutoOptimize.Enabled());

  Press(kCtrlAltO);
  EXPECT_TRUE(RunRequested());
  // Starting the run switches off the low-memory check until the run ends.
  EXPECT_FALSE(main().AutoOptimize.Enabled());
  backend.Advance(300);  // the progress window slides in
  EndRun();
  EXPECT_TRUE(main().AutoOptimize.Enabled()) << "the run's end switches the check on again";
}

TEST_F(TrayHotkeyTest, ChangingTheEditorReRegisters) {
  Start();
  ShowMain();
  main().hMenu4.UserClick();
  const fw::ShortCut shift_ctrl_m = fw::kScShift | fw::kScCtrl | 'M';
  // The modifier bits are listed in a different order here, but the value and the resulting text
  // are the same as shift_ctrl_m.
  main().HotKey1.UserSetHotKey(fw::kScCtrl | fw::kScShift | 'M');
  EXPECT_EQ(main().HotkeyText, "Shift+Ctrl+M");
  ASSERT_EQ(sim.hotkeys.registered().size(), 1u);
  EXPECT_EQ(sim.hotkeys.registered().begin()->second,
            std::make_pair(fw::kModShift | fw::kModControl, static_cast<uint32_t>('M')));
  // The change unregisters the old combination and deletes its atom before registering the new
  // one, so only one atom remains.
  EXPECT_EQ(sim.hotkeys.FindGlobalAtom(fw::HotKeyManager::AtomName(kCtrlAltO)), 0) << "old atom deleted";
  EXPECT_NE(sim.hotkeys.FindGlobalAtom(fw::HotKeyManager::AtomName(shift_ctrl_m)), 0);
  EXPECT_EQ(sim.hotkeys.atom_count(), 1u);

  // A numeric-pad digit reads back as the digit: the digit key is what gets registered.
  main().HotKey1.UserSetHotKey(fw::kScCtrl | 0x65);
  // The hotkey text shows the plain digit, and the registration uses the digit key too.
  EXPECT_EQ(main().HotkeyText, "Ctrl+5");
  EXPECT_EQ(sim.hotkeys.registered().begin()->second,
            std::make_pair(fw::kModControl, static_cast<uint32_t>('5')));
  EXPECT_EQ(sim.hotkeys.atom_count(), 1u);
}

TEST_F(TrayHotkeyTest, ACombinationAnotherProgramHoldsFailsQuietly) {
  // Another program already holds Ctrl+Alt+O, so registering it at start fails.
  sim.hotkeys.HoldByOther(fw::kModControl | fw::kModAlt, 'O');
  Start();
  EXPECT_EQ(main().HotkeyText, "Ctrl+Alt+O") << "kept, so a later change first tries to unregister it";
  EXPECT_TRUE(sim.hotkeys.registered().empty());
  EXPECT_EQ(sim.hotkeys.atom_count(), 0u) << "the atom is deleted again";
  ShowMain();
  main().HotKey1.UserSetHotKey(fw::kScCtrl | fw::kScAlt | 'K');
  // The new combination registers normally after the earlier failure.
  EXPECT_EQ(sim.hotkeys.registered().size(), 1u);
  EXPECT_EQ(main().HotkeyText, "Ctrl+Alt+K");
}

TEST_F(TrayHotkeyTest, MinimizingIntoTheTrayShowsTheBalloonUntilItIsClicked) {
  Start();
  ShowMain();
  app->Minimize();
  // Minimizing to the tray hides both the window and its taskbar button.
  EXPECT_FALSE(main().Visible());
  EXPECT_FALSE(app->TaskbarButtonVisible());
  ASSERT_EQ(main().TrayIcon.BalloonCount(), 1);
  const fw::Balloon& balloon = *main().TrayIcon.CurrentBalloon();
  EXPECT_EQ(balloon.title, "Nimbrel");
  EXPECT_EQ(balloon.text, kMsg2);
  EXPECT_EQ(balloon.kind, fw::BalloonKind::Info);
  // The balloon is an info balloon shown for 10 seconds.
  EXPECT_EQ(balloon.seconds, 10);

  main().TrayIcon.UserBalloonClick();
  // Clicking the balloon switches the warning off. Exit then saves that as 0.
  EXPECT_FALSE(main().ShowTrayWarning);
  main().TrayIcon.UserDoubleClick();  // "Show program"
  EXPECT_TRUE(main().Visible());
  // Showing the window again from the tray opens it on the memory page.
  EXPECT_EQ(main().PageZone.ActivePage(), "MemoryInfo");
  app->Minimize();
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(main().TrayIcon.BalloonCount(), 1) << "no balloon after the click";
  main().Exit1.UserClick();
  EXPECT_EQ(sim.registry.GetDword(RegRoot::CurrentUser, kSettingsKey, "Show tray warning"), 0u);
}

TEST_F(TrayHotkeyTest, MinimizingWithoutTheTrayGoesToTheTaskbarWithoutABalloon) {
  // With this setting at 0, minimizing goes to the taskbar and shows no balloon.
  Store("Minimize to tray", 0u);
  Start();
  ShowMain();
  app->Minimize();
  EXPECT_TRUE(app->Minimized());
  EXPECT_TRUE(app->TaskbarButtonVisible());
  EXPECT_EQ(main().TrayIcon.BalloonCount(), 0);
}

TEST_F(TrayHotkeyTest, StartingMinimizedShowsTheBalloonOnceTheLanguageIsApplied) {
  struct Case {
    uint32_t warning;
    int balloons;
  };
  for (const Case c : {Case{1, 1}, Case{0, 0}}) {
    SCOPED_TRACE(c.warning);
    Store("Start minimized", 1u);
    Store("Show tray warning", c.warning);
    Start();
    // When starting minimized, the application never shows the main form.
    EXPECT_FALSE(app->ShowMainForm());
    // The balloon appears only after these first messages, once the language has been applied.
    // With the warning off there is none.
    backend.Pump();  // the message loop's first messages
    EXPECT_FALSE(main().Visible());
    ASSERT_EQ(main().TrayIcon.BalloonCount(), c.balloons);
    if (c.balloons > 0) {
      EXPECT_EQ(main().TrayIcon.CurrentBalloon()->text, kMsg2);
    }
  }
}

TEST_F(TrayHotkeyTest, TrayManagerItemsShowTheirWindows) {
  Start();
  // Each tray menu item shows its manager window without the main window being shown.
  for (fw::MenuItem* item : {&main().Processmanager1, &main().Startupmanager1}) {
    SCOPED_TRACE(item->Name());
    item->UserClick();
  }
  EXPECT_TRUE(windows->Form1.Visible());
  EXPECT_TRUE(windows->Form2.Visible());
}

}  // namespace
}  // namespace nimbrel::app::test
