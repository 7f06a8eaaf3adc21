/*
 * Builds the simulated platform and keeps the process-wide state it needs. Debug lines go to
 * stderr and into a buffer that SimDebugOutput drains. InstallSimPlatform replaces the single
 * current SimPlatform on each call.
 */
#include "platform/sim/sim_platform.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "platform/diagnostics.h"

namespace nimbrel::platform {

namespace {
std::mutex g_debug_mutex;
std::vector<std::string> g_debug_output;
}  // namespace

void DebugOutput(std::string_view line) {
  // One lock covers both the write and the buffer, so lines from concurrent callers stay whole and
  // each stored line is taken exactly once.
  std::lock_guard lock(g_debug_mutex);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  g_debug_output.emplace_back(line);
}

std::vector<std::string> SimDebugOutput() {
  std::lock_guard lock(g_debug_mutex);
  return std::exchange(g_debug_output, {});
}

SimPlatform::SimPlatform()
    : platform_{memory,    cpu,   locale,  clock,     clipboard, registry, files,
                processes, shell, hotkeys, resources, instances, code_page} {
  // Each of these folders that the shell can name is created in files at construction; a folder it
  // cannot name is skipped.
  for (SpecialFolder folder : {SpecialFolder::Startup, SpecialFolder::CommonStartup, SpecialFolder::Windows,
                               SpecialFolder::System, SpecialFolder::AppData}) {
    std::string path;
    if (shell.FolderPath(folder, path)) files.AddFolder(path);
  }
}

SimPlatform& InstallSimPlatform() {
  static std::unique_ptr<SimPlatform> current;
  // Installing null before the reset stops Current() from pointing at the platform being
  // destroyed.
  platform::Install(nullptr);
  current.reset();
  current = std::make_unique<SimPlatform>();
  current->Install();
  return *current;
}

}  // namespace nimbrel::platform
