// The platform contract against the simulated platform: a fresh one for every test.
#include "contract/contract_fixture.h"
#include "platform/sim/sim_platform.h"

namespace nimbrel::contract {

platform::Platform& ContractPlatform() { return platform::InstallSimPlatform().platform(); }

std::string ContractTempFolder() {
  const std::string folder = "C:\\Temp\\NimbrelContract";
  platform::Current().files.CreateDirectories(folder);
  return folder;
}

}  // namespace nimbrel::contract
