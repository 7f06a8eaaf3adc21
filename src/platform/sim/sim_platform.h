#pragma once
// The simulated platform: one small, deterministic object per interface, with knobs
// for the figures and faults that tests need.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sim/sim_clipboard.h"
#include "platform/sim/sim_code_page.h"
#include "platform/sim/sim_faults.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_instances.h"
#include "platform/sim/sim_processes.h"
#include "platform/sim/sim_registry.h"
#include "platform/sim/sim_shell.h"
#include "platform/sim/sim_system_info.h"

namespace nimbrel::platform {

class SimPlatform {
 public:
  // The special folders of the shell (startup folders, Windows, system) exist in the
  // file system from the start.
  SimPlatform();
  SimPlatform(const SimPlatform&) = delete;
  SimPlatform& operator=(const SimPlatform&) = delete;

  // The platform as the program sees it: every call counted by `faults` on its way to the
  // objects below, which tests use directly to set the machine up.
  Platform& platform() { return layer_.platform(); }
  // Makes this the platform that Current() returns.
  void Install() { platform::Install(&platform()); }
  // 64-bit Windows under the 32-bit program: its version says so and the registry shows the
  // machine's keys in two views.
  void SetWindows64() {
    OsVersion version = processes.Version();
    version.wow64 = true;
    processes.SetVersion(version);
    registry.SetWow64(true);
  }

  SimFaults faults;

  SimClock clock;  // before cpu, which follows it
  SimMemory memory;
  SimCpu cpu{clock};
  SimLocale locale;
  SimClipboard clipboard;
  SimRegistry registry;
  SimFileSystem files;
  SimProcesses processes;
  SimShell shell{files};
  SimHotKeys hotkeys;
  SimResources resources;
  SimInstances instances;
  SimCodePage code_page;

 private:
  Platform platform_;  // the simulated objects themselves, uncounted
  FaultLayer layer_{platform_, faults};
};

// A fresh simulated platform, installed; it lives until the next call (one per test).
SimPlatform& InstallSimPlatform();

// The lines given to DebugOutput since the last call, from any thread; taking them clears them.
std::vector<std::string> SimDebugOutput();

}  // namespace nimbrel::platform
