// A Run value or shortcut target of any bytes: split into program and parameters, and the
// program's name resolved against the simulated file system.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sim/sim_platform.h"
#include "startup/command_line.h"
#include "startup/startup_sources.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Install() {
  nimbrel::platform::SimPlatform& sim = nimbrel::platform::InstallSimPlatform();
  sim.files.AddFile("C:\\Windows\\notepad.exe", "MZ");
  sim.files.AddFile("C:\\Windows\\System32\\ctfmon.exe", "MZ");
  sim.files.AddFile("C:\\Program Files\\Tool\\tool.exe", "MZ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nimbrel::startup;
  static const bool installed = (Install(), true);
  (void)installed;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CommandLineParts parts = SplitCommandLine(text);
  // Nothing is made up: both parts are pieces of the line.
  Check(parts.file.size() + parts.parameters.size() <= text.size());
  Check(text.find(parts.file) != std::string_view::npos);
  Check(text.find(parts.parameters) != std::string_view::npos);
  if (text.empty() || text.front() != '"') Check(text.substr(0, parts.file.size()) == parts.file);

  ResolveFileName(parts.file);
  ResolveFileName(std::string(text));
  return 0;
}
