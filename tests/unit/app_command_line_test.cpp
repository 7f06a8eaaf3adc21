// The program's switches, the hand-over between a second start and the first program,
// and their exit codes, on the simulated platform.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/console_texts.h"
#include "app/hand_over.h"
#include "app/settings_store.h"
#include "app_fixture.h"
#include "framework/backend.h"
#include "optimizer/levels.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "optimizer/run_control.h"

namespace nimbrel::app::test {
namespace {

// Each case gives the arguments, the command ParseCommandLine must pick and its level, -1 when
// none is named. As the table shows, "/start" counts only in that exact case and only as the first
// argument, so {"/x", "/start"} is a plain Run. Level names after "/optimize:" ignore case, and
// repeating the same level is accepted. Two different levels, or a bare "/optimize" next to a
// named one, are Bad, while "/?" wins over a bad level.
TEST(CommandLineTest, ArgumentTable) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    int32_t level;
  };
  const Case cases[] = {
      {{}, Command::Run, -1},
      {{"/start"}, Command::Start, -1},
      {{"/START"}, Command::Run, -1},  // the autostart entry's exact form only
      {{"/x", "/start"}, Command::Run, -1},
      {{"/start", "/x"}, Command::Start, -1},
      {{"hello"}, Command::Run, -1},
      {{"/optimizer"}, Command::Run, -1},
      {{"/optimize"}, Command::Optimize, -1},
      {{"/OPTIMIZE:VeryFast"}, Command::Optimize, optimizer::kVeryFast},
      {{"/optimize:fast"}, Command::Optimize, optimizer::kFast},
      {{"/optimize:medium"}, Command::Optimize, optimizer::kMedium},
      {{"/Optimize:Full"}, Command::Optimize, optimizer::kFull},
      {{"/optimize:custom"}, Command::Optimize, optimizer::kCustom},
      {{"/start", "/optimize:full"}, Command::Optimize, optimizer::kFull},
      {{"/optimize:full", "/optimize:FULL"}, Command::Optimize, optimizer::kFull},
      {{"/optimize:full", "/optimize:fast"}, Command::Bad, -1},
      {{"/optimize", "/optimize:fast"}, Command::Bad, -1},
      {{"/optimize:bogus"}, Command::Bad, -1},
      {{"/optimize:"}, Command::Bad, -1},
      {{"/optimize: full"}, Command::Bad, -1},
      {{"/?"}, Command::Usage, -1},
      {{"/optimize:bogus", "/?"}, Command::Usage, -1},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Builds the arguments as "[/start][/x]" so that a failing expectation names its case.
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.command, c.command) << shown;
    EXPECT_EQ(line.level, c.level) << shown;
  }
}

// The console's texts come from the language the program's start would apply, and
// reading them changes nothing on disk or in the registry.
TEST(ConsoleTextsTest, LanguageChoice) {
  // Sizes are handed to Result in bytes. 100 MiB before, 300 MiB after and 2345 ms read as "Freed
  // 200 MB in 2.3 s", the difference in whole MB and the time in tenths of a second.
  constexpr uint64_t kMiB = 1024 * 1024;
  const std::string folder = "C:\\Program Files\\Nimbrel\\Language\\";
  struct Case {
    const char* what;
    const char* saved;  // the setting "Language"; null: no settings key
    std::vector<std::pair<std::string, std::string>> files;
    const char* usage_first;
    const char* result;
  };
  const Case cases[] = {
      {"first start: the built-in English",
       nullptr,
       {},
       "Usage: nimbrel.exe [/start] [/optimize[:veryfast",
       "Freed 200 MB in 2.3 s; available 100 MB before, 300 MB after"},
      {"the saved language's file; a key it lacks in English",
       "Deutsch",
       {{"Deutsch.lng", "[Messages]\r\nMSG27=%4 nachher, %3 vorher: %1 in %2 s frei"}},
       "Usage: nimbrel.exe [/start] [/optimize[:veryfast",
       "300 MB nachher, 100 MB vorher: 200 MB in 2.3 s frei"},
      {"its file missing: English.lng as the user edited it",
       "Deutsch",
       {{"English.lng", "[Messages]\r\nMSG23=Edited usage\r\nMSG27=%1"}},
       "Edited usage",
       "200 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks at the end of the loop rely on each case seeing only the files and setting it
    // adds to the platform installed here.
    platform::SimPlatform& sim = platform::InstallSimPlatform();
    // The language folder checked below lies beside this executable path.
    sim.files.SetExecutablePath("C:\\Program Files\\Nimbrel\\nimbrel.exe");
    if (c.saved != nullptr)
      sim.registry.SetString(platform::RegRoot::CurrentUser, kSettingsKey, "Language", c.saved);
    bool english_given = false;
    for (const auto& [name, text] : c.files) {
      sim.files.AddFile(folder + name, text);
      // Records whether the case itself supplied English.lng, so the check below shows that
      // reading the texts never writes one.
      english_given = english_given || name == "English.lng";
    }
    const ConsoleTexts texts;
    const std::vector<std::string> usage = texts.Usage();
    ASSERT_EQ(usage.size(), 4u);
    // rfind with position 0 matches only at the start, so this tests that usage[0] begins with the
    // expected text.
    EXPECT_EQ(usage[0].rfind(c.usage_first, 0), 0u) << usage[0];
    EXPECT_EQ(usage[1].rfind("  /start ", 0), 0u) << "its indent kept: " << usage[1];
    // The German case shows the placeholders' order: %1 is the freed amount, %2 the seconds, %3
    // the amount before and %4 the amount after.
    EXPECT_EQ(texts.Result(100 * kMiB, 300 * kMiB, 2345), c.result);
    if (c.saved == nullptr) {  // less available after: a minus and whole units, as the report shows
      // 300 MiB before and 38 MiB after give 38 - 300 = -262 MB, and 1000 ms shows as "1.0 s".
      EXPECT_EQ(texts.Result(300 * kMiB, 38 * kMiB, 1000),
                "Freed -262 MB in 1.0 s; available 300 MB before, 38 MB after");
    }
    // The folder is asked without its trailing backslash. It exists only when the case put files
    // in it, so reading the texts creates no folder.
    EXPECT_EQ(sim.files.DirectoryExists(folder.substr(0, folder.size() - 1)), !c.files.empty());
    EXPECT_EQ(sim.files.FileExists(folder + "English.lng"), english_given);
    EXPECT_EQ(sim.registry.KeyExists(platform::RegRoot::CurrentUser, kSettingsKey), c.saved != nullptr);
  }
}

// %1 and %2 take the first and second argument. %0 and %3 have no argument and stay as written, as
// does a lone trailing %. In "%%1" only the second % starts a placeholder, giving "%a".
TEST(ConsoleTextsTest, FillIn) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {{"%1 in %2", "a in b"}, {"%2%1", "ba"}, {"100%", "100%"},
                        {"%3 %0", "%3 %0"},     {"%%1", "%a"},  {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(FillIn(c.text, {"a", "b"}), c.expected) << c.text;
}

// A first program started headless, whose application window the second start reaches
// through the simulated platform; between two requests its message loop runs.
class HandOverTest : public ProgramTest {
 protected:
  // OtherWindow stands in for the first program's window. Each request the second start sends runs
  // that program's timers and messages, and the reply of AnswerRequest is what HandOver receives.
  HandOverTest() {
    Start();
    sim.instances.OtherWindow = [this](const std::string& request) {
      backend.Advance(kStatusPollMs);  // its timers: the progress window slides in
      backend.ProcessMessages();
      return AnswerRequest(main(), request);
    };
  }
  // Pumps until no worker or optimization is left, so a run started by a test ends before the
  // fixture goes.
  ~HandOverTest() override {
    backend.PumpUntil([this] { return !program.run.WorkerAlive && !program.run.OptimizationRunning; });
  }
  // Runs the second start's hand-over on the same simulated instances and clock. std::nullopt
  // means this start goes on as the program itself, as UnreachableFirstProgram shows.
  std::optional<int> Second(const std::vector<std::string>& args) {
    return HandOver(sim.instances, sim.clock, ParseCommandLine(args));
  }
  optimizer::RunControl& run() { return main().GetRunControl(); }
};

TEST_F(HandOverTest, PlainOrUnknownStartShowsTheFirstProgramAutostartShowsNothing) {
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(Second({"/start"}), kExitDone);
  // The request log accumulates across starts: after the next start it reads "ping", "show".
  EXPECT_EQ(sim.instances.requests(), std::vector<std::string>{"ping"});
  EXPECT_FALSE(main().Visible());

  EXPECT_EQ(Second({"something"}), kExitDone);
  EXPECT_EQ(sim.instances.requests(), (std::vector<std::string>{"ping", "show"}));
  EXPECT_TRUE(main().Visible());
  EXPECT_EQ(main().PageZone.PageIndex(), 0);  // "Show program" opens the first page
}

// The second start sends "optimize:1" for veryfast, then keeps asking until the first program's
// run is over; its last request is "status:1".
TEST_F(HandOverTest, OptimizeWaitsForTheFirstProgramsRunAndEndsWithIt) {
  EXPECT_EQ(Second({"/optimize:veryfast"}), kExitDone);
  EXPECT_EQ(run().RunsStarted(), 1u);
  EXPECT_FALSE(run().RunGoing());
  ASSERT_GE(sim.instances.requests().size(), 2u);
  EXPECT_EQ(sim.instances.requests()[0], "optimize:1");
  EXPECT_EQ(sim.instances.requests().back(), "status:1");
}

TEST_F(HandOverTest, OptimizeIsRefusedWhileARunIsGoing) {
  // The first program is already running an optimization, so the second start is refused and no
  // second run is started or queued.
  main().OptimizeRequested(-1);
  ASSERT_TRUE(run().RunGoing());
  EXPECT_EQ(Second({"/optimize"}), kExitRefused);
  EXPECT_EQ(run().RunsStarted(), 1u);
}

TEST_F(HandOverTest, AnAbortedRunEndsWithOne) {
  // The first program answers the optimize request, and its abort button is clicked right after,
  // so the run ends aborted and the second start exits with kExitRefused.
  sim.instances.OtherWindow = [this](const std::string& request) {
    const uint32_t reply = AnswerRequest(main(), request);
    // The user stops the run from its progress window before it could start working.
    if (request.rfind("optimize:", 0) == 0) windows->PWind.FAbort.UserClick();
    return reply;
  };
  EXPECT_EQ(Second({"/optimize:full"}), kExitRefused);
  EXPECT_TRUE(run().LastRunAborted());
}

TEST_F(HandOverTest, UnreachableFirstProgram) {
  // With every send failing and the name held by another process, the second start keeps trying
  // for at least kScriptRunWaitMs before it gives up.
  sim.instances.FailSend(true);
  sim.instances.HoldByOther(kInstanceName);
  const uint64_t start = sim.clock.TickCount();
  EXPECT_EQ(Second({}), kExitDone);  // asked again until the wait is over, then quietly
  EXPECT_GE(sim.clock.TickCount() - start, kScriptRunWaitMs);
  const uint64_t again = sim.clock.TickCount();
  EXPECT_EQ(Second({"/optimize"}), kExitRefused);  // a program still starting is asked again
  EXPECT_GE(sim.clock.TickCount() - again, kScriptRunWaitMs);
  EXPECT_EQ(run().RunsStarted(), 0u);

  // Once the name is free, the second start takes over instead of handing over.
  sim.instances.HoldByOther(kInstanceName, false);  // it ended meanwhile
  EXPECT_EQ(Second({"/optimize"}), std::nullopt) << "this start runs it itself";
}

TEST_F(HandOverTest, MalformedRequestsGetZeroAndStartNothing) {
  // Each malformed request is answered 0: wrong case, a missing, out-of-range or trailing-text
  // level, and status requests while no run has been asked for.
  for (const char* request : {"", "Show", "optimize:", "optimize:5", "optimize:-2", "optimize:1x", "status:0",
                              "status:1", "status:x", "status:-1"})
    EXPECT_EQ(AnswerRequest(main(), request), 0u) << request;
  EXPECT_EQ(run().RunsStarted(), 0u);
}

TEST_F(HandOverTest, ClaimHoldsTheNameOnceAndFaultsRunAsFirst) {
  // The first claim of a name wins and a second one reports it running. FailClaim makes later
  // claims report Failed.
  EXPECT_EQ(sim.instances.Claim(kInstanceName), platform::InstanceClaim::First);
  EXPECT_EQ(sim.instances.Claim(kInstanceName), platform::InstanceClaim::Running);
  sim.instances.FailClaim(true);
  EXPECT_EQ(sim.instances.Claim("other"), platform::InstanceClaim::Failed);
}

TEST_F(ProgramTest, AScriptRunWritesNoSettings) {
  // Lists a key's values as "name=data" pairs so the lists before and after the script run can be
  // compared whole.
  auto settings = [this](const char* key) {
    std::vector<std::string> values;
    for (const std::string& name : sim.registry.ValueNames(platform::RegRoot::CurrentUser, key))
      values.push_back(name + "=" + sim.registry.GetRaw(platform::RegRoot::CurrentUser, key, name)->data);
    return values;
  };
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "settings stored, one changed behind its back" : "no settings yet");
    if (stored) {
      // A plain start saves settings, as the KeyExists check below expects. Changing one value
      // afterwards shows whether the script run would write its own values over it.
      Start();
      sim.registry.SetDword(platform::RegRoot::CurrentUser, kSettingsKey, "Optimization type", 7);
    }
    const std::vector<std::string> before = settings(kSettingsKey), before_schedule = settings(kScheduleKey);
    Start({"/optimize:veryfast"});
    // No progress window: its slide would wait for virtual time that nothing advances here.
    main().CheckBox3.SetChecked(false);
    EXPECT_EQ(RunScriptOptimization(*app, *windows, optimizer::kVeryFast), kExitDone);
    EXPECT_FALSE(main().Visible());
    EXPECT_EQ(main().GetRunControl().RunsStarted(), 1u);
    EXPECT_EQ(sim.registry.KeyExists(platform::RegRoot::CurrentUser, kSettingsKey), stored);
    EXPECT_EQ(settings(kSettingsKey), before);
    EXPECT_EQ(settings(kScheduleKey), before_schedule);
    // Lets the worker end before the next pass starts the program again.
    backend.PumpUntil([this] { return !program.run.WorkerAlive; });
  }
}

// Only a script run leaves out the tray icon and the hotkey, from the start on, and
// shortens its report's close.
TEST_F(ProgramTest, AScriptRunNeverAddsTheTrayIconNorRegistersTheHotkey) {
  struct Case {
    std::vector<std::string> args;
    bool script_run;
  };
  const Case cases[] = {
      {{}, false}, {{"/start"}, false}, {{"/optimize"}, true}, {{"/start", "/OPTIMIZE:full"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("no switch") : c.args.back());
    Start(c.args);
    EXPECT_EQ(main().IsScriptRun(), c.script_run);
    EXPECT_EQ(main().TrayIcon.IconVisible(), !c.script_run);
    // A script run leaves both the hotkey registrations and their atoms empty, yet still shows the
    // hotkey's text.
    EXPECT_EQ(sim.hotkeys.registered().empty(), c.script_run);
    EXPECT_EQ(sim.hotkeys.atom_count() == 0, c.script_run);
    EXPECT_EQ(main().HotkeyText, "Ctrl+Alt+O");
    EXPECT_EQ(app->ShowMainForm(), !c.script_run);
    // The report's close timer is shortened to kScriptReportMs only for a script run; otherwise it
    // is 60000 ms.
    EXPECT_EQ(windows->OWind.Timer1.Interval(), c.script_run ? kScriptReportMs : 60000u);
    // Settings loaded as ever: the icon's option stays ticked and is saved so.
    EXPECT_TRUE(main().option2.Checked());
  }
}

// "/optimize" with no program running: the whole run headless, and what other starts get
// from it meanwhile.
class ScriptRunTest : public ProgramTest {
 protected:
  ScriptRunTest() {
    Start({"/optimize:veryfast"});
    main().CheckBox3.SetChecked(false);  // no progress window: nothing to slide in
  }
  ~ScriptRunTest() override {
    backend.PumpUntil([this] { return !program.run.WorkerAlive && !program.run.OptimizationRunning; });
  }
  optimizer::RunControl& run() { return main().GetRunControl(); }
  // Its application window, with no handler for requests as program start leaves a script
  // run; the process ends with its run at the `requests`th request: its window goes, then
  // the name.
  void EndsAfter(int requests) {
    // asked counts requests inside the mutable lambda. At request number `requests` the run is
    // pumped to its end, sends start failing and the name is released, so the caller's next
    // attempt finds no program. With 0 the count never matches and the script run never ends.
    sim.instances.OtherWindow = [this, requests, asked = 0](const std::string& request) mutable {
      backend.ProcessMessages();
      if (++asked == requests) {
        backend.PumpUntil([this] { return !run().RunGoing(); });
        sim.instances.FailSend(true);
        sim.instances.HoldByOther(kInstanceName, false);
      }
      // The script run's own application object answers, not AnswerRequest.
      return app->HandleRequest(request);
    };
  }
};

TEST_F(ScriptRunTest, ItsReportClosesItselfAfterTenSeconds) {
  // With CheckBox4 ticked, the test expects the report window OWind to be open once the run ends.
  // The script run counts as done only when that window closes.
  main().CheckBox4.SetChecked(true);
  ASSERT_TRUE(StartScriptRun(*windows, -1));
  EXPECT_FALSE(ScriptRunDone(*windows));
  backend.PumpUntil([this] { return !run().RunGoing(); });
  ASSERT_TRUE(windows->OWind.Visible());
  EXPECT_FALSE(ScriptRunDone(*windows));
  // One millisecond short of kScriptReportMs the report is still open; the next millisecond closes
  // it.
  backend.Advance(kScriptReportMs - 1);
  EXPECT_TRUE(windows->OWind.Visible());
  backend.Advance(1);
  EXPECT_FALSE(windows->OWind.Visible());
  EXPECT_TRUE(ScriptRunDone(*windows));
}

TEST_F(ScriptRunTest, ItsCloseButtonEndsItSooner) {
  main().CheckBox4.SetChecked(true);
  ASSERT_TRUE(StartScriptRun(*windows, optimizer::kFast));
  backend.PumpUntil([this] { return !run().RunGoing(); });
  backend.Advance(1000);
  // Clicking the report's button after 1000 ms ends the script run before its timer would.
  windows->OWind.Button1.UserClick();
  EXPECT_TRUE(ScriptRunDone(*windows));
}

TEST_F(ScriptRunTest, OtherStartsMeanwhile) {
  ASSERT_TRUE(StartScriptRun(*windows, -1));
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int ends_after;  // requests; 0: never within the wait
    std::optional<int> expected;
    const char* request;
  };
  const Case cases[] = {
      {"a plain start becomes the program", {}, 3, std::nullopt, "show"},
      {"the autostart too", {"/start"}, 2, std::nullopt, "ping"},
      {"a script run that does not end", {"/whatever"}, 0, kExitDone, "show"},
      {"a second script run is refused", {"/optimize:full"}, 0, kExitRefused, "optimize:4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's request log, failing sends and held names before this case holds
    // the name again.
    sim.instances = {};
    sim.instances.HoldByOther(kInstanceName);
    EndsAfter(c.ends_after);
    const uint64_t start = sim.clock.TickCount();
    EXPECT_EQ(HandOver(sim.instances, sim.clock, ParseCommandLine(c.args)), c.expected);
    const std::vector<std::string>& asked = sim.instances.requests();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front(), c.request);
    // A case whose run ends sent exactly that many requests and now holds the name. One that never
    // ends waits out kScriptRunWaitMs, overshooting by at most one poll, and a refused one is
    // answered at its first request.
    if (c.ends_after > 0) {
      EXPECT_EQ(asked.size(), static_cast<size_t>(c.ends_after));
      EXPECT_EQ(sim.instances.held().count(kInstanceName), 1u);  // the name is this start's now
    } else if (c.expected == kExitDone) {
      EXPECT_GE(sim.clock.TickCount() - start, kScriptRunWaitMs);
      EXPECT_LE(sim.clock.TickCount() - start, kScriptRunWaitMs + kStatusPollMs);
    } else {
      EXPECT_EQ(asked.size(), 1u);
    }
  }
  EXPECT_EQ(run().RunsStarted(), 1u);  // nothing another start asked for ran here
}

}  // namespace
}  // namespace nimbrel::app::test
