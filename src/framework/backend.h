#pragma once
// The seam between the portable controls and a window system. The headless backend
// (tests) has no peers and a virtual clock; the Win32 backend gives each windowed
// control a real child window that mirrors its state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "framework/display_scale.h"

namespace nimbrel::fw {

enum class BoxKind : uint8_t { Information, Warning, Error };

class Application;
class Control;
class PopupMenu;
class Timer;
class TrayIcon;

// What changed on a control, so a peer re-reads just that part of the state.
enum class Aspect : uint8_t {
  Bounds,   // Left/Top/Width/Height (a form: position and client size)
  Visible,  // own Visible flag or the showing of a parent (notebook page switch)
  Enabled,
  Text,  // caption, edit text, hint of a tray icon
  Hint,
  Font,
  Look,     // colours, transparency, cursor, alignment, glyphs, style flags
  Value,    // checked, position, progress, hot key, selected item, page index, edit selection
  Range,    // min/max
  Items,    // combo items, list columns and rows, status panels
  Picture,  // the bitmap of an image changed (it carries a version counter)
  Window,   // form: window state, stay-on-top, border; tray: icon list/index
  Balloon,  // tray icon: a balloon was requested (see TrayIcon::CurrentBalloon)
};

// A control's window in a real window system. Peers read the control's state when told
// it changed, and hand user input back through the control's User*() functions, the
// same ones the tests call. A peer must not echo its own Sync back as user input
// (for example an EDIT's EN_CHANGE caused by WM_SETTEXT).
class ControlPeer {
 public:
  virtual ~ControlPeer() = default;
  virtual void Sync(Aspect aspect) = 0;
  // The window system's handle of this peer's window (an HWND), 0 when it has none; the
  // owner that shell calls made for a form name.
  virtual uintptr_t WindowHandle() const { return 0; }
};

struct Size {
  int width = 0, height = 0;
};

// The window class of the application window, which another start of the program
// finds and hands its request to.
inline constexpr const char* kApplicationWindowClass = "NimbrelApplication";

class Backend {
 public:
  virtual ~Backend() = default;

  // Fires timer.Fire() every period_ms on the UI thread until stopped. Starting a
  // started timer restarts its period from now.
  virtual void StartTimer(Timer& timer, uint32_t period_ms) = 0;
  virtual void StopTimer(Timer& timer) = 0;

  // Runs fn later on the UI thread; callable from any thread.
  virtual void Post(std::function<void()> fn) = 0;
  // From a worker thread: runs fn on the UI thread and returns once it has run.
  // From the UI thread: runs fn at once.
  virtual void Send(std::function<void()> fn) = 0;

  // Handles what is pending (posted closures, window messages) and returns.
  virtual void ProcessMessages() = 0;
  // UI thread: sleeps until something may be pending (a posted or sent closure, a window
  // message) or the timeout passes. May return early; callers check their own condition.
  virtual void WaitForMessages(uint32_t timeout_ms) = 0;
  // The handle a system call names this control's window by (owner of a shell call):
  // its peer's, 0 when it has none.
  virtual uintptr_t WindowHandle(const Control& control);
  // Makes the control's window the foreground window, as far as the system lets it.
  virtual void BringForward(const Control& control) { static_cast<void>(control); }
  // Starts `body` on a new thread held in `out`; false when the system refuses one.
  virtual bool StartThread(std::thread& out, std::function<void()> body);
  // The message loop: returns when app.Terminated() (after Quit()).
  virtual void Run(Application& app) = 0;
  // Wakes the loop after Application::Terminate.
  virtual void Quit() = 0;

  // Peers: null for a control the backend paints through its parent, always null
  // in the headless backend.
  virtual std::unique_ptr<ControlPeer> CreatePeer(Control& control) = 0;
  virtual std::unique_ptr<ControlPeer> CreateTrayPeer(TrayIcon& icon) = 0;
  // Shows the menu at a screen point; returns after the user chose or dismissed
  // (a chosen item runs MenuItem::UserClick).
  virtual void Popup(PopupMenu& menu, int x, int y) = 0;
  // Application title, minimized state or taskbar button changed.
  virtual void ApplicationChanged(Application& app) = 0;

  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // The size on screen of a form whose client area is `client` design pixels: the client
  // at the display's scale plus the frame of a bordered, captioned form.
  virtual Size OuterSize(Size client, bool borderless) = 0;
  // Design pixels to the display's: the system's DPI over 96. Pictures are drawn at it.
  virtual DisplayScale Scale() { return {}; }
  // The keyboard layout's name of a key that has no fixed name; empty when unknown.
  virtual std::string KeyName(uint8_t virtual_key) = 0;
  // A standard message box (OK button, the kind's icon) over the active window; returns when
  // closed.
  virtual void ShowMessageBox(const std::string& title, const std::string& text, BoxKind kind) = 0;
};

// The backend in use. Install one before creating the Application or any form.
Backend& CurrentBackend();
bool HasBackend();
void InstallBackend(std::unique_ptr<Backend> backend);

}  // namespace nimbrel::fw
