#pragma once
// The whole program started headless on the simulated platform: the five windows as
// program start leaves them, before the message loop.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/start_program.h"
#include "framework/application.h"
#include "framework/headless/headless_backend.h"
#include "platform/sim/sim_platform.h"
#include "state/program_state.h"

namespace nimbrel::app::test {

inline constexpr uint64_t kMiB = 1024 * 1024;
inline constexpr const char* kProgramFolder = "C:\\Program Files\\Nimbrel\\";
inline constexpr const char* kLanguageFolder = "C:\\Program Files\\Nimbrel\\Language\\";

inline platform::MemoryStatus Status(uint32_t load, uint64_t total, uint64_t avail, uint64_t total_pf,
                                     uint64_t avail_pf) {
  return platform::MemoryStatus{load, total, avail, total_pf, avail_pf};
}

class ProgramTest : public ::testing::Test {
 protected:
  void Start(const std::vector<std::string>& args = {}) {
    windows.reset();
    app.reset();  // one application at a time
    app = std::make_unique<fw::Application>();
    windows.emplace(StartProgram(*app, program, args));
  }
  TMainForm& main() { return windows->MainForm; }
  // Shows the main window as the message loop does at its start, a moment after creation
  // (the CPU load needs a span of time since the counters were primed).
  void ShowMain() {
    sim.clock.Advance(100);
    main().Show();
  }
  // One monitor tick a refresh period later.
  void Tick() {
    sim.clock.Advance(600);
    main().UpdateIndicators();
  }
  void AddLanguage(const std::string& file, const std::string& text) {
    sim.files.AddFile(kLanguageFolder + file, text);
  }

  platform::SimPlatform& sim = platform::InstallSimPlatform();
  fw::HeadlessBackend& backend = fw::InstallHeadlessBackend();
  state::ProgramState program;  // fresh for each test; outlives the windows
  std::unique_ptr<fw::Application> app;
  std::optional<ProgramWindows> windows;
};

}  // namespace nimbrel::app::test
