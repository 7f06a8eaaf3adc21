// The settings store and the system tuning, over the simulated registry, through a real
// program start (load) and "Exit" (save).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/settings_store.h"
#include "app/system_tuning.h"
#include "app_fixture.h"
#include "resources/english_lng.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;
using platform::RegType;

// Each test starts the program over the simulated registry and checks three things: what the load
// leaves in the main form's controls and in the registry, what the "Exit" menu item writes back,
// and what the system tuning writes under the user and machine roots. SettingsTest adds registry
// helpers to the program fixture. Clear resets the keys before each case, Put seeds a value,
// ExpectKey compares a key's names, types and contents, and With derives an expected list from the
// defaults. The table-driven tests seed the registry, call Start, act, then check. kTotal is the
// memory total the clamping cases expect as the slider's upper bound.
constexpr int32_t kTotal = 512 * kMiB;

// A stored value: a number (REG_DWORD) or a text (REG_SZ).
struct Stored {
  const char* name;
  // The alternative held decides the registry type: Put writes a uint32_t as a DWORD and a string
  // as a REG_SZ, and ExpectKey checks the type the same way.
  std::variant<uint32_t, std::string> value;
};

// The 14 + 9 values a first start writes, in the order they are written.
const std::vector<Stored> kProgramDefaults{
    {"Language", std::string("English")},
    {"Startup", 0u},
    {"Tray icon", 1u},
    {"Start minimized", 0u},
    {"Minimize to tray", 1u},
    {"Show progress", 1u},
    {"Show report", 0u},
    {"Use hotkey", 1u},
    {"Hotkey", std::string("Ctrl+Alt+O")},
    {"Refresh", 0u},
    {"Optimization type", 3u},
    {"Custom memory", 10485760u},
    {"Clean clipboard", 1u},
    {"Show tray warning", 1u},
};
// Written under kScheduleKey after the program's own values, again in this order.
const std::vector<Stored> kScheduleDefaults{
    {"On Memory", 0u},     {"Minimum memory", 0u},   {"On Time interval", 0u},
    {"Time interval", 0u}, {"On Windows Start", 0u}, {"Windows interval", 0u},
    {"Check CPU", 0u},     {"Smart CPU", 1u},        {"Custom CPU", 80u},
};

class SettingsTest : public ProgramTest {
 protected:
  platform::SimRegistry& reg() { return sim.registry; }
  // Restoring full access undoes a Deny set by an earlier case. A value refused with
  // RefuseValueWrite is not undone here, which is why that case runs last.
  void Clear() {
    reg().DeleteKey(RegRoot::CurrentUser, "Software\\Korvath");
    reg().DeleteKey(RegRoot::CurrentUser, kRunKey);
    reg().SetKeyAccess(RegRoot::CurrentUser, "Software\\Korvath", platform::KeyAccess::Full);
  }
  // std::get_if returns null for the string alternative, so the else branch can use std::get
  // without it throwing.
  void Put(const char* key, const Stored& v) {
    if (const auto* n = std::get_if<uint32_t>(&v.value)) {
      reg().SetDword(RegRoot::CurrentUser, key, v.name, *n);
    } else {
      reg().SetString(RegRoot::CurrentUser, key, v.name, std::get<std::string>(v.value));
    }
  }
  // The key holds exactly these values, in this order.
  void ExpectKey(const char* key, const std::vector<Stored>& values, bool in_order = true) {
    // Names are collected in the list's order, because the registry's enumeration order is
    // compared against them below.
    std::vector<std::string> names;
    for (const Stored& v : values) {
      names.emplace_back(v.name);
      if (const auto* n = std::get_if<uint32_t>(&v.value)) {
        EXPECT_EQ(reg().TypeOf(RegRoot::CurrentUser, key, v.name), RegType::Dword) << v.name;
        EXPECT_EQ(reg().GetDword(RegRoot::CurrentUser, key, v.name), *n) << v.name;
      } else {
        EXPECT_EQ(reg().TypeOf(RegRoot::CurrentUser, key, v.name), RegType::String) << v.name;
        EXPECT_EQ(reg().GetString(RegRoot::CurrentUser, key, v.name), std::get<std::string>(v.value))
            << v.name;
      }
    }
    std::vector<std::string> stored = reg().ValueNames(RegRoot::CurrentUser, key);
    // With in_order false, both lists are sorted, so only the set of names has to match.
    if (!in_order) {
      std::sort(stored.begin(), stored.end());
      std::sort(names.begin(), names.end());
    }
    EXPECT_EQ(stored, names) << key;
  }
  // Replaces the entry whose name matches. A name absent from the list leaves the copy unchanged;
  // nothing is appended, so the expected order stays that of the defaults.
  static std::vector<Stored> With(std::vector<Stored> values, const Stored& changed) {
    for (Stored& v : values)
      if (std::string(v.name) == changed.name) v = changed;
    return values;
  }
  // An empty optional means the Run key holds no autostart entry under this name.
  std::optional<std::string> Autostart() { return reg().GetString(RegRoot::CurrentUser, kRunKey, "Nimbrel"); }
  // The design states that a load which stopped early leaves behind.
  void ExpectDesignStatesFromStartup() {
    // Each of these differs from its stored default: for example option1 ticked versus "Startup"
    // 0, ComboBox1 at 4 versus 0, and Alt+A versus Ctrl+Alt+O. Seeing them proves that no later
    // value was applied.
    EXPECT_TRUE(main().option1.Checked());
    EXPECT_TRUE(main().option2.Checked());
    EXPECT_TRUE(main().option2_2.Checked());
    EXPECT_TRUE(main().CheckBox4.Checked());
    EXPECT_EQ(main().ComboBox1.ItemIndex(), 4);
    EXPECT_EQ(main().ComboBox2.ItemIndex(), 4);
    EXPECT_EQ(main().option4_2_2_1.Position(), 70);
    EXPECT_EQ(main().OptimizationType(), 0);
    EXPECT_EQ(main().HotKey1.HotKey(), fw::kScAlt | 'A');
  }
};

// Every case gets a cleared registry, its own seeding, and a fresh Start before its checks run.
TEST_F(SettingsTest, LoadPutsStoredValuesInTheirHomesAndWritesTheMissingDefaults) {
  struct Case {
    const char* what;
    std::function<void()> stored;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"first start: both keys created with every default, no autostart value", [] {},
       [&] {
         // The in-order comparison also checks the write order, which is the order of
         // kProgramDefaults.
         ExpectKey(kSettingsKey, kProgramDefaults);
         ExpectKey(kScheduleKey, kScheduleDefaults);
         EXPECT_FALSE(Autostart());
         EXPECT_FALSE(main().option1.Checked()) << "ticked at design, unticked by the default";
         EXPECT_FALSE(main().CheckBox4.Checked());
         EXPECT_EQ(main().MemoryBar.Position(), 10485760);
         EXPECT_EQ(main().HotKey1.HotKey(), fw::kScCtrl | fw::kScAlt | 'O');
         EXPECT_EQ(main().ComboBox1.ItemIndex(), 0);
         EXPECT_EQ(main().OptimizationType(), 3);
         EXPECT_TRUE(main().SmartCpu);
         EXPECT_EQ(main().option4_2_2_2.Caption(), "80%");
         EXPECT_EQ(main().LanguageName, "English");
       }},
      {"a key holding only the language: taken over, the other 22 written",
       [&] {
         Put(kSettingsKey, {"Language", std::string("Deutsch")});
       },
       [&] {
         EXPECT_EQ(main().LanguageName, "Deutsch");
         // The expected list keeps the defaults' order with only the language replaced, so the 22
         // missing values were written after the language that was already there.
         ExpectKey(kSettingsKey, With(kProgramDefaults, {"Language", std::string("Deutsch")}));
         ExpectKey(kScheduleKey, kScheduleDefaults);
       }},
      {"tray icon 0: icon gone, its two boxes disabled before their own values apply",
       [&] {
         Put(kSettingsKey, {"Tray icon", 0u});
       },
       [&] {
         EXPECT_FALSE(main().TrayIcon.IconVisible());
         EXPECT_FALSE(main().option2_1.Enabled());
         EXPECT_FALSE(main().option2_2.Enabled());
         // The tray icon's value disables the box before "Minimize to tray" loads its own default
         // of 1, so the box stays ticked until the show step.
         EXPECT_TRUE(main().option2_2.Checked()) << "its own default came after";
         ShowMain();
         EXPECT_FALSE(main().option2_2.Checked()) << "the show step unticks it";
         EXPECT_FALSE(main().TrayIcon.MinimizeToTray());
       }},
      {"tray icon 0 with start minimized 1 (only by hand): the window shows, no way back is lost",
       [&] {
         Put(kSettingsKey, {"Tray icon", 0u});
         Put(kSettingsKey, {"Start minimized", 1u});
       },
       [&] { EXPECT_TRUE(app->ShowMainForm()); }},
      {"Startup stored as a text: the load stops there, the rest keeps its design state",
       [&] {
         Put(kSettingsKey, {"Language", std::string("Deutsch")});
         // A REG_SZ where a DWORD is read stops the load at this value, so nothing after it is
         // applied or written.
         Put(kSettingsKey, {"Startup", std::string("1")});
       },
       [&] {
         EXPECT_EQ(main().LanguageName, "Deutsch");
         ExpectDesignStatesFromStartup();
         // Only the two seeded values exist; no default was written after the stop, and the
         // schedule key was never created.
         EXPECT_EQ(reg().ValueNames(RegRoot::CurrentUser, kSettingsKey),
                   (std::vector<std::string>{"Language", "Startup"}));
         EXPECT_FALSE(reg().KeyExists(RegRoot::CurrentUser, kScheduleKey));
         // LanguageName keeps "Deutsch", but no Deutsch.lng exists, so the applied language falls
         // back.
         EXPECT_EQ(main().Lng1.Language(), "English") << "the bootstrap falls back on English";
       }},
      {"the settings key cannot be opened: English, everything else at design",
       [&] { reg().SetKeyAccess(RegRoot::CurrentUser, "Software\\Korvath", platform::KeyAccess::Deny); },
       [&] {
         EXPECT_EQ(main().LanguageName, "English");
         ExpectDesignStatesFromStartup();
         EXPECT_FALSE(reg().KeyExists(RegRoot::CurrentUser, kSettingsKey));
       }},
      {"custom memory above the total arrives as the total",
       [&] {
         // 0x7FFFFFFF is above the 512 MiB total, so the slider takes kTotal.
         Put(kSettingsKey, {"Custom memory", 0x7FFFFFFFu});
       },
       [&] { EXPECT_EQ(main().MemoryBar.Position(), kTotal); }},
      {"custom memory below 10 MB arrives as 10 MB",
       [&] {
         // 10485760 is 10 × 1048576, the slider's minimum; 5 is raised to it.
         Put(kSettingsKey, {"Custom memory", 5u});
       },
       [&] { EXPECT_EQ(main().MemoryBar.Position(), 10485760); }},
      {"Smart CPU 0 ticks Custom optimization",
       [&] {
         Put(kScheduleKey, {"Smart CPU", 0u});
       },
       [&] {
         EXPECT_TRUE(main().option4_2_2.Checked());
         EXPECT_FALSE(main().option4_2_1.Checked());
         EXPECT_FALSE(main().SmartCpu);
         EXPECT_FALSE(main().EngineOptions().SmartOptimization);
       }},
      {"a stored language is the chooser's selection",
       [&] {
         AddLanguage("English.lng", std::string(resources::EnglishLng()));
         AddLanguage("Deutsch.lng", "[General]\r\nLanguage=Deutsch\r\n");
         Put(kSettingsKey, {"Language", std::string("deutsch")});
       },
       [&] {
         EXPECT_EQ(main().Lng1.Language(), "deutsch");
         ShowMain();
         EXPECT_EQ(main().outComboBox3.ItemIndex(), 1);
       }},
      {"flags and numbers as stored",
       [&] {
         // Any nonzero flag ticks the box; 2 counts as ticked.
         Put(kSettingsKey, {"Show report", 2u});
         // Only the low 16 bits count: 0x10005 gives 5, so the edit shows "5" and the indicators
         // timer runs at 5 × 1000 = 5000 ms.
         Put(kSettingsKey, {"Refresh", 0x10005u});  // a 16-bit position: 5
         Put(kSettingsKey, {"Optimization type", 7u});
         // The stored text is read as a shortcut and comes back in canonical form, "Shift+Ctrl+M".
         Put(kSettingsKey, {"Hotkey", std::string("shift+ctrl+m")});
         Put(kScheduleKey, {"On Memory", 1u});
         // 268435456 bytes is 256 × 1048576, shown as "256 MB", and turning "On Memory" on enables
         // the threshold slider.
         Put(kScheduleKey, {"Minimum memory", 268435456u});
         // 9 lies beyond the chooser's items, so no item is selected (-1).
         Put(kScheduleKey, {"Windows interval", 9u});
       },
       [&] {
         EXPECT_TRUE(main().CheckBox4.Checked());
         EXPECT_EQ(main().Edit1.Text(), "5");
         EXPECT_EQ(main().IndicatorsTimer.Interval(), 5000u);
         EXPECT_EQ(main().OptimizationType(), 7);
         EXPECT_EQ(main().HotkeyText, "Shift+Ctrl+M");
         EXPECT_TRUE(main().option4_1_1.Enabled());
         EXPECT_EQ(main().option4_1_2.Caption(), "256 MB");
         EXPECT_EQ(main().ComboBox2.ItemIndex(), -1);
       }},
      // Last: the refusal stays for the rest of the test.
      {"a refused default write: that home holds the default, later ones their design",
       [&] { reg().RefuseValueWrite(RegRoot::CurrentUser, kSettingsKey, "Show report"); },
       [&] {
         EXPECT_FALSE(main().CheckBox4.Checked());
         EXPECT_TRUE(main().CheckBox3.Checked());
         EXPECT_EQ(main().HotKey1.HotKey(), fw::kScAlt | 'A');
         EXPECT_EQ(main().HotkeyText, "Alt+A") << "the editor's shortcut is registered whatever it holds";
         EXPECT_EQ(main().ComboBox1.ItemIndex(), 4);
         // The six values are Language, Startup, Tray icon, Start minimized, Minimize to tray and
         // Show progress; the refused seventh, Show report, ends the load.
         EXPECT_EQ(reg().ValueNames(RegRoot::CurrentUser, kSettingsKey).size(), 6u) << "written up to it";
         EXPECT_FALSE(reg().KeyExists(RegRoot::CurrentUser, kScheduleKey));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    c.stored();
    Start();
    c.check();
  }
}

TEST_F(SettingsTest, SaveWritesEveryHomeBackAndTheAutostartValue) {
  // The same form AutostartCommand produces: the executable path in quotes followed by " /start".
  const std::string autostart = "\"" + sim.files.ExecutablePath() + "\" /start";
  struct Case {
    const char* what;
    std::function<void()> before_exit;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"a flag stored as 2 goes back as 1; changes reach the registry",
       [&] {
         // The load reads 2 as ticked, and the save writes the tick back as 1.
         Put(kSettingsKey, {"Show report", 2u});
         Start();
         main().CheckBox3.SetChecked(false);
         // A click on the balloon clears "Show tray warning", saved as 0.
         main().TrayIconBalloonHintClick(main().TrayIcon);
         main().option4_2_2.SetChecked(true);
         main().option4_2_2_1.SetPosition(55);
       },
       [&] {
         auto expected = With(kProgramDefaults, {"Show report", 1u});
         expected = With(expected, {"Show progress", 0u});
         // Compared in any order, since three values changed after the load.
         ExpectKey(kSettingsKey, With(expected, {"Show tray warning", 0u}), false);
         ExpectKey(kScheduleKey, With(With(kScheduleDefaults, {"Smart CPU", 0u}), {"Custom CPU", 55u}));
         EXPECT_FALSE(Autostart());
       }},
      {"Windows-start optimization alone writes the autostart value",
       [&] {
         Start();
         main().CheckBox2.SetChecked(true);
       },
       [&] { EXPECT_EQ(Autostart(), autostart); }},
      {"Start when Windows starts writes it",
       [&] {
         Start();
         main().option1.SetChecked(true);
       },
       [&] { EXPECT_EQ(Autostart(), autostart); }},
      {"both unticked delete it",
       [&] {
         // A stale entry is deleted when neither autostart box is ticked, but the Run key itself
         // stays.
         reg().SetString(RegRoot::CurrentUser, kRunKey, "Nimbrel", "old");
         Start();
       },
       [&] {
         EXPECT_FALSE(Autostart());
         EXPECT_TRUE(reg().KeyExists(RegRoot::CurrentUser, kRunKey));
       }},
      {"a refused write ends the save: the values before it written, the rest as they were",
       [&] {
         Start();
         main().option2_1.SetChecked(true);  // 4th value
         main().CheckBox4.SetChecked(true);  // 7th value
         main().option3.SetChecked(false);   // 13th value
         main().CheckBox1.SetChecked(true);  // schedule
         main().option1.SetChecked(true);    // autostart
         // The seventh write of the save fails. Startup (2nd) and Start minimized (4th) are
         // already written; Show report (7th), Clean clipboard (13th), the schedule and the
         // autostart value are not.
         reg().FailWriteNumber(7);
       },
       [&] {
         ExpectKey(kSettingsKey, With(With(kProgramDefaults, {"Startup", 1u}), {"Start minimized", 1u}));
         ExpectKey(kScheduleKey, kScheduleDefaults);
         EXPECT_FALSE(Autostart());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clear();
    c.before_exit();
    // The Exit item both saves and ends the application; each case checks the registry after it.
    main().Exit1.UserClick();
    EXPECT_TRUE(app->Terminated());
    c.check();
  }
}

TEST(AutostartCommand, IsThePathInQuotesABlankAndTheSwitch) {
  EXPECT_EQ(AutostartCommand("C:\\Tools\\app.exe"), "\"C:\\Tools\\app.exe\" /start");
}

TEST_F(SettingsTest, SlidersTakeAtMostTheLargestSignedNumberAsTheirMaximum) {
  // 3072 MiB is 3221225472, more than a signed 32-bit int holds, so the slider maximum is capped
  // at 0x7FFFFFFF.
  sim.memory.SetStatus(Status(50, 3072 * kMiB, 2048 * kMiB, 4096 * kMiB, 2048 * kMiB));
  Put(kSettingsKey, {"Custom memory", 0x7FFFFFFFu});
  // Read as a signed number this is negative, so the threshold slider stays at its minimum, 0.
  Put(kScheduleKey, {"Minimum memory", 0x80000000u});  // a negative number to the program
  Start();
  EXPECT_EQ(main().MemoryBar.Max(), 0x7FFFFFFF);
  EXPECT_EQ(main().option4_1_1.Max(), 0x7FFFFFFF);
  EXPECT_EQ(main().MemoryBar.Position(), 0x7FFFFFFF);
  EXPECT_EQ(main().option4_1_1.Position(), 0);
  main().Exit1.UserClick();
  // The capped position is written back unchanged.
  EXPECT_EQ(reg().GetDword(RegRoot::CurrentUser, kSettingsKey, "Custom memory"), 0x7FFFFFFFu);
}

// Without a memory reading there is no total to bound the sliders: the stored positions
// arrive as they are, and the exit writes them back unchanged instead of cut to nothing.
TEST_F(SettingsTest, ARefusedMemoryReadingKeepsTheStoredSliderPositions) {
  // 50 << 20 and 100 << 20 are 50 MiB and 100 MiB, below any clamp a real total would apply.
  constexpr uint32_t kCustom = 50 << 20, kThreshold = 100 << 20;
  Put(kSettingsKey, {"Custom memory", kCustom});
  Put(kScheduleKey, {"Minimum memory", kThreshold});
  // With the status call failing, Start has no total with which to clamp the stored positions.
  sim.memory.FailStatus(true);
  Start();
  EXPECT_EQ(main().MemoryBar.Position(), static_cast<int>(kCustom));
  EXPECT_EQ(main().option4_1_1.Position(), static_cast<int>(kThreshold));
  main().Exit1.UserClick();
  EXPECT_EQ(reg().GetDword(RegRoot::CurrentUser, kSettingsKey, "Custom memory"), kCustom);
  EXPECT_EQ(reg().GetDword(RegRoot::CurrentUser, kScheduleKey, "Minimum memory"), kThreshold);
}

// ---------------------------------------------------------------- tuning

const char* const kDesktop = "Control Panel\\Desktop";
const char* const kFileSystem = "SYSTEM\\CurrentControlSet\\Control\\FileSystem";
const char* const kMemoryManagement =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

// What Windows is to hold after a start, written out here rather than read from the table the
// program writes from, so a wrong key, name or number there shows.
const struct {
  // The root is chosen per value: four entries go under the current user and six under the local
  // machine.
  RegRoot root;
  const char* key;
  const char* name;
  uint32_t number;
  // When this is non-null, the entry is checked as a REG_SZ and the number is ignored.
  const char* text;  // a REG_SZ instead of the number
} kTuned[] = {
    {RegRoot::CurrentUser, kDesktop, "AutoEndTasks", 1, nullptr},
    {RegRoot::CurrentUser, kDesktop, "WaitToKillAppTimeout", 2000, nullptr},
    {RegRoot::CurrentUser, kDesktop, "HungAppTimeout", 1000, nullptr},
    {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
     "NoInstrumentation", 1, nullptr},
    {RegRoot::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate", 1, nullptr},
    {RegRoot::LocalMachine, kFileSystem, "NtfsDisable8dot3NameCreation", 1, nullptr},
    {RegRoot::LocalMachine, kMemoryManagement, "ContigFileAllocSize", 512, nullptr},
    {RegRoot::LocalMachine, kMemoryManagement, "LargeSystemCache", 1, nullptr},
    {RegRoot::LocalMachine, kMemoryManagement, "DisablePagingExecutive", 1, nullptr},
    {RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AlwaysUnloadDll", "", 0,
     "1"},
};

TEST_F(SettingsTest, TuningWritesItsTenValuesAtEveryStart) {
  // A REG_SZ already stored under this name must come out as the DWORD 2000.
  reg().SetString(RegRoot::CurrentUser, kDesktop, "WaitToKillAppTimeout", "20000");
  Start();
  for (const auto& v : kTuned) {
    SCOPED_TRACE(v.name);
    if (v.text != nullptr) {
      EXPECT_EQ(reg().TypeOf(v.root, v.key, v.name), RegType::String);
      EXPECT_EQ(reg().GetString(v.root, v.key, v.name), v.text);
    } else {
      EXPECT_EQ(reg().TypeOf(v.root, v.key, v.name), RegType::Dword) << "a text is replaced by a number";
      EXPECT_EQ(reg().GetDword(v.root, v.key, v.name), v.number);
    }
  }
  // Ten entries in kTuned, so TuningValues must list exactly ten.
  EXPECT_EQ(TuningValues().size(), std::size(kTuned)) << "no value beyond these";

  // A value the user changed between two starts is written back.
  reg().SetDword(RegRoot::CurrentUser, kDesktop, "HungAppTimeout", 5000);
  Start();
  EXPECT_EQ(reg().GetDword(RegRoot::CurrentUser, kDesktop, "HungAppTimeout"), 1000u);
}

TEST_F(SettingsTest, TuningWithoutRightsUnderTheMachineKeyWritesTheUsersValuesOnly) {
  // Read-only access on the local machine root makes every machine write fail, so
  // ApplySystemTuning reports false.
  reg().SetKeyAccess(RegRoot::LocalMachine, "", platform::KeyAccess::ReadOnly);
  EXPECT_FALSE(ApplySystemTuning(reg()));
  for (const auto& v : kTuned) {
    SCOPED_TRACE(v.name);
    // Exactly the four current-user values exist afterwards, and none of the six machine values
    // does.
    EXPECT_EQ(reg().TypeOf(v.root, v.key, v.name) != RegType::None, v.root == RegRoot::CurrentUser);
  }
  // Every key opened during tuning is closed again, even after the failed writes.
  EXPECT_EQ(reg().open_keys(), 0);

  // A failed tuning shows no balloon and does not hold up the rest of the start.
  Start();  // starts as usual, quietly
  EXPECT_EQ(main().LanguageName, "English");
  EXPECT_EQ(main().TrayIcon.BalloonCount(), 0);
}

}  // namespace
}  // namespace nimbrel::app::test
