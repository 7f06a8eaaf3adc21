#pragma once
// The framework over the real Windows API (defined only in the Win32 build).
#include <cstdint>

namespace nimbrel::fw {

class Control;
class Form;

// Creates the hidden application window, registers the window classes and installs
// the backend. Call once on the user-interface thread, before the Application.
void InstallWin32Backend();

// The window (HWND) that shows a control, or 0 for a control painted by its form or
// without a peer yet. For tests and for handing an owner window to the system.
uintptr_t NativeWindow(const Control& control);
// The hidden application window: timers, hot keys and notification-area messages.
uintptr_t ApplicationWindow();

}  // namespace nimbrel::fw
