// The real platform, built once for the life of the program.
#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/diagnostics.h"
#include "platform/system_platform.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform {
namespace {
std::atomic<uintptr_t> g_help_owner{0};
std::atomic<uintptr_t> g_hotkey_window{0};
}  // namespace

void SetHelpOwnerWindow(uintptr_t window) { g_help_owner = window; }
void SetHotKeyWindow(uintptr_t window) { g_hotkey_window = window; }

namespace win32 {
uintptr_t HelpOwnerWindow() { return g_help_owner; }
uintptr_t HotKeyWindow() { return g_hotkey_window; }
}  // namespace win32

void DebugOutput(std::string_view line) {
  std::wstring text = win32::Widen(line);
  text += L'\n';
  ::OutputDebugStringW(text.c_str());
}

Platform& InstallSystemPlatform() {
  static win32::Win32Memory memory;
  static win32::Win32Cpu cpu;
  static win32::Win32Locale locale;
  static win32::Win32Clock clock;
  static win32::Win32Clipboard clipboard;
  static win32::Win32Registry registry;
  static win32::Win32FileSystem files;
  static win32::Win32Processes processes;
  static win32::Win32Shell shell;
  static win32::Win32HotKeys hotkeys;
  static win32::Win32Resources resources;
  static win32::Win32Instances instances;
  static win32::Win32CodePage code_page;
  static Platform platform{memory,    cpu,   locale,  clock,     clipboard, registry, files,
                           processes, shell, hotkeys, resources, instances, code_page};
  Install(&platform);
  return platform;
}

}  // namespace nimbrel::platform

// An exception that nothing caught ends the program at once, as the C++ library's own handler
// does after it printed the exception's demangled name: a windowed program has no console to
// print to, and the demangler alone is a twentieth of the program's size.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
