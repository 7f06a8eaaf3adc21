// A form as a top-level window whose client area is composed of its painted controls.
#include <windowsx.h>

#include <algorithm>

#include "framework/application.h"
#include "framework/pictures.h"
#include "framework/track_bar.h"
#include "framework/win32/peers.h"

namespace nimbrel::fw::win32 {
namespace {

// Packs a colour as 0x00RRGGBB, the 32-bit value Fill writes into each pixel; r=0x12, g=0x34,
// b=0x56 gives 0x123456.
uint32_t Pack(Color c) { return (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}; }

// When the rectangles do not overlap, the result collapses to zero width or height instead of
// turning inside out, so row and column loops over it run no times. For example {0,0,10,10} and
// {20,5,30,8} give {20,5,20,8}.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Fills only the part of `area` inside `clip`, row by row. At(r.right, y) serves as the row's end
// pointer, and an empty intersection writes nothing.
void Fill(const PixelTarget& target, const RECT& area, const RECT& clip, Color color) {
  const RECT r = Intersect(area, clip);
  const uint32_t value = Pack(color);
  for (LONG y = r.top; y < r.bottom; ++y) std::fill(target.At(r.left, y), target.At(r.right, y), value);
}

// A hidden control skips its whole subtree. Notebooks always fill with their colour, panels only
// when not transparent, and image, shape and gauge kinds go to PaintControl. Any other kind paints
// nothing here, though its children still do.
void PaintTree(const Control& control, const PixelTarget& target, const RECT& clip) {
  if (!control.Visible()) return;
  const RECT area = Intersect(FormRect(control), clip);
  switch (control.Kind()) {
    case ControlKind::Notebook:
      Fill(target, area, clip, control.GetColor());
      break;
    case ControlKind::Panel:
      if (!control.Transparent()) Fill(target, area, clip, control.GetColor());
      break;
    default:
      if (IsPaintedKind(control.Kind())) PaintControl(control, target, clip);
      break;
  }
  // Children get `area`, already cut to this control, as their clip, so no child paints outside
  // its parent.
  if (const auto* container = dynamic_cast<const WinControl*>(&control))
    for (const Control* child : container->Children()) PaintTree(*child, target, area);
}

}  // namespace

// The kinds drawn into the form's own pixels. PaintedControlAt uses the same test to decide what
// the pointer is over.
bool IsPaintedKind(ControlKind kind) {
  return kind == ControlKind::Image || kind == ControlKind::Shape || kind == ControlKind::Gauge;
}

void PaintControl(const Control& control, const PixelTarget& target, const RECT& clip) {
  const RECT area = Intersect(FormRect(control), clip);
  // The control lies wholly outside the clip.
  if (area.left >= area.right || area.top >= area.bottom) return;
  // The control's top-left in form coordinates, used to map form pixels back to picture pixels.
  const POINT o = FormOffset(control);
  switch (control.Kind()) {
    case ControlKind::Image: {
      const Bitmap& picture = static_cast<const Image&>(control).Picture();
      const auto& pixels = picture.Pixels();
      // The picture is not stretched and stops at its own size. For example, a 100-pixel-wide
      // picture at o.x=50 in an area ending at 300 is drawn only up to x=150.
      const LONG right = std::min<LONG>(area.right, o.x + picture.Width());
      const LONG bottom = std::min<LONG>(area.bottom, o.y + picture.Height());
      if (picture.AllOpaque()) {
        // Whole rows at once where nothing is cut out, as in a window-sized background.
        for (LONG y = area.top; y < bottom && area.left < right; ++y) {
          // (y - o.y) is the picture row and (area.left - o.x) the column where the visible part
          // of that row starts.
          const auto* from =
              pixels.data() + static_cast<size_t>((y - o.y) * picture.Width() + (area.left - o.x));
          std::copy(from, from + (right - area.left), target.At(area.left, y));
        }
        break;
      }
      // With cut-out pixels, only opaque ones are copied, so the form's pixels already composed
      // beneath show through the rest.
      for (LONG y = area.top; y < bottom; ++y) {
        const int py = static_cast<int>(y - o.y);
        for (LONG x = area.left; x < right; ++x) {
          const int px = static_cast<int>(x - o.x);
          if (picture.Opaque(px, py))
            *target.At(x, y) = pixels[static_cast<size_t>(py * picture.Width() + px)];
        }
      }
      break;
    }
    // A one-pixel pen-coloured border around a brush-coloured interior: the pen fills the whole
    // rectangle, then the brush fills it inset by one on each side. A shape two pixels or less
    // across has no interior and stays all pen colour.
    case ControlKind::Shape: {
      const auto& shape = static_cast<const Shape&>(control);
      const RECT full = FormRect(control);
      Fill(target, full, clip, shape.PenColor());
      const RECT inner{full.left + 1, full.top + 1, full.right - 1, full.bottom - 1};
      if (inner.right > inner.left && inner.bottom > inner.top) Fill(target, inner, clip, shape.BrushColor());
      break;
    }
    case ControlKind::Gauge: {
      const auto& gauge = static_cast<const Gauge&>(control);
      const RECT full = FormRect(control);
      Fill(target, full, clip, gauge.BackColor());
      const bool horizontal = gauge.GetKind() == GaugeKind::Horizontal;
      // The share of the bar's length on the display, not the design's length scaled.
      const int filled = gauge.FilledLength(horizontal ? full.right - full.left : full.bottom - full.top);
      // A horizontal bar fills from the left edge and a vertical one from the bottom. For a
      // 100-pixel-high gauge with filled=30, the bar covers the bottom 30 rows.
      RECT bar = full;
      if (horizontal) {
        bar.right = full.left + filled;
      } else {
        bar.top = full.bottom - filled;  // grows upwards
      }
      Fill(target, bar, clip, gauge.ForeColor());
      break;
    }
    default:
      break;
  }
}

FormPeer::FormPeer(Form& form) : Win32Peer(form), form_(form) {
  // The window class is registered on the first form made and never again, because a
  // function-local static is initialised only once. The stored result exists just to force that
  // one call.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &FormPeer::WindowProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hIcon = ProgramIcon(::GetSystemMetrics(SM_CXICON));
    wc.hIconSm = ProgramIcon(::GetSystemMetrics(SM_CXSMICON));
    wc.lpszClassName = kFormClass;
    return ::RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  // The form's designed client area, grown by AdjustWindowRectEx to include frame and caption, so
  // the created window's client area matches the design.
  RECT r = ClientRect(form);
  ::AdjustWindowRectEx(&r, Style(), FALSE, ExStyle());
  // Secondary windows share the main window's taskbar button by being owned by it;
  // borderless ones by the hidden application window, so they stay up while the main
  // window is minimized.
  HWND owner = nullptr;
  // The main form, or any form made with no application, has no owner.
  if (HasApp() && App().MainForm() != &form) {
    Form* main = App().MainForm();
    const bool main_has_window = main != nullptr && PeerOf(*main) != nullptr;
    owner = (!form.Borderless() && main_has_window) ? PeerOf(*main)->Window() : AppWindow();
  }
  // Moves and sizes during creation are not the user's.
  Quietly([&] {
    ::CreateWindowExW(ExStyle(), kFormClass, Widen(form.Caption()).c_str(), Style(), form.Left(), form.Top(),
                      r.right - r.left, r.bottom - r.top, owner, nullptr, Instance(), this);
  });
}

// Every child peer is told its form is going. GWLP_USERDATA is then cleared before DestroyWindow,
// so the messages sent during destruction reach DefWindowProcW through WindowProc instead of this
// peer.
FormPeer::~FormPeer() {
  for (auto& [hwnd, child] : children_) child->FormGone();
  if (hwnd_ != nullptr) {
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
}

// Borderless forms are bare popups. The others get a caption and system menu but no sizing frame,
// with minimise and maximise boxes only where the form asks for them.
DWORD FormPeer::Style() const {
  if (form_.Borderless()) return WS_POPUP | WS_CLIPSIBLINGS;
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;
  if (form_.MinimizeBox()) style |= WS_MINIMIZEBOX;
  if (form_.MaximizeBox()) style |= WS_MAXIMIZEBOX;
  return style;
}

DWORD FormPeer::ExStyle() const {
  DWORD ex = WS_EX_CONTROLPARENT;
  if (form_.StayOnTop()) ex |= WS_EX_TOPMOST;
  // Borderless windows (the sliding progress and report windows) get no taskbar button.
  if (form_.Borderless()) ex |= WS_EX_TOOLWINDOW;
  // Forces a taskbar button for the main form.
  if (HasApp() && App().MainForm() == &form_) ex |= WS_EX_APPWINDOW;
  return ex;
}

// Keyed by the child's window handle, since WM_COMMAND, WM_NOTIFY and the other notifications name
// the sending window, and ChildOf looks them up by it. A second registration under the same handle
// replaces the first.
void FormPeer::Register(ChildPeer& child) { children_[child.Window()] = &child; }

// Searches by peer rather than by handle, so the entry is found whatever handle it was stored
// under. This is a linear scan.
void FormPeer::Unregister(ChildPeer& child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->second == &child) {
      children_.erase(it);
      return;
    }
}

// Drops the pressed control when it is forgotten, so a later WM_LBUTTONUP cannot click it.
void FormPeer::Forget(const Control& control) {
  if (pressed_ == &control) pressed_ = nullptr;
}

ChildPeer* FormPeer::ChildOf(HWND hwnd) const {
  auto it = children_.find(hwnd);
  return it != children_.end() ? it->second : nullptr;
}

void FormPeer::Sync(Aspect aspect) {
  // Nothing to sync until the window exists.
  if (hwnd_ == nullptr) return;
  switch (aspect) {
    case Aspect::Bounds:
      SyncBounds();
      break;
    case Aspect::Visible:
      SyncVisible();
      break;
    case Aspect::Enabled:
      ::EnableWindow(hwnd_, form_.Enabled());
      break;
    case Aspect::Text:
      ::SetWindowTextW(hwnd_, Widen(form_.Caption()).c_str());
      break;
    case Aspect::Look: {
      const RECT all = ClientRect(form_);
      // A change of look can alter any pixel of the composed background, so the whole designed
      // client area is repainted.
      InvalidateBackground(all);
      break;
    }
    case Aspect::Window:
      Quietly([&] {
        ::SetWindowPos(hwnd_, form_.StayOnTop() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      });
      SyncWindowState();
      break;
    default:
      break;
  }
}

void FormPeer::SyncBounds() {
  RECT r = ClientRect(form_);
  ::AdjustWindowRectEx(&r, Style(), FALSE, ExStyle());
  // Done quietly so the WM_MOVE and WM_SIZE this causes are not taken for the user's.
  Quietly([&] {
    ::SetWindowPos(hwnd_, nullptr, form_.Left(), form_.Top(), r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  });
}

void FormPeer::SyncVisible() {
  Echo echo(*this);
  // Hiding the form first hides the windows it owns that are showing, and remembers them. A
  // minimised form is shown minimised without activation. Restoring from minimised, or showing a
  // hidden framed form, brings those owned windows back and puts the form in front. A form already
  // visible and not minimised is left alone.
  if (!form_.Visible()) {
    HideOwnedWindows();
    ::ShowWindow(hwnd_, SW_HIDE);
  } else if (form_.GetWindowState() == WindowState::Minimized) {
    ::ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
  } else if (::IsIconic(hwnd_)) {
    ::ShowWindow(hwnd_, SW_RESTORE);
    ShowOwnedWindowsAgain();
    ::SetForegroundWindow(hwnd_);
  } else if (!::IsWindowVisible(hwnd_)) {
    if (form_.Borderless()) {
      // The sliding windows appear without taking the keyboard from the user.
      ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    } else {
      ::ShowWindow(hwnd_, SW_SHOW);
      ShowOwnedWindowsAgain();
      ::SetForegroundWindow(hwnd_);
    }
  }
}

namespace {

// Passed through EnumThreadWindows' LPARAM: the owner sought and the list matches are added to.
struct OwnedSearch {
  HWND owner;
  std::vector<HWND>& found;
};

// Collects the thread's windows owned by `owner` that are visible now. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectShownOwned(HWND window, LPARAM lparam) {
  auto& search = *reinterpret_cast<OwnedSearch*>(lparam);
  if (::GetWindow(window, GW_OWNER) == search.owner && ::IsWindowVisible(window))
    search.found.push_back(window);
  return TRUE;
}

}  // namespace

void FormPeer::HideOwnedWindows() {
  // Only windows shown at this moment are recorded, so ShowOwnedWindowsAgain later brings back
  // just those. Entries are appended, not replaced.
  OwnedSearch search{hwnd_, hidden_owned_};
  ::EnumThreadWindows(::GetCurrentThreadId(), &CollectShownOwned, reinterpret_cast<LPARAM>(&search));
  for (HWND window : hidden_owned_) ::ShowWindow(window, SW_HIDE);
}

void FormPeer::ShowOwnedWindowsAgain() {
  for (HWND window : hidden_owned_) {
    // Only a window of ours that its form still shows (it may have been closed meanwhile).
    if (!::IsWindow(window) ||
        ::GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&FormPeer::WindowProc))
      continue;
    const auto* peer = reinterpret_cast<const FormPeer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (peer != nullptr && peer->form_.Visible()) ::ShowWindow(window, SW_SHOWNA);
  }
  // Emptied either way; windows skipped above stay hidden.
  hidden_owned_.clear();
}

void FormPeer::SyncWindowState() {
  // A hidden form keeps its state until SyncVisible shows it.
  if (!form_.Visible()) return;  // applied when it shows
  Echo echo(*this);
  if (form_.GetWindowState() == WindowState::Minimized) {
    if (!::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_MINIMIZE);
  } else if (::IsIconic(hwnd_)) {
    ::ShowWindow(hwnd_, SW_RESTORE);
  }
}

// Repaints `rect` (form client coordinates) without erasing, together with each see-through child
// overlapping it. Those children copy the form's background beneath them through PaintBackground,
// so they would otherwise keep the old picture.
void FormPeer::InvalidateBackground(const RECT& rect) {
  if (hwnd_ == nullptr) return;
  ::InvalidateRect(hwnd_, &rect, FALSE);
  for (auto& [hwnd, child] : children_) {
    if (!child->SeeThrough()) continue;
    RECT r;
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    RECT both;
    if (::IntersectRect(&both, &r, &rect)) ::InvalidateRect(hwnd, nullptr, FALSE);
  }
}

// Paints the form colour and the painted controls for `area` into the scratch bitmap, with area's
// top-left at the bitmap's (0,0), which is why callers copy from source (0,0). The scratch only
// grows, to the largest width and the largest height asked so far: 300x50 then 100x200 leaves
// 300x200. Returns null for an empty area or when the scratch cannot grow.
HDC FormPeer::Compose(const RECT& area) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return nullptr;
  if ((scratch_.Width() < width || scratch_.Height() < height) &&
      !scratch_.Resize(std::max(width, scratch_.Width()), std::max(height, scratch_.Height())))
    return nullptr;
  const PixelTarget target{scratch_.Bits(), scratch_.Width(), {area.left, area.top}};
  Fill(target, area, area, form_.GetColor());
  for (const Control* child : form_.Children()) PaintTree(*child, target, area);
  return scratch_.Dc();
}

void FormPeer::ReleaseLargeScratch() {
  // Frees the scratch after a paint larger than kKeptScratchPixels; a smaller one is kept for the
  // next paint.
  if (scratch_.Width() * scratch_.Height() > kKeptScratchPixels) scratch_.Release();
}

void FormPeer::PaintBackground(HDC dc, HWND child) {
  RECT r;
  ::GetClientRect(child, &r);
  POINT origin{0, 0};
  ::MapWindowPoints(child, hwnd_, &origin, 1);
  // The child's client rectangle in form coordinates: the piece of background that lies beneath
  // it.
  const RECT area{origin.x, origin.y, origin.x + r.right, origin.y + r.bottom};
  if (HDC composed = Compose(area)) ::BitBlt(dc, 0, 0, r.right, r.bottom, composed, 0, 0, SRCCOPY);
  ReleaseLargeScratch();
}

void FormPeer::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd_, &ps);
  // The form does not clip its children (see-through labels need what lies beneath
  // them), so it leaves out those that paint their own rectangle.
  for (auto& [hwnd, child] : children_) {
    // Hidden children, and those that do not cover the form, are painted under.
    if (!child->CoversForm() || !::IsWindowVisible(hwnd)) continue;
    RECT r;
    ::GetWindowRect(hwnd, &r);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
    ::ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
  }
  const RECT& p = ps.rcPaint;
  // Only the invalid rectangle is composed, then copied back to the same place.
  if (HDC composed = Compose(p))
    ::BitBlt(dc, p.left, p.top, p.right - p.left, p.bottom - p.top, composed, 0, 0, SRCCOPY);
  ::EndPaint(hwnd_, &ps);
  ReleaseLargeScratch();
}

// Descends only into containers that are shown and under the point. Each painted control that is
// hit replaces the one found before it. Returns null when no painted control is hit.
Control* FormPeer::PaintedControlAt(int x, int y) {
  // The last painted control under the point is the one on top.
  Control* found = nullptr;
  std::vector<const WinControl*> stack{&form_};
  while (!stack.empty()) {
    const WinControl* container = stack.back();
    stack.pop_back();
    for (Control* child : container->Children()) {
      if (!ShownInForm(*child)) continue;
      const RECT r = FormRect(*child);
      const POINT pt{x, y};
      if (!::PtInRect(&r, pt)) continue;
      if (IsPaintedKind(child->Kind())) found = child;
      if (const auto* inner = dynamic_cast<const WinControl*>(child)) stack.push_back(inner);
    }
  }
  return found;
}

bool FormPeer::MoveFocus(bool backwards) {
  std::vector<HWND> order;
  // Depth first in creation order.
  std::vector<const Control*> flat;
  auto walk = [&](auto&& self, const WinControl& container) -> void {
    for (const Control* child : container.Children()) {
      flat.push_back(child);
      if (const auto* inner = dynamic_cast<const WinControl*>(child)) self(self, *inner);
    }
  };
  // Collects every control in the tree, then keeps those with a visible, enabled window that has
  // WS_TABSTOP.
  walk(walk, form_);
  for (const Control* control : flat) {
    Win32Peer* peer = PeerOf(*control);
    HWND hwnd = peer != nullptr ? peer->Window() : nullptr;
    if (hwnd == nullptr || !::IsWindowVisible(hwnd) || !::IsWindowEnabled(hwnd)) continue;
    if ((::GetWindowLongW(hwnd, GWL_STYLE) & WS_TABSTOP) != 0) order.push_back(hwnd);
  }
  // No tab stop at all: focus is left where it is.
  if (order.empty()) return false;
  HWND focus = ::GetFocus();
  int index = -1;
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == focus || ::IsChild(order[i], focus)) index = static_cast<int>(i);
  const int count = static_cast<int>(order.size());
  // With no focused stop, forwards starts at the first and backwards at the last. Otherwise it
  // wraps: with 4 stops, index 0 backwards gives (0+3)%4=3, and index 3 forwards gives 0.
  const int next = index < 0 ? (backwards ? count - 1 : 0) : (index + (backwards ? count - 1 : 1)) % count;
  HWND target = order[static_cast<size_t>(next)];
  ::SetFocus(target);
  // An edit entered by Tab has its text selected, as in dialogs.
  wchar_t cls[16] = {};
  ::GetClassNameW(target, cls, 16);
  // The class name is compared case-insensitively and read into at most 16 characters.
  if (::lstrcmpiW(cls, L"Edit") == 0) ::SendMessageW(target, EM_SETSEL, 0, -1);
  return true;
}

void FormPeer::SetHint(HWND child, const std::string& hint) {
  // The tooltip window is made on the first non-empty hint and owned by the form. Clearing a hint
  // before then does nothing.
  if (tooltip_ == nullptr) {
    if (hint.empty()) return;
    tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, Instance(), nullptr);
    if (tooltip_ == nullptr) return;
  }
  TOOLINFOW tool{};
  // The first version's size: understood by every common-controls version.
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = hwnd_;
  // With TTF_IDISHWND, uId is the child's handle. The old tool is always deleted first, so a new
  // hint replaces it and an empty one removes it.
  tool.uId = reinterpret_cast<UINT_PTR>(child);
  ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (hint.empty()) return;
  std::wstring text = Widen(hint);  // the tooltip keeps its own copy
  tool.lpszText = text.data();
  ::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormPeer::RelayMouse(HWND child, UINT msg, WPARAM wparam, LPARAM lparam) {
  // The tooltip needs the child's mouse messages to know when to appear; without one there is
  // nothing to relay.
  if (tooltip_ == nullptr) return;
  MSG relayed{child, msg, wparam, lparam, static_cast<DWORD>(::GetMessageTime()), {}};
  ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void FormPeer::OnMoved() {
  RECT r;
  ::GetWindowRect(hwnd_, &r);
  // Reports the position only when it differs from the form's.
  if (r.left != form_.Left() || r.top != form_.Top()) {
    Quietly([&] { form_.UserMoved(r.left, r.top); });
  }
}

// The procedure of every form window. WM_NCCREATE carries the `this` passed to CreateWindowExW,
// which is stored in GWLP_USERDATA and sets hwnd_ before CreateWindowExW returns. Messages that
// come before it, or after the destructor clears the slot, go to DefWindowProcW.
LRESULT CALLBACK FormPeer::WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  if (msg == WM_NCCREATE) {
    auto* peer = static_cast<FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    peer->hwnd_ = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
  }
  auto* self = reinterpret_cast<FormPeer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->HandleMessage(msg, wparam, lparam);
}

LRESULT FormPeer::HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT copies the whole background
    case WM_PAINT:
      Paint();
      return 0;
    case WM_PRINTCLIENT: {
      // Themed controls ask for the parent's background this way, each for its own rectangle:
      // the DC's clip box, in the form's coordinates. Only that much is composed.
      HDC target = reinterpret_cast<HDC>(wparam);
      RECT client;
      ::GetClientRect(hwnd_, &client);
      const RECT design = ClientRect(form_);
      // The larger of the real client area and the designed one.
      const RECT all{0, 0, std::max(client.right, design.right), std::max(client.bottom, design.bottom)};
      RECT box, area = all;
      const int clip = ::GetClipBox(target, &box);
      // A null clip region has nothing to paint. If the clip box cannot be read, the whole area is
      // composed.
      if (clip == NULLREGION) return 0;
      if (clip != ERROR) area = Intersect(all, box);
      if (HDC composed = Compose(area))
        ::BitBlt(target, area.left, area.top, area.right - area.left, area.bottom - area.top, composed, 0, 0,
                 SRCCOPY);
      ReleaseLargeScratch();
      return 0;
    }
    // For see-through statics, the form's composed background is copied into the control's DC and
    // a null brush is returned, so the control does not fill its own background and its text is
    // drawn transparently over the copy. Controls that report Invisible skip the copy. Any other
    // static gets default handling.
    case WM_CTLCOLORSTATIC: {
      ChildPeer* child = ChildOf(reinterpret_cast<HWND>(lparam));
      if (child == nullptr || !child->SeeThrough()) break;
      HDC dc = reinterpret_cast<HDC>(wparam);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ToColorRef(child->GetControl().GetFont().color));
      if (!child->Invisible()) PaintBackground(dc, child->Window());
      return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
      // Notifications are routed to the sending child's peer; senders that are not registered are
      // ignored.
      if (ChildPeer* child = ChildOf(reinterpret_cast<HWND>(lparam))) child->OnCommand(HIWORD(wparam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (ChildPeer* child = ChildOf(header->hwndFrom)) return child->OnNotify(*header);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A window's own scroll bar sends no control handle, so ChildOf finds no peer and the
      // message is dropped.
      if (ChildPeer* child = ChildOf(reinterpret_cast<HWND>(lparam))) child->OnScroll();
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (ChildPeer* child = ChildOf(item->hwndItem)) return child->OnDrawItem(*item) ? TRUE : FALSE;
      return FALSE;
    }
    case WM_CLOSE:
      // The close box, Alt+F4, the system menu or another program: the form decides.
      form_.UserClose();
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of wparam are system use and are masked off. Minimising is handed to the
      // form instead of being done by default.
      if ((wparam & 0xFFF0) == SC_MINIMIZE) {
        // The tray icon may take the window instead of the taskbar.
        form_.UserMinimize();
        return 0;
      }
      break;
    case WM_SIZE:
      // Changes the framework made itself are ignored.
      if (Syncing()) break;
      // Only minimise and restore done outside the framework are mapped to its state, and only
      // when the two disagree. Restoring the main form goes through the application.
      if (wparam == SIZE_MINIMIZED && form_.GetWindowState() == WindowState::Normal) {
        form_.UserMinimize();
      } else if (wparam == SIZE_RESTORED && form_.GetWindowState() == WindowState::Minimized) {
        if (HasApp() && App().MainForm() == &form_) {
          App().Restore();
        } else {
          form_.SetWindowState(WindowState::Normal);
        }
      }
      break;
    case WM_MOVE:
      // Moves while minimised are ignored, since a minimised window does not report its normal
      // position.
      if (!Syncing() && !::IsIconic(hwnd_)) OnMoved();
      break;
    case WM_SETCURSOR:
      // Only for the form's own client area. Over a painted control that asks for a hand the
      // cursor is a hand; otherwise the class arrow is used.
      if (reinterpret_cast<HWND>(wparam) == hwnd_ && LOWORD(lparam) == HTCLIENT) {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(hwnd_, &pt);
        Control* control = PaintedControlAt(pt.x, pt.y);
        if (control != nullptr && control->GetCursor() == Cursor::HandPoint) {
          ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDOWN:
      pressed_ = PaintedControlAt(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
      // Capturing the mouse lets the release be seen even outside the window.
      if (pressed_ != nullptr) ::SetCapture(hwnd_);
      return 0;
    case WM_LBUTTONUP: {
      Control* pressed = std::exchange(pressed_, nullptr);
      if (::GetCapture() == hwnd_) ::ReleaseCapture();
      // A click counts only when the button is released over the same painted control it was
      // pressed on.
      if (pressed != nullptr && PaintedControlAt(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)) == pressed)
        pressed->UserClick();
      return 0;
    }
    default:
      break;
  }
  return ::DefWindowProcW(hwnd_, msg, wparam, lparam);
}

}  // namespace nimbrel::fw::win32
