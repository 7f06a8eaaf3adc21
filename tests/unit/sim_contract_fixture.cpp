// The platform contract against the simulated platform: a fresh one for every test.
#include "contract/contract_fixture.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::contract {
namespace {
platform::SimPlatform* g_sim = nullptr;  // the one ContractPlatform installed last
}

platform::Platform& ContractPlatform() {
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  g_sim = &sim;
  // The test program's own process and file, as Windows shows them to the Wine suite.
  const std::string exe = sim.files.ExecutablePath();
  sim.processes.SetCurrentProcessId(0x2A4);
  sim.processes.Add(0x2A4, "nimbrel.exe", exe, 6 << 20);
  sim.processes.SetVersionInfo(
      exe,
      {{"CompanyName", "Korvath"}, {"ProductName", "Nimbrel contract tests"}, {"ProductVersion", "1.0"}});
  return sim.platform();
}

std::string ContractTempFolder() {
  const std::string folder = "C:\\Temp\\NimbrelContract";
  platform::Current().files.CreateDirectories(folder);
  return folder;
}

void HoldInstanceNameUnopenable(const std::string& name) { g_sim->instances.HoldByOther(name); }

}  // namespace nimbrel::contract
