#include "platform/sim/sim_platform.h"

#include <memory>

namespace nimbrel::platform {

SimPlatform::SimPlatform()
    : platform_{memory, cpu,       locale, clock,   clipboard, registry,
                files,  processes, shell,  hotkeys, resources} {
  for (SpecialFolder folder : {SpecialFolder::Startup, SpecialFolder::CommonStartup, SpecialFolder::Windows,
                               SpecialFolder::System, SpecialFolder::AppData}) {
    std::string path;
    if (shell.FolderPath(folder, path)) files.AddFolder(path);
  }
}

SimPlatform& InstallSimPlatform() {
  static std::unique_ptr<SimPlatform> current;
  platform::Install(nullptr);
  current.reset();
  current = std::make_unique<SimPlatform>();
  current->Install();
  return *current;
}

}  // namespace nimbrel::platform
