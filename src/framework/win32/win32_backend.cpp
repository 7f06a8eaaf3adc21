// The framework backend over the Windows API: a hidden application window carries the
// timers, the hand-over from workers, hot keys and the notification area's messages.
#include "framework/win32_backend.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "framework/application.h"
#include "framework/call_queue.h"
#include "framework/form.h"
#include "framework/hot_key_manager.h"
#include "framework/timer.h"
#include "framework/win32/peers.h"
#include "framework/win32/win32_common.h"
#include "platform/startup_trace.h"
#include "platform/system_platform.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::fw {
namespace win32 {
namespace {

HWND g_app_window = nullptr;

// A closure a worker hands over; an exception it throws goes back to the worker.
struct SendRequest {
  std::function<void()>* fn;
  std::exception_ptr error;
};

class Win32Backend final : public Backend {
 public:
  Win32Backend();
  ~Win32Backend() override;

  void StartTimer(Timer& timer, uint32_t period_ms) override;
  void StopTimer(Timer& timer) override;
  void Post(std::function<void()> fn) override { queue_.Post(std::move(fn)); }
  void Send(std::function<void()> fn) override;
  void ProcessMessages() override;
  void WaitForMessages(uint32_t timeout_ms) override {
    // QS_ALLINPUT includes messages sent by workers, which the next peek delivers.
    if (queue_.WaitForWork(std::chrono::milliseconds(0))) return;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout_ms, QS_ALLINPUT);
  }
  void Run(Application& app) override;
  void Quit() override;
  std::unique_ptr<ControlPeer> CreatePeer(Control& control) override;
  std::unique_ptr<ControlPeer> CreateTrayPeer(TrayIcon& icon) override { return CreateTrayIconPeer(icon); }
  void Popup(PopupMenu& menu, int x, int y) override { TrackPopup(menu, x, y); }
  void ApplicationChanged(Application& app) override;
  void BringForward(const Control& control) override {
    HWND window = reinterpret_cast<HWND>(WindowHandle(control));
    if (window == nullptr) return;
    // Shown, but put away with the main window in the tray: asked for, it comes out alone.
    if (!::IsWindowVisible(window)) ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
  }
  int ScreenWidth() override { return ::GetSystemMetrics(SM_CXSCREEN); }
  int ScreenHeight() override { return ::GetSystemMetrics(SM_CYSCREEN); }
  Size OuterSize(Size client, bool borderless) override;
  DisplayScale Scale() override { return DeviceScale(); }
  std::string KeyName(uint8_t virtual_key) override;
  void ShowMessageBox(const std::string& title, const std::string& text, BoxKind kind) override {
    const UINT icon = kind == BoxKind::Error     ? MB_ICONERROR
                      : kind == BoxKind::Warning ? MB_ICONWARNING
                                                 : MB_ICONINFORMATION;
    ::MessageBoxW(::GetActiveWindow(), Widen(text).c_str(), Widen(title).c_str(), MB_OK | icon);
  }

 private:
  static LRESULT CALLBACK AppProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT HandleAppMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  void Dispatch(MSG& msg);
  bool OnUiThread() const { return ::GetCurrentThreadId() == ui_thread_; }

  DWORD ui_thread_;
  HWND window_ = nullptr;
  CallQueue queue_;
  UINT taskbar_created_;
  std::map<Timer*, UINT_PTR> timer_ids_;
  std::unordered_map<UINT_PTR, Timer*> timers_;
  UINT_PTR next_timer_id_ = 1;
};

Win32Backend::Win32Backend()
    : ui_thread_(::GetCurrentThreadId()), taskbar_created_(::RegisterWindowMessageW(L"TaskbarCreated")) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_UPDOWN_CLASS |
                                            ICC_HOTKEY_CLASS | ICC_PROGRESS_CLASS | ICC_LISTVIEW_CLASSES |
                                            ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&icc);

  WNDCLASSEXW app{};
  app.cbSize = sizeof(app);
  app.lpfnWndProc = &Win32Backend::AppProc;
  app.hInstance = Instance();
  app.lpszClassName = AppClass();
  ::RegisterClassExW(&app);

  // A hidden top-level window rather than a message-only one: the shell broadcasts
  // "TaskbarCreated" to top-level windows only.
  window_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, AppClass(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              Instance(), this);
  g_app_window = window_;
  // Since Vista an elevated program hears a restarted (unelevated) shell only when it lets the
  // message in; without it the tray icon would not come back.
  using MessageFilter = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  // Likewise a second start's hand-over (WM_COPYDATA) reaches an elevated first program only
  // through the filter; nothing else is let in.
  if (auto allow = platform::win32::GetProc<MessageFilter>(::GetModuleHandleW(L"user32.dll"),
                                                           "ChangeWindowMessageFilterEx")) {
    allow(window_, taskbar_created_, 1 /* MSGFLT_ALLOW */, nullptr);
    allow(window_, WM_COPYDATA, 1 /* MSGFLT_ALLOW */, nullptr);
  }
  HWND window = window_;
  queue_.SetWake([window] { ::PostMessageW(window, kMsgDrain, 0, 0); });
  platform::SetHotKeyWindow(reinterpret_cast<uintptr_t>(window_));
  platform::SetHelpOwnerWindow(reinterpret_cast<uintptr_t>(window_));
}

Win32Backend::~Win32Backend() {
  for (const auto& [id, timer] : timers_) ::KillTimer(window_, id);
  // A backend installed in this one's place keeps its own window.
  if (g_app_window == window_) {
    g_app_window = nullptr;
    platform::SetHotKeyWindow(0);
    platform::SetHelpOwnerWindow(0);
  }
  // Workers blocked in SendMessage return once the window is gone; closures still in
  // the queue are released unrun with it.
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ::DestroyWindow(window_);
}

void Win32Backend::StartTimer(Timer& timer, uint32_t period_ms) {
  auto [it, added] = timer_ids_.try_emplace(&timer, next_timer_id_);
  if (added) {
    timers_[next_timer_id_] = &timer;
    ++next_timer_id_;
  }
  // SetTimer on an existing id restarts its period.
  ::SetTimer(window_, it->second, period_ms, nullptr);
}

void Win32Backend::StopTimer(Timer& timer) {
  auto it = timer_ids_.find(&timer);
  if (it == timer_ids_.end()) return;
  ::KillTimer(window_, it->second);
  timers_.erase(it->second);
  timer_ids_.erase(it);
}

void Win32Backend::Send(std::function<void()> fn) {
  if (OnUiThread()) {
    fn();
    return;
  }
  SendRequest request{&fn, nullptr};
  ::SendMessageW(window_, kMsgRun, 0, reinterpret_cast<LPARAM>(&request));
  if (request.error) std::rethrow_exception(request.error);
}

void Win32Backend::Dispatch(MSG& msg) {
  if (msg.hwnd == nullptr && msg.message == WM_HOTKEY) {
    // A hot key registered without a window arrives as a thread message.
    HotKeyManager::Deliver(LOWORD(msg.lParam), HIWORD(msg.lParam), static_cast<int>(msg.wParam));
    return;
  }
  // Tab moves between a form's controls in the framework's order (the z-order is the
  // reverse of it, so the dialog manager's order would run backwards).
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0 &&
      msg.hwnd != nullptr) {
    HWND top = ::GetAncestor(msg.hwnd, GA_ROOT);
    wchar_t cls[32] = {};
    if (top != nullptr && ::GetClassNameW(top, cls, 32) > 0 && ::lstrcmpW(cls, kFormClass) == 0) {
      auto* form = reinterpret_cast<FormPeer*>(::GetWindowLongPtrW(top, GWLP_USERDATA));
      if (form != nullptr && form->MoveFocus(::GetKeyState(VK_SHIFT) < 0)) return;
    }
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
}

void Win32Backend::ProcessMessages() {
  queue_.Drain();
  MSG msg;
  bool quit = false;
  WPARAM quit_code = 0;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quit_code = msg.wParam;
      break;
    }
    Dispatch(msg);
  }
  // The message loop must still see the end.
  if (quit) ::PostQuitMessage(static_cast<int>(quit_code));
}

void Win32Backend::Run(Application& app) {
  // What shows is painted, children included, before anything posted runs.
  for (Form* form : app.Forms()) {
    if (!form->Visible() || form->Peer() == nullptr) continue;
    ::RedrawWindow(reinterpret_cast<HWND>(form->Peer()->WindowHandle()), nullptr, nullptr,
                   RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  platform::StartupMark("first frame painted");
  queue_.Drain();
  MSG msg;
  while (!app.Terminated()) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) break;
    Dispatch(msg);
  }
}

void Win32Backend::Quit() {
  // Only wakes the loop, which ends on Terminated(): a WM_QUIT left behind would end
  // the next modal loop (a message box after Run) instead.
  ::PostMessageW(window_, WM_NULL, 0, 0);
}

std::unique_ptr<ControlPeer> Win32Backend::CreatePeer(Control& control) {
  if (auto* form = dynamic_cast<Form*>(&control)) return std::make_unique<FormPeer>(*form);
  return CreateControlPeer(control);
}

void Win32Backend::ApplicationChanged(Application& app) {
  ::SetWindowTextW(window_, Widen(app.Title()).c_str());
}

Size Win32Backend::OuterSize(Size client, bool borderless) {
  RECT r{0, 0, DeviceSize(client.width), DeviceSize(client.height)};
  if (!borderless)
    ::AdjustWindowRectEx(&r, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}

std::string Win32Backend::KeyName(uint8_t virtual_key) {
  const UINT scan = ::MapVirtualKeyW(virtual_key, 0);
  if (scan == 0) return {};
  wchar_t name[64] = {};
  const int length = ::GetKeyNameTextW(static_cast<LONG>(scan << 16), name, 64);
  return length > 0 ? Narrow(std::wstring_view(name, static_cast<size_t>(length))) : std::string();
}

LRESULT CALLBACK Win32Backend::AppProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Backend*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->HandleAppMessage(hwnd, msg, wparam, lparam);
}

LRESULT Win32Backend::HandleAppMessage(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case kMsgRun: {
      auto* request = reinterpret_cast<SendRequest*>(lparam);
      // The worker that sent it rethrows, so a failing closure ends that thread as if
      // it had failed there; nothing is lost here.
      try {
        (*request->fn)();
      } catch (...) {
        request->error = std::current_exception();
      }
      return 0;
    }
    case kMsgDrain:
      queue_.Drain();
      return 0;
    case kMsgTray:
      HandleTrayMessage(wparam, lparam);
      return 0;
    case WM_TIMER: {
      auto it = timers_.find(wparam);
      if (it != timers_.end()) it->second->Fire();
      return 0;
    }
    case WM_COPYDATA: {
      // Another start of the program hands over its request (platform::Instances).
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      if (data == nullptr || data->dwData != platform::kRequestTag || !HasApp()) return 0;
      const std::string request(static_cast<const char*>(data->lpData), data->cbData);
      return static_cast<LRESULT>(App().HandleRequest(request));
    }
    case WM_HOTKEY:
      HotKeyManager::Deliver(LOWORD(lparam), HIWORD(lparam), static_cast<int>(wparam));
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // nothing to ask the user: what a close keeps is kept at WM_ENDSESSION
    case WM_ENDSESSION:
      // The session really ends (or the Restart Manager closes the program): Windows ends the
      // process soon after this returns, with no close of any window.
      if (wparam != FALSE && HasApp()) {
        App().EndSession();
        if ((static_cast<DWORD>(lparam) & ENDSESSION_CLOSEAPP) != 0) App().Terminate();
      }
      return 0;
    case WM_CLOSE:
      // Someone asked the application itself to close: the main form decides.
      if (HasApp() && App().MainForm() != nullptr) App().MainForm()->UserClose();
      return 0;
    default:
      break;
  }
  if (msg == taskbar_created_ && msg != 0) {
    ReAddTrayIcons();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

}  // namespace

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

const wchar_t* AppClass() {
  static const std::wstring name = Widen(kApplicationWindowClass);
  return name.c_str();
}

std::string WindowText(HWND hwnd) {
  // The length may be more than the text (a conversion's estimate); the copy says.
  std::wstring text(static_cast<size_t>(std::max(::GetWindowTextLengthW(hwnd), 0)) + 1, L'\0');
  const int copied = ::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return Narrow(text);
}

HICON ProgramIcon(int size) {
  auto* icon = static_cast<HICON>(::LoadImageW(Instance(), L"MAINICON", IMAGE_ICON, size, size, LR_SHARED));
  return icon != nullptr ? icon : ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // IDI_APPLICATION
}
HWND AppWindow() { return g_app_window; }

COLORREF ToColorRef(Color c) { return RGB(c.r, c.g, c.b); }

Surface::~Surface() {
  if (dc_ && old_ != nullptr) ::SelectObject(dc_.Get(), old_);
}

GdiObject CreateDib32(int width, int height, bool top_down, uint32_t*& bits) {
  bits = nullptr;
  if (width <= 0 || height <= 0) return {};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = top_down ? -height : height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* raw = nullptr;
  GdiObject bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0));
  if (!bitmap || raw == nullptr) return {};
  bits = static_cast<uint32_t*>(raw);
  return bitmap;
}

bool Surface::Resize(int width, int height) {
  if (width == width_ && height == height_ && bits_ != nullptr) return true;
  if (width <= 0 || height <= 0) return false;
  if (!dc_) dc_.Reset(::CreateCompatibleDC(nullptr));
  if (!dc_) return false;
  uint32_t* bits = nullptr;
  GdiObject bitmap = CreateDib32(width, height, true, bits);  // top-down rows, as Bitmap keeps them
  if (!bitmap) return false;
  if (old_ != nullptr) ::SelectObject(dc_.Get(), old_);
  old_ = ::SelectObject(dc_.Get(), bitmap.Get());
  bitmap_ = std::move(bitmap);
  bits_ = bits;
  width_ = width;
  height_ = height;
  return true;
}

void Surface::Release() {
  if (dc_ && old_ != nullptr) ::SelectObject(dc_.Get(), old_);
  old_ = nullptr;
  bitmap_ = GdiObject();
  bits_ = nullptr;
  width_ = height_ = 0;
}

UINT TextExtentMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"NimbrelTextExtent");
  return message;
}

const DisplayScale& DeviceScale() {
  static const DisplayScale scale = [] {
    HDC screen = ::GetDC(nullptr);
    const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
    if (screen != nullptr) ::ReleaseDC(nullptr, screen);
    return DisplayScale(dpi);
  }();
  return scale;
}

HFONT FontFor(const Font& font) {
  struct Key {
    std::string name;
    int size;
    bool bold, italic, underline;
    bool operator<(const Key& o) const {
      return std::tie(name, size, bold, italic, underline) <
             std::tie(o.name, o.size, o.bold, o.italic, o.underline);
    }
  };
  static std::map<Key, GdiObject> cache;
  Key key{font.name, font.size, font.bold, font.italic, font.underline};
  auto it = cache.find(key);
  if (it != cache.end()) return static_cast<HFONT>(it->second.Get());
  // Points at the same DPI the layout is scaled by, so texts grow with their controls.
  HFONT created = ::CreateFontW(-::MulDiv(font.size, DeviceScale().Dpi(), 72), 0, 0, 0,
                                font.bold ? FW_BOLD : FW_NORMAL, font.italic, font.underline, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, Widen(font.name).c_str());
  if (created == nullptr) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  cache.emplace(std::move(key), GdiObject(created));
  return created;
}

int MaskStride(int width) { return ((width + 15) / 16) * 2; }

void PutWithMask(const Bitmap& bitmap, int left, uint32_t* color, int color_width, std::string& mask) {
  const int w = bitmap.Width(), h = bitmap.Height(), stride = MaskStride(color_width);
  const auto& pixels = bitmap.Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int to = left + x;
      const bool opaque = bitmap.Opaque(x, y);
      // Alpha as well, for systems that honour it in 32-bit pictures.
      color[static_cast<size_t>(y * color_width + to)] =
          opaque ? (pixels[static_cast<size_t>(y * w + x)] | 0xFF000000u) : 0u;
      if (!opaque) mask[static_cast<size_t>(y * stride + to / 8)] |= static_cast<char>(0x80 >> (to % 8));
    }
}

IconHandle IconFromBitmap(const Bitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) return {};
  Surface color;
  if (!color.Resize(w, h)) return {};
  std::string mask(static_cast<size_t>(MaskStride(w) * h), '\0');
  PutWithMask(bitmap, 0, color.Bits(), w, mask);
  GdiObject mask_bitmap(::CreateBitmap(w, h, 1, 1, mask.data()));
  if (!mask_bitmap) return {};
  // The colour bitmap must not stay selected while the icon is made from it.
  HBITMAP color_bitmap = static_cast<HBITMAP>(::GetCurrentObject(color.Dc(), OBJ_BITMAP));
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = static_cast<HBITMAP>(mask_bitmap.Get());
  info.hbmColor = color_bitmap;
  return IconHandle(::CreateIconIndirect(&info));
}

Win32Peer* PeerOf(const Control& control) { return dynamic_cast<Win32Peer*>(control.Peer()); }

POINT FormOffset(const Control& control) {
  const Bounds b = control.FormBounds();
  return POINT{DeviceScale().Edge(b.left), DeviceScale().Edge(b.top)};
}

RECT FormRect(const Control& control) {
  // Edges in form coordinates are scaled, not the control's own width and height: a
  // control's right edge is where its right-hand neighbour's left edge is.
  const Bounds b = control.FormBounds();
  const Edges e = DeviceScale().Area(b.left, b.top, b.width, b.height);
  return RECT{e.left, e.top, e.right, e.bottom};
}

RECT ClientRect(const Form& form) {
  return RECT{0, 0, DeviceSize(form.ClientWidth()), DeviceSize(form.ClientHeight())};
}

bool ShownInForm(const Control& control) {
  for (const Control* c = &control; c != nullptr && c->Kind() != ControlKind::Form; c = c->Parent())
    if (!c->Visible()) return false;
  return true;
}

void SyncDescendants(const Control& container, Aspect aspect) {
  const auto* win = dynamic_cast<const WinControl*>(&container);
  if (win == nullptr) return;
  for (Control* child : win->Children()) {
    if (ControlPeer* peer = child->Peer()) peer->Sync(aspect);
    // A peer of a container passes it on itself; a container without one is skipped.
    if (child->Peer() == nullptr) SyncDescendants(*child, aspect);
  }
}

}  // namespace win32

void InstallWin32Backend() { InstallBackend(std::make_unique<win32::Win32Backend>()); }

uintptr_t NativeWindow(const Control& control) {
  win32::Win32Peer* peer = win32::PeerOf(control);
  return peer != nullptr ? reinterpret_cast<uintptr_t>(peer->Window()) : 0;
}

uintptr_t ApplicationWindow() { return reinterpret_cast<uintptr_t>(win32::AppWindow()); }

}  // namespace nimbrel::fw
