// The program's switches, the hand-over between a second start and the first program,
// and their exit codes, on the simulated platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/hand_over.h"
#include "app/settings_store.h"
#include "app_fixture.h"
#include "framework/backend.h"
#include "optimizer/levels.h"
#include "optimizer/progress_window.h"
#include "optimizer/run_control.h"

namespace nimbrel::app::test {
namespace {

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
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.command, c.command) << shown;
    EXPECT_EQ(line.level, c.level) << shown;
  }
}

// A first program started headless, whose application window the second start reaches
// through the simulated platform; between two requests its message loop runs.
class HandOverTest : public ProgramTest {
 protected:
  HandOverTest() {
    Start();
    sim.instances.OtherWindow = [this](const std::string& request) {
      backend.Advance(kStatusPollMs);  // its timers: the progress window slides in
      backend.ProcessMessages();
      return AnswerRequest(main(), request);
    };
  }
  ~HandOverTest() override {
    backend.PumpUntil([] { return !optimizer::WorkerAlive && !optimizer::OptimizationRunning; });
  }
  int Second(const std::vector<std::string>& args) {
    return HandOver(sim.instances, sim.clock, ParseCommandLine(args));
  }
  optimizer::RunControl& run() { return *main().GetRunControl(); }
};

TEST_F(HandOverTest, PlainOrUnknownStartShowsTheFirstProgramAutostartShowsNothing) {
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(Second({"/start"}), kExitDone);
  EXPECT_TRUE(sim.instances.requests().empty());
  EXPECT_FALSE(main().Visible());

  EXPECT_EQ(Second({"something"}), kExitDone);
  EXPECT_EQ(sim.instances.requests(), std::vector<std::string>{"show"});
  EXPECT_TRUE(main().Visible());
  EXPECT_EQ(main().PageZone.PageIndex(), 0);  // "Show program" opens the first page
}

TEST_F(HandOverTest, OptimizeWaitsForTheFirstProgramsRunAndEndsWithIt) {
  EXPECT_EQ(Second({"/optimize:veryfast"}), kExitDone);
  EXPECT_EQ(run().RunsStarted(), 1u);
  EXPECT_FALSE(run().RunGoing());
  ASSERT_GE(sim.instances.requests().size(), 2u);
  EXPECT_EQ(sim.instances.requests()[0], "optimize:1");
  EXPECT_EQ(sim.instances.requests().back(), "status:1");
}

TEST_F(HandOverTest, OptimizeIsRefusedWhileARunIsGoing) {
  main().OptimizeRequested(-1);
  ASSERT_TRUE(run().RunGoing());
  EXPECT_EQ(Second({"/optimize"}), kExitRefused);
  EXPECT_EQ(run().RunsStarted(), 1u);
}

TEST_F(HandOverTest, AnAbortedRunEndsWithOne) {
  sim.instances.OtherWindow = [this](const std::string& request) {
    const uint32_t reply = AnswerRequest(main(), request);
    // The user stops the run from its progress window before it could start working.
    if (request.rfind("optimize:", 0) == 0) windows->PWind.FAbort.Click();
    return reply;
  };
  EXPECT_EQ(Second({"/optimize:full"}), kExitRefused);
  EXPECT_TRUE(run().LastRunAborted());
}

TEST_F(HandOverTest, UnreachableFirstProgram) {
  sim.instances.FailSend(true);
  EXPECT_EQ(Second({}), kExitDone);
  EXPECT_EQ(Second({"/optimize"}), kExitRefused);
  EXPECT_EQ(run().RunsStarted(), 0u);
}

TEST_F(HandOverTest, MalformedRequestsGetZeroAndStartNothing) {
  for (const char* request : {"", "Show", "optimize:", "optimize:5", "optimize:-2", "optimize:1x", "status:0",
                              "status:1", "status:x", "status:-1"})
    EXPECT_EQ(AnswerRequest(main(), request), 0u) << request;
  EXPECT_EQ(run().RunsStarted(), 0u);
}

TEST_F(HandOverTest, ClaimHoldsTheNameOnceAndFaultsRunAsFirst) {
  EXPECT_EQ(sim.instances.Claim(kInstanceName), platform::InstanceClaim::First);
  EXPECT_EQ(sim.instances.Claim(kInstanceName), platform::InstanceClaim::Running);
  sim.instances.FailClaim(true);
  EXPECT_EQ(sim.instances.Claim("other"), platform::InstanceClaim::Failed);
}

TEST_F(HandOverTest, ScriptRunWithoutTrayIconHotkeyOrSettingsWritten) {
  // The settings as program start left them, the stored level changed behind its back.
  sim.registry.SetDword(platform::RegRoot::CurrentUser, kSettingsKey, "Optimization type", 7);
  auto settings = [this] {
    std::vector<std::string> values;
    for (const std::string& name : sim.registry.ValueNames(platform::RegRoot::CurrentUser, kSettingsKey))
      values.push_back(name + "=" +
                       sim.registry.GetRaw(platform::RegRoot::CurrentUser, kSettingsKey, name)->data);
    return values;
  };
  const std::vector<std::string> before = settings();
  // No progress window: its slide would wait for virtual time that nothing advances here.
  main().CheckBox3.SetChecked(false);
  EXPECT_EQ(RunScriptOptimization(*app, *windows, optimizer::kVeryFast), kExitDone);
  EXPECT_FALSE(main().TrayIcon.IconVisible());
  EXPECT_TRUE(sim.hotkeys.registered().empty());
  EXPECT_FALSE(main().Visible());
  EXPECT_EQ(run().RunsStarted(), 1u);
  EXPECT_EQ(settings(), before);
}

}  // namespace
}  // namespace nimbrel::app::test
