// Fault sweeps: a path runs once to count its platform calls, then once per call with that
// call failing. Each run ends quietly with nothing left claimed or open, no file half
// written, and the next action works.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/settings_store.h"
#include "app/start_program.h"
#include "app_fixture.h"
#include "framework/application.h"
#include "framework/headless/headless_backend.h"
#include "language/bootstrap.h"
#include "optimizer/engine.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"
#include "optimizer_test_support.h"
#include "processes/process_manager_form.h"
#include "resources/english_lng.h"
#include "startup/reg_file.h"
#include "startup/startup_backup.h"
#include "startup/startup_manager_form.h"
#include "state/program_state.h"

namespace nimbrel {
namespace {

using platform::RegRoot;

// An optimization run with each VirtualAlloc failing in turn: every block claimed before
// the failure is released, and a run after it claims the whole amount again.
TEST(FaultSweep, OptimizationRunWithEachAllocationFailing) {
  optimizer::test::SimWorld sim;
  optimizer::EngineOptions options;
  std::atomic<bool> aborted{false};
  constexpr int32_t kBlocks = 6;
  std::atomic<bool> running{false};
  auto run = [&] {
    running = false;
    int32_t count = kBlocks;
    optimizer::Execute(count, options, running, aborted, [](int) {});
  };
  run();
  const size_t calls = sim.memory().AllocationCalls();
  ASSERT_EQ(calls, static_cast<size_t>(kBlocks));
  for (size_t k = 1; k <= calls; ++k) {
    SCOPED_TRACE(k);
    sim.Reset();
    sim.memory().FailAllocation(static_cast<int>(k));
    run();
    EXPECT_EQ(sim.memory().AllocationCalls(), k) << "the run stops at the refused claim";
    EXPECT_EQ(sim.memory().LiveBlocks(), 0u);
    run();  // the next run
    EXPECT_EQ(sim.memory().AllocationCalls(), k + kBlocks);
    EXPECT_EQ(sim.memory().PeakLiveBlocks(), static_cast<size_t>(kBlocks));
    EXPECT_EQ(sim.memory().LiveBlocks(), 0u);
  }
}

class SettingsSweep : public app::test::ProgramTest {
 protected:
  platform::SimRegistry& reg() { return sim.registry; }
  void Clear() {
    reg().DeleteKey(RegRoot::CurrentUser, "Software\\Korvath");
    reg().DeleteKey(RegRoot::CurrentUser, app::kRunKey);
  }
  // A first start (which loads, writing every default, and tunes the system) and "Exit"
  // (which saves).
  void StartAndExit() {
    Start();
    main().Exit1.UserClick();
    EXPECT_TRUE(app->Terminated());
  }
  std::vector<std::string> Names(const char* key) {
    auto names = reg().ValueNames(RegRoot::CurrentUser, key);
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The settings load and save at a first start and "Exit", with each registry value write
// refused in turn: no key is left open, and the next start and exit write every value.
TEST_F(SettingsSweep, StartAndExitWithEachRegistryWriteRefused) {
  Clear();
  const int before = reg().writes();
  StartAndExit();
  const int writes = reg().writes() - before;
  ASSERT_GT(writes, 23) << "14 + 9 defaults at the load, and the save";
  const auto settings = Names(app::kSettingsKey);
  const auto schedule = Names(app::kScheduleKey);
  EXPECT_EQ(reg().open_keys(), 0);

  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE(k);
    Clear();
    reg().FailWriteNumber(k);
    StartAndExit();
    EXPECT_EQ(reg().open_keys(), 0);
    EXPECT_EQ(reg().invalid_closes(), 0);
    reg().FailWriteNumber(0);
    StartAndExit();
    EXPECT_EQ(Names(app::kSettingsKey), settings);
    EXPECT_EQ(Names(app::kScheduleKey), schedule);
    EXPECT_EQ(reg().open_keys(), 0);
  }
}

// ---------------------------------------------------------------- every platform call

constexpr const char* kLanguageFolder = "C:\\Program Files\\Nimbrel\\Language\\";
constexpr const char* kEnglishFile = "C:\\Program Files\\Nimbrel\\Language\\English.lng";
constexpr const char* kBackupFile = "C:\\Program Files\\Nimbrel\\Backup\\Startup.reg";
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* kUserStartup =
    "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
constexpr const char* kCommonStartup = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
constexpr uint64_t kMiB = 1024 * 1024;

// The whole program headless, on a machine built anew for every run of a sweep.
class PlatformSweep : public ::testing::Test {
 protected:
  ~PlatformSweep() override { EndProgram(); }

  // A fresh machine and backend, and no program.
  void NewMachine() {
    EndProgram();
    program = std::make_unique<state::ProgramState>();
    sim = &platform::InstallSimPlatform();
    backend = &fw::InstallHeadlessBackend();
  }
  void StartProgram() {
    EndProgram();
    app = std::make_unique<fw::Application>();
    windows.emplace(app::StartProgram(*app, *program, {}));
  }
  // Ends the program as its process does (a worker first, then the windows), and checks
  // that it gave back all it held of the system.
  void EndProgram() {
    if (!windows) return;
    EXPECT_TRUE(app::EndRun(*windows)) << "the worker ended";
    windows.reset();
    app.reset();
    EXPECT_EQ(sim->memory.LiveBlocks(), 0u);
    EXPECT_EQ(sim->registry.open_keys(), 0);
    EXPECT_EQ(sim->registry.invalid_closes(), 0);
    EXPECT_EQ(sim->shell.live_icons(), 0u);
    EXPECT_EQ(sim->shell.invalid_icon_releases(), 0);
    EXPECT_FALSE(sim->clipboard.is_open());
    EXPECT_TRUE(sim->hotkeys.registered().empty());
    EXPECT_EQ(sim->hotkeys.atom_count(), 0u);
  }
  app::TMainForm& main() { return windows->MainForm; }
  processes::TForm1& form1() { return windows->Form1; }
  startup::TForm2& form2() { return windows->Form2; }
  void ShowMain() {
    sim->clock.Advance(100);
    main().Show();
  }
  void Tick() {
    sim->clock.Advance(600);
    main().UpdateIndicators();
  }

  // Runs `path` on the machine `prepare` builds, once to count its calls, then once per call
  // with that call failing. `check` runs after each (0: the counting run): what must hold
  // after the path, then the next action, without faults. Returns the number of calls.
  int Sweep(const std::function<void()>& prepare, const std::function<void()>& path,
            const std::function<void(int k)>& check) {
    prepare();
    sim->faults.FailCall(0);
    path();
    const std::vector<std::string> names = sim->faults.names();
    failed.clear();
    check(0);
    EndProgram();
    for (size_t k = 1; k <= names.size() && !HasFatalFailure(); ++k) {
      SCOPED_TRACE("call " + std::to_string(k) + " of " + std::to_string(names.size()) + ": " + names[k - 1]);
      prepare();
      sim->faults.FailCall(static_cast<int>(k));
      path();
      failed = sim->faults.failed();
      EXPECT_EQ(failed, names[k - 1]) << "the path makes the same calls up to the failing one";
      sim->faults.FailCall(0);
      check(static_cast<int>(k));
      EndProgram();
    }
    RecordProperty("platform_calls", static_cast<int>(names.size()));
    return static_cast<int>(names.size());
  }

  // A file the path replaces whole: absent, or exactly `old` or `now`; and the temporary
  // it goes through is gone unless removing it was the call that failed.
  void ExpectWholeFile(const std::string& path, const std::optional<std::string>& old,
                       const std::optional<std::string>& now, const std::string& temporary) {
    const std::optional<std::string> contents = sim->files.Contents(path);
    EXPECT_TRUE(contents == old || contents == now) << path << " is half written";
    if (failed != "Files.RemoveFile") {
      EXPECT_FALSE(sim->files.Contents(temporary)) << temporary << " left";
    }
  }
  void ExpectLanguageFileWhole() {
    const std::string english(resources::EnglishLng());
    ExpectWholeFile(kEnglishFile, std::nullopt, english, std::string(kEnglishFile) + ".tmp");
  }

  platform::SimPlatform* sim = nullptr;
  fw::HeadlessBackend* backend = nullptr;
  std::unique_ptr<state::ProgramState> program;  // fresh with each machine; outlives the windows
  std::unique_ptr<fw::Application> app;
  std::optional<app::ProgramWindows> windows;
  std::string failed;  // the call that failed in this run of the sweep; "" in the counting run
};

// Program creation to the first monitor tick on a new machine (a later start, which reads
// what this one writes, is swept with the settings): every run ends with a usable program,
// whose exit saves every setting and whose next start finds the whole language file and
// registers a hotkey.
TEST_F(PlatformSweep, StartUpToTheFirstTick) {
  const int calls = Sweep(
      [&] { NewMachine(); },
      [&] {
        StartProgram();
        ShowMain();
        Tick();
      },
      [&](int) {
        ExpectLanguageFileWhole();
        Tick();
        EXPECT_EQ(main().RAMTotal.Caption(), "512 MB");
        main().Exit1.UserClick();
        EXPECT_TRUE(app->Terminated());
        EXPECT_EQ(sim->registry.ValueNames(platform::RegRoot::CurrentUser, app::kSettingsKey).size(), 14u);
        EXPECT_EQ(sim->registry.ValueNames(platform::RegRoot::CurrentUser, app::kScheduleKey).size(), 9u);
        StartProgram();
        ShowMain();
        EXPECT_EQ(sim->files.Contents(kEnglishFile), resources::EnglishLng());
        EXPECT_EQ(main().Lng1.ReadMessage("MSG5"), "Entries:");
        // After a failed load the exit saved the design states (Alt+A for the hotkey).
        EXPECT_EQ(sim->hotkeys.registered().size(), 1u) << "the hotkey is registered";
      });
  EXPECT_GT(calls, 50);
}

// The value of every setting, and of the autostart entry; absent ones are missing.
std::map<std::string, platform::RegValue> StoredSettings(platform::SimRegistry& registry) {
  std::map<std::string, platform::RegValue> values;
  for (const char* key : {app::kSettingsKey, app::kScheduleKey})
    for (const std::string& name : registry.ValueNames(platform::RegRoot::CurrentUser, key))
      values[std::string(key) + "\\" + name] = *registry.GetRaw(platform::RegRoot::CurrentUser, key, name);
  if (auto autostart = registry.GetRaw(platform::RegRoot::CurrentUser, app::kRunKey, app::kAutostartValue))
    values[app::kAutostartValue] = *autostart;
  return values;
}

bool SameValue(const std::optional<platform::RegValue>& a, const std::optional<platform::RegValue>& b) {
  if (!a || !b) return !a && !b;
  return a->type == b->type && a->data == b->data;
}

std::optional<platform::RegValue> Find(const std::map<std::string, platform::RegValue>& values,
                                       const std::string& name) {
  auto it = values.find(name);
  return it == values.end() ? std::nullopt : std::optional(it->second);
}

// The save at "Exit" after a user changed some settings, and the next start, which loads
// them: every stored value is its old one or its new one, and the next exit stores the
// whole set again.
TEST_F(PlatformSweep, SettingsSaveAndLoad) {
  const auto change = [&] {
    main().option1.SetChecked(true);  // and so the autostart entry
    main().option3.SetChecked(false);
    main().MemoryBar.SetPosition(static_cast<int>(50 * kMiB));
    main().ComboBox1.SetItemIndex(3);
    main().option4_2.SetChecked(true);
    main().option4_2_2.SetChecked(true);  // "Smart CPU" off
    main().LanguageName = "Deutsch";
  };
  using Values = std::map<std::string, platform::RegValue>;
  Values before, after;
  const auto prepare = [&] {
    NewMachine();
    StartProgram();
    ShowMain();
    before = StoredSettings(sim->registry);
    change();
  };
  const auto save_and_load = [&] {
    main().Exit1.UserClick();
    EndProgram();
    StartProgram();
  };
  Sweep(prepare, save_and_load, [&](int k) {
    const Values now = StoredSettings(sim->registry);
    if (k == 0) {
      after = now;
      EXPECT_NE(Find(after, app::kAutostartValue), std::nullopt);
    }
    for (const Values* values : std::initializer_list<const Values*>{&before, &after, &now})
      for (const auto& [name, value] : *values)
        EXPECT_TRUE(SameValue(Find(now, name), Find(before, name)) ||
                    SameValue(Find(now, name), Find(after, name)))
            << name << " is neither its old nor its new value";
    // After a failed load, the settings from the failing one on hold their design states
    // until the user changes them; the next exit stores the whole set, the changes included.
    ShowMain();
    change();
    main().Exit1.UserClick();
    const Values saved = StoredSettings(sim->registry);
    EXPECT_EQ(saved.size(), after.size());
    for (const auto& [name, value] : after) {
      const auto stored = Find(saved, name);
      ASSERT_TRUE(stored.has_value()) << name;
      EXPECT_EQ(stored->type, value.type) << name;
    }
    for (const char* name : {"\\Startup", "\\Clean clipboard", "\\Custom memory", "\\Language",
                             "Schedule\\Time interval", "Schedule\\Check CPU", "Schedule\\Smart CPU"}) {
      const std::string key = std::string(app::kSettingsKey) + (name[0] == '\\' ? "" : "\\") + name;
      EXPECT_TRUE(SameValue(Find(saved, key), Find(after, key))) << key;
    }
    EXPECT_TRUE(SameValue(Find(saved, app::kAutostartValue), Find(after, app::kAutostartValue)));
  });
}

// The language bootstrap and the translation it leads to, with the built-in file missing,
// with a chosen language file, and with a chosen file that is missing.
TEST_F(PlatformSweep, LanguageBootstrap) {
  struct Case {
    const char* name;
    const char* language;
    bool remove_english;
    const char* language_used;
    const char* entries_text;  // "MSG5" of the file used
  };
  const Case cases[] = {
      {"built-in file missing", "English", true, "English", "Entries:"},
      {"chosen file", "Deutsch", false, "Deutsch", "Eintraege:"},
      {"chosen file missing", "Klingon", true, "English", "Entries:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto prepare = [&] {
      NewMachine();
      sim->files.AddFile(std::string(kLanguageFolder) + "Deutsch.lng",
                         "[General]\r\nLanguage=Deutsch\r\nCode=1031\r\nVersion=100\r\n"
                         "[Form2]\r\nForm2.Caption=Autostart\r\n[Messages]\r\nMSG5=Eintraege:\r\n");
      StartProgram();
      if (c.remove_english) sim->files.RemoveFile(kEnglishFile);
      main().LanguageName = c.language;
    };
    const auto bootstrap = [&] {
      language::BootstrapLanguage(main().Lng1, main().ProgramFolder, main().LanguageName);
      main().Lng1.ApplyLanguage();
    };
    Sweep(prepare, bootstrap, [&](int) {
      ExpectLanguageFileWhole();
      bootstrap();
      EXPECT_EQ(main().Lng1.Language(), c.language_used);
      EXPECT_EQ(sim->files.Contents(kEnglishFile), resources::EnglishLng());
      EXPECT_EQ(main().Lng1.ReadMessage("MSG5"), c.entries_text);
      EXPECT_EQ(form2().Caption(),
                c.language_used == std::string("Deutsch") ? "Autostart" : "Startup manager");
    });
  }
}

// "Optimize now!" at the custom level of 10 MB, with the progress window, the report and
// the clipboard emptied: every block claimed is released, the controls come back, and the
// next run claims and releases all ten.
TEST_F(PlatformSweep, OptimizationRun) {
  const auto prepare = [&] {
    NewMachine();
    StartProgram();
    ShowMain();
    main().CheckBox3.SetChecked(true);
    main().CheckBox4.SetChecked(true);
    main().option3.SetChecked(true);
    main().MemoryBar.SetPosition(static_cast<int>(10 * kMiB));
    main().SetOptimizationType(0);
    sim->clipboard.SetFormat(1, 100);
  };
  const auto run = [&] {
    main().BitBtn2.UserClick();
    optimizer::RunControl& control = main().GetRunControl();
    // The window slides in; the worker starts once it is in place.
    for (int i = 0; i < 100 && control.RequestPending(); ++i) backend->Advance(10);
    ASSERT_TRUE(backend->PumpUntil([this] { return !program->run.WorkerAlive; })) << "the worker ended";
    backend->Advance(1500);  // the close delay, then the report
  };
  Sweep(prepare, run, [&](int) {
    EXPECT_EQ(sim->memory.LiveBlocks(), 0u);
    EXPECT_FALSE(sim->clipboard.is_open());
    EXPECT_FALSE(program->run.OptimizationRunning);
    EXPECT_FALSE(main().GetRunControl().RunGoing());
    EXPECT_TRUE(main().BitBtn2.Enabled());
    const size_t claims = sim->memory.AllocationCalls();
    windows->OWind.Hide();
    run();
    EXPECT_EQ(sim->memory.AllocationCalls() - claims, 10u);
    EXPECT_EQ(sim->memory.LiveBlocks(), 0u);
    EXPECT_TRUE(windows->OWind.Visible()) << "the report of the next run";
  });
}

// A process table of five programs (and the system) as the process manager sees it.
void AddProcesses(platform::SimPlatform& sim, const platform::OsVersion& version) {
  sim.processes.SetVersion(version);
  sim.processes.Add(0, "[System Process]", "");
  sim.processes.Add(4, "System", "");
  const auto program = [&](uint32_t id, const std::string& name, const std::string& path, uint64_t set,
                           const std::string& product) {
    sim.files.AddFile(path, "MZ");
    sim.processes.Add(id, name, path, set);
    if (!product.empty()) sim.processes.SetVersionInfo(path, {{"ProductName", product}});
  };
  program(1200, "notepad.exe", "C:\\Windows\\notepad.exe", 3 * kMiB, "Notepad");
  program(1300, "notepad.exe", "C:\\Windows\\notepad.exe", 4 * kMiB, "Notepad");
  program(640, "explorer.exe", "C:\\Windows\\Explorer.EXE", 20 * kMiB, "Shell");
  program(88, "calc.exe", "C:\\Windows\\System32\\calc.exe", 512 * 1024, "calculator");
  program(2000, "tool.exe", "C:\\Tools\\tool.exe", kMiB, "");
}

struct Os {
  const char* name;
  platform::OsVersion version;
};
constexpr Os kSystems[] = {{"XP", {2, 5, 1}}, {"NT 6", {2, 6, 1}}, {"9x", {1, 4, 10}}};

// The first fill of the process manager on XP (modules), NT 6 (full image names) and 9x
// (toolhelp): no icon kept, and a refresh lists every program.
TEST_F(PlatformSweep, ProcessFill) {
  for (const Os& os : kSystems) {
    SCOPED_TRACE(os.name);
    const auto prepare = [&] {
      NewMachine();
      AddProcesses(*sim, os.version);
      StartProgram();
    };
    const auto fill = [&] {
      form1().Show();
      backend->Advance(1);
    };
    Sweep(prepare, fill, [&](int) {
      EXPECT_EQ(sim->shell.live_icons(), 0u) << "each row's icon is released once copied";
      EXPECT_LE(form1().ListView1.ItemCount(), 5);
      form1().BitBtn2.UserClick();
      EXPECT_EQ(form1().ListView1.ItemCount(), 5);
      EXPECT_EQ(form1().StatusBar1.PanelText(0), "Processes: 5");
    });
  }
}

// "Terminate" on a listed program: whether or not it ended, the next refresh lists what
// runs, and terminating works again.
TEST_F(PlatformSweep, Terminate) {
  const auto prepare = [&] {
    NewMachine();
    AddProcesses(*sim, {2, 5, 1});
    StartProgram();
    form1().Show();
    backend->Advance(1);
    for (int i = 0; i < form1().ListView1.ItemCount(); ++i)
      if (form1().ListView1.Item(i).ColumnText(2) == "640") form1().ListView1.UserSelect(i);
    ASSERT_EQ(form1().ListView1.Item(form1().ListView1.Selected()).caption, "Shell");
  };
  Sweep(
      prepare, [&] { form1().BitBtn3.UserClick(); },
      [&](int k) {
        const bool ended = sim->processes.Find(640) == nullptr;
        if (k == 0) {
          EXPECT_TRUE(ended);
        }
        form1().BitBtn2.UserClick();
        EXPECT_EQ(form1().ListView1.ItemCount(), ended ? 4 : 5);
        form1().ListView1.UserSelect(0);
        const std::string id = form1().ListView1.Item(0).ColumnText(2);
        form1().BitBtn3.UserClick();
        EXPECT_EQ(sim->processes.Find(static_cast<uint32_t>(std::stoul(id))), nullptr) << id;
      });
}

// Entries in both startup folders and in three keys, one with a program that exists.
void AddStartupEntries(platform::SimPlatform& sim) {
  using platform::RegRoot;
  sim.files.AddFile("C:\\Program Files\\Tool\\tool.exe", "MZ");
  sim.files.AddFile("C:\\Windows\\agent.exe", "MZ");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Tool", "\"C:\\Program Files\\Tool\\tool.exe\" /start");
  sim.registry.SetString(RegRoot::CurrentUser, kRunOnce, "Once", "once.exe");
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Agent", "agent.exe -quiet");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Mid.lnk", "C:\\Program Files\\Tool\\tool.exe",
                           "/x");
  sim.shell.CreateShortcut(std::string(kCommonStartup) + "\\Shared.lnk", "agent.exe", "");
}

std::vector<std::string> Names(const fw::ListView& list) {
  std::vector<std::string> names;
  for (const fw::ListItem& row : list.Items()) names.push_back(row.caption);
  return names;
}

// The startup manager's first fill: no error box for a failed call, no icon kept, and a
// refresh lists every entry.
TEST_F(PlatformSweep, StartupManagerRefresh) {
  const auto prepare = [&] {
    NewMachine();
    AddStartupEntries(*sim);
    StartProgram();
  };
  const auto open = [&] {
    form2().Show();
    backend->Advance(1);
  };
  Sweep(prepare, open, [&](int) {
    EXPECT_TRUE(backend->ErrorBoxes().empty());
    EXPECT_EQ(sim->shell.live_icons(), 0u);
    form2().BitBtn2.UserClick();
    EXPECT_EQ(Names(form2().ListView1),
              (std::vector<std::string>{"Agent", "Mid.lnk", "Once", "Shared.lnk", "Tool"}));
    EXPECT_EQ(form2().StatusBar1.PanelText(0), "Entries: 5");
  });
}

// Deleting a Run value and a shortcut, after an earlier deletion left a backup: the entry is
// either still in its place or gone with its copy kept, Startup.reg holds its old or its new
// contents, and deleting again works.
TEST_F(PlatformSweep, StartupManagerDelete) {
  struct Case {
    const char* entry;
    std::function<bool(platform::SimPlatform&)> in_place;  // still in its source
    std::function<bool(platform::SimPlatform&)> in_backup;
  };
  // The backup folder beside the program, or the one in the application data when the
  // program's could not be used at that moment.
  const auto backups = [](platform::SimPlatform& s, const std::string& name) {
    std::vector<std::string> found;
    for (const char* folder :
         {"C:\\Program Files\\Nimbrel\\Backup\\", "C:\\Users\\User\\AppData\\Roaming\\Nimbrel\\Backup\\"})
      if (auto contents = s.files.Contents(folder + name)) found.push_back(*contents);
    return found;
  };
  const std::string link = std::string(kUserStartup) + "\\Mid.lnk";
  const Case cases[] = {
      {"Tool",
       [](platform::SimPlatform& s) {
         return s.registry.GetRaw(platform::RegRoot::CurrentUser, kRun, "Tool").has_value();
       },
       [&](platform::SimPlatform& s) {
         for (const std::string& text : backups(s, "Startup.reg"))
           if (startup::RegFileText(text).find("\"Tool\"=") != std::string::npos) return true;
         return false;
       }},
      {"Mid.lnk", [&](platform::SimPlatform& s) { return s.files.FileExists(link); },
       [&](platform::SimPlatform& s) { return !backups(s, "Mid.lnk").empty(); }},
  };
  const auto select = [&](const std::string& name) {
    for (int i = 0; i < form2().ListView1.ItemCount(); ++i)
      if (form2().ListView1.Item(i).caption == name) form2().ListView1.UserSelect(i);
    return form2().ListView1.Selected() >= 0 &&
           form2().ListView1.Item(form2().ListView1.Selected()).caption == name;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::optional<std::string> old_backup, new_backup;
    const auto prepare = [&] {
      NewMachine();
      AddStartupEntries(*sim);
      StartProgram();
      form2().Show();
      backend->Advance(1);
      ASSERT_TRUE(select("Once"));
      form2().BitBtn3.UserClick();  // the earlier deletion
      ASSERT_TRUE(select(c.entry));
      old_backup = sim->files.Contents(kBackupFile);
      ASSERT_TRUE(old_backup.has_value());
    };
    Sweep(
        prepare, [&] { form2().BitBtn3.UserClick(); },
        [&](int k) {
          if (k == 0) {
            new_backup = sim->files.Contents(kBackupFile);
            EXPECT_FALSE(c.in_place(*sim));
          }
          ExpectWholeFile(kBackupFile, old_backup, new_backup, std::string(kBackupFile) + ".new");
          const bool in_place = c.in_place(*sim), in_backup = c.in_backup(*sim);
          EXPECT_TRUE(in_place || in_backup) << "deleted without a copy";
          EXPECT_FALSE(in_place && c.entry == std::string("Mid.lnk") && in_backup) << "moved, not copied";
          EXPECT_TRUE(backend->ErrorBoxes().empty());
          form2().BitBtn2.UserClick();
          EXPECT_EQ(select(c.entry), in_place);
          if (in_place) form2().BitBtn3.UserClick();
          EXPECT_FALSE(c.in_place(*sim));
          EXPECT_TRUE(c.in_backup(*sim));
        });
  }
}

}  // namespace
}  // namespace nimbrel
