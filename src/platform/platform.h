#pragma once
// What the system asks of the operating system. The product installs the Win32
// implementation, the native tests the simulated one.
#include "platform/clipboard.h"
#include "platform/code_page.h"
#include "platform/file_system.h"
#include "platform/instances.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system_info.h"

namespace nimbrel::platform {

struct Platform {
  Memory& memory;
  CpuCounterSource& cpu;
  Locale& locale;
  Clock& clock;
  Clipboard& clipboard;
  Registry& registry;
  FileSystem& files;
  Processes& processes;
  Shell& shell;
  HotKeys& hotkeys;
  Resources& resources;
  Instances& instances;
  CodePage& code_page;
};

// The platform in use; Install must have been called first.
Platform& Current();
void Install(Platform* platform);

}  // namespace nimbrel::platform
