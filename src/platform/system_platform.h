#pragma once
// The real platform of nimbrel.exe (defined by the Win32 backend only).
#include <cstdint>

#include "platform/platform.h"

namespace nimbrel::platform {

// Builds the Windows implementation once and installs it with Install().
Platform& InstallSystemPlatform();

// Window handles (HWND) that the framework owns and the platform needs: the owner of
// help windows, and the window that receives WM_HOTKEY. Both default to 0.
void SetHelpOwnerWindow(uintptr_t window);
void SetHotKeyWindow(uintptr_t window);

}  // namespace nimbrel::platform
