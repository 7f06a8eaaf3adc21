#pragma once
// What the Win32 peers share: the Windows headers, owners of GDI and USER handles, the
// private messages of the application window, and the fonts.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "framework/backend.h"
#include "framework/bitmap.h"
#include "framework/control.h"
#include "framework/display_scale.h"
#include "framework/form.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

namespace nimbrel::fw {
class PopupMenu;
class TrayIcon;
}  // namespace nimbrel::fw

namespace nimbrel::fw::win32 {

// Private messages of the hidden application window.
constexpr UINT kMsgRun = WM_APP + 1;    // sent by a worker; lParam: the SendRequest to run
constexpr UINT kMsgDrain = WM_APP + 2;  // posted closures are waiting in the call queue
constexpr UINT kMsgTray = WM_APP + 4;   // notification-area callback; wParam: the icon's id

// Windows are Unicode windows: classes, texts and messages the wide ones; the program's
// texts cross as UTF-8 through Widen and Narrow.
using platform::win32::Narrow;
using platform::win32::Widen;

constexpr wchar_t kFormClass[] = L"NimbrelForm";
// The application window's class: kApplicationWindowClass, which a second start looks for.
const wchar_t* AppClass();
// Window property holding the global atom of "Form.Component", so a driver outside the
// process finds a control by its name whatever the language.
constexpr wchar_t kNameProperty[] = L"NimbrelName";
// A window's text, read in full.
std::string WindowText(HWND hwnd);

HINSTANCE Instance();
// The program's icon at `size` pixels (the resource "MAINICON"), shared: never destroyed.
// The system's application icon when the executable has none.
HICON ProgramIcon(int size);
HWND AppWindow();
COLORREF ToColorRef(Color c);

using platform::win32::Handle;
using GdiObject = Handle<HGDIOBJ, &::DeleteObject>;
using MemoryDc = Handle<HDC, &::DeleteDC>;
using IconHandle = Handle<HICON, &::DestroyIcon>;
using MenuHandle = Handle<HMENU, &::DestroyMenu>;

// A 32-bit DIB section of 0x00RRGGBB pixels (the top byte alpha where the user honours it),
// its rows top first when `top_down`, else bottom first; `bits` points at them. Null when GDI
// refused or the size is empty.
GdiObject CreateDib32(int width, int height, bool top_down, uint32_t*& bits);

// A 32-bit top-down DIB section selected into its own memory DC; pixels are 0x00RRGGBB
// like Bitmap::Pixels(), so pictures are copied in without conversion.
class Surface {
 public:
  Surface() = default;
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  // Keeps the content when the size does not change. False when GDI refused.
  bool Resize(int width, int height);
  void Release();  // no picture (width and height 0) until the next Resize
  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t* Bits() { return bits_; }
  HDC Dc() const { return dc_.Get(); }

 private:
  MemoryDc dc_;
  GdiObject bitmap_;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

// The display's scale: the system DPI, read once (the program declares system DPI
// awareness, so it does not change while the program runs). Every design position and
// size becomes display pixels here, through FormOffset/FormRect, ClientRect and
// DeviceSize; fonts are made for the same DPI.
const DisplayScale& DeviceScale();
// A design length measured from its own origin (an icon, a column, a drop-down height).
inline int DeviceSize(int design) { return DeviceScale().Size(design); }

// A registered message a test driver sends to a control's window from outside: the extent
// of the control's text (part 0) or of its list column k - 1's caption (part k), measured
// in this process with the window's own font, as MAKELRESULT(width, height); -1 when it
// has no such part. Fonts are this process's handles, so only it can measure with them.
UINT TextExtentMessage();

// The font of a control's Font (colour aside) at the display's DPI; kept for the program's life.
HFONT FontFor(const Font& font);

// An icon of the picture: its opaque mask cut out. Null when the picture is empty.
IconHandle IconFromBitmap(const Bitmap& bitmap);
// Bytes in a row of a monochrome mask `width` pixels wide (rows are word-aligned).
int MaskStride(int width);
// Puts `bitmap` at column `left` of 32-bit colour rows `color_width` pixels wide and of their
// AND mask: an opaque pixel keeps its colour at full alpha, a transparent one is 0 in colour
// and set in the mask (the background shows through).
void PutWithMask(const Bitmap& bitmap, int left, uint32_t* color, int color_width, std::string& mask);

// Pop-up menus and the notification area.
void TrackPopup(PopupMenu& menu, int x, int y);
std::unique_ptr<ControlPeer> CreateTrayIconPeer(TrayIcon& icon);
void HandleTrayMessage(WPARAM id, LPARAM event);
void ReAddTrayIcons();

// Peer of a windowed control or form: what the form and the tests need of any peer.
class Win32Peer : public ControlPeer {
 public:
  explicit Win32Peer(Control& control) : control_(control) {}
  Control& GetControl() const { return control_; }
  virtual HWND Window() const { return nullptr; }
  uintptr_t WindowHandle() const override { return reinterpret_cast<uintptr_t>(Window()); }

 protected:
  // While one lives, the window's notifications are this peer's own echo, not the user's.
  class Echo {
   public:
    explicit Echo(Win32Peer& peer) : peer_(peer) { ++peer_.syncing_; }
    ~Echo() { --peer_.syncing_; }
    Echo(const Echo&) = delete;
    Echo& operator=(const Echo&) = delete;

   private:
    Win32Peer& peer_;
  };
  // Runs fn as this peer's own echo.
  template <class F>
  void Quietly(F&& fn) {
    Echo echo(*this);
    fn();
  }
  bool Syncing() const { return syncing_ > 0; }

  Control& control_;

 private:
  int syncing_ = 0;
};

Win32Peer* PeerOf(const Control& control);
// Top left of a control in its form's client area, in display pixels.
POINT FormOffset(const Control& control);
// A control's rectangle in its form's client area, in display pixels: its design edges
// scaled, so controls that meet in the design meet here.
RECT FormRect(const Control& control);
// A form's client area in display pixels.
RECT ClientRect(const Form& form);
// Visible flags from the control up to its form (the form's own visibility aside).
bool ShownInForm(const Control& control);
// Syncs `aspect` on the peers of all controls inside `container` (they follow their
// container's position and enabled state).
void SyncDescendants(const Control& container, Aspect aspect);

}  // namespace nimbrel::fw::win32
