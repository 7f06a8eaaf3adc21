// The common part of every control shown as a standard child window.
#include <algorithm>

#include "framework/win32/peers.h"

namespace nimbrel::fw::win32 {
namespace {

// Maps an HWND back to its peer for SubclassProc. It is removed before the window returns to its
// default procedure.
constexpr wchar_t kPeerProperty[] = L"NimbrelPeer";
// Control ids start above IDOK/IDCANCEL, which the dialog manager sends on Enter/Escape.
int g_next_id = 100;

}  // namespace

ChildPeer::ChildPeer(Control& control, FormPeer& form) : Win32Peer(control), form_(&form) {}

// The peer first leaves the form's registry and frees the name atom. If the window still exists,
// it then drops both properties and restores the original procedure before DestroyWindow, so no
// destroy message reaches this half-destroyed peer.
ChildPeer::~ChildPeer() {
  if (form_ != nullptr) form_->Unregister(*this);
  if (name_atom_ != 0) ::GlobalDeleteAtom(name_atom_);
  // hwnd_ is null after a failed Create or once WM_NCDESTROY has forgotten the window.
  if (hwnd_ == nullptr) return;
  ::RemovePropW(hwnd_, kPeerProperty);
  ::RemovePropW(hwnd_, kNameProperty);
  ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(default_proc_));
  ::DestroyWindow(hwnd_);
}

void ChildPeer::FormGone() {
  // The window goes with its parent; WM_NCDESTROY forgets it.
  form_ = nullptr;
}

// Builds the window from the control's current bounds, visibility, enabled state, caption and
// font. It then subclasses the window, registers it with the form and lets SyncAll push
// kind-specific state. Derived constructors call it, and form_ is still set then. If the window
// cannot be made, it returns false with hwnd_ null and nothing registered.
bool ChildPeer::Create(const wchar_t* window_class, DWORD style, DWORD ex_style) {
  const RECT r = WindowRect();
  style |= WS_CHILD;
  if (ShownInForm(control_)) style |= WS_VISIBLE;
  if (!control_.EffectivelyEnabled()) style |= WS_DISABLED;
  const std::wstring text = control_.HasCaption() ? Widen(control_.Caption()) : std::wstring();
  hwnd_ = ::CreateWindowExW(ex_style, window_class, text.c_str(), style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, form_->Window(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(g_next_id++)), Instance(), nullptr);
  if (hwnd_ == nullptr) return false;
  ::SetPropW(hwnd_, kPeerProperty, this);
  default_proc_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChildPeer::SubclassProc)));
  // Later controls lie above earlier ones, as the framework's creation order says.
  ::SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.GetFont())), FALSE);
  if (!control_.Name().empty()) {
    const Form* form = control_.ParentForm();
    // For example, a control "ok" on form "Main" is named "Main.ok"; without a parent form it is
    // just "ok".
    const std::string name = (form != nullptr ? form->Name() + "." : std::string()) + control_.Name();
    name_atom_ = ::GlobalAddAtomW(Widen(name).c_str());
    if (name_atom_ != 0)
      ::SetPropW(hwnd_, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(name_atom_)));
  }
  form_->Register(*this);
  if (!control_.Hint().empty()) form_->SetHint(hwnd_, control_.Hint());
  SyncAll();
  return true;
}

// There is no kind-specific state to push by default; peers that hold values override this.
void ChildPeer::SyncAll() {}

std::optional<std::string> ChildPeer::PartText(int part) const {
  // Only part 0, the whole window text, exists here. Other parts make the text-extent message
  // answer -1.
  if (part != 0) return std::nullopt;
  return WindowText(hwnd_);
}

RECT ChildPeer::WindowRect() const { return FormRect(control_); }

void ChildPeer::SetText(const std::string& text) {
  Quietly([&] { ::SetWindowTextW(hwnd_, Widen(text).c_str()); });
}

// Does nothing once the window is gone. Bounds and Enabled are passed on to the control's
// descendants as well.
void ChildPeer::Sync(Aspect aspect) {
  if (hwnd_ == nullptr) return;
  switch (aspect) {
    case Aspect::Bounds: {
      const RECT r = WindowRect();
      // See-through windows must repaint from the new background, not move old pixels.
      const UINT copy = SeeThrough() ? SWP_NOCOPYBITS : 0;
      Quietly([&] {
        ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE | copy);
      });
      SyncDescendants(control_, Aspect::Bounds);
      break;
    }
    case Aspect::Visible:
      // SW_SHOWNA shows the window without activating it, so a control that becomes visible does
      // not take activation.
      Quietly([&] { ::ShowWindow(hwnd_, ShownInForm(control_) ? SW_SHOWNA : SW_HIDE); });
      break;
    case Aspect::Enabled:
      ::EnableWindow(hwnd_, control_.EffectivelyEnabled());
      SyncDescendants(control_, Aspect::Enabled);
      break;
    case Aspect::Text:
      if (control_.HasCaption()) SetText(control_.Caption());
      break;
    case Aspect::Font:
      ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control_.GetFont())), TRUE);
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      break;
    case Aspect::Look:
      ::InvalidateRect(hwnd_, nullptr, FALSE);
      break;
    case Aspect::Hint:
      if (form_ != nullptr) form_->SetHint(hwnd_, control_.Hint());
      break;
    default:
      break;
  }
}

LRESULT ChildPeer::CallDefault(UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::CallWindowProcW(default_proc_, hwnd_, msg, wparam, lparam);
}

LRESULT CALLBACK ChildPeer::SubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Without the property no peer is known, so the message gets default handling.
  auto* self = static_cast<ChildPeer*>(::GetPropW(hwnd, kPeerProperty));
  if (self == nullptr) return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  return self->WindowProc(msg, wparam, lparam);
}

LRESULT ChildPeer::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  // The form only sees these mouse messages; they still go on to the normal handling below.
  if (form_ != nullptr && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP ||
                           msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP))
    form_->RelayMouse(hwnd_, msg, wparam, lparam);
  // Checking msg != 0 stops a zero TextExtentMessage from matching WM_NULL. wparam picks the text
  // part. The result packs the width in the low word and the height in the high word, or is -1 for
  // no such part or no device context.
  if (msg == TextExtentMessage() && msg != 0) {
    const std::optional<std::string> text = PartText(static_cast<int>(wparam));
    if (!text) return -1;
    // As the window draws it: one line, '&' marking the next letter.
    HDC dc = ::GetDC(hwnd_);
    if (dc == nullptr) return -1;
    // Text is measured with the font the window itself reports, then the old font is put back.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(hwnd_, WM_GETFONT, 0, 0)));
    RECT r{0, 0, 0, 0};
    const std::wstring wide = Widen(*text);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd_, dc);
    return MAKELRESULT(r.right - r.left, r.bottom - r.top);
  }
  switch (msg) {
    case WM_MOUSEMOVE:
      // TrackMouseEvent asks for one WM_MOUSELEAVE. mouse_inside_ limits MouseEnter to once per
      // entry and is cleared on leave, so the next move re-arms tracking.
      if (!mouse_inside_) {
        mouse_inside_ = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd_, 0};
        ::TrackMouseEvent(&track);
        control_.MouseEnter();
      }
      break;
    case WM_MOUSELEAVE:
      mouse_inside_ = false;
      control_.MouseLeave();
      break;
    case WM_SETCURSOR:
      // The hand is shown only over the client area; borders keep the default cursor.
      if (control_.GetCursor() == Cursor::HandPoint && LOWORD(lparam) == HTCLIENT) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));  // IDC_HAND
        return TRUE;
      }
      break;
    case WM_NCDESTROY: {
      // Destroyed from outside (its form went first): forget the window.
      const WNDPROC proc = default_proc_;
      // hwnd_ is cleared below, so the handle and the original procedure are kept in locals. That
      // procedure must still see WM_NCDESTROY.
      HWND hwnd = hwnd_;
      ::RemovePropW(hwnd, kPeerProperty);
      ::RemovePropW(hwnd, kNameProperty);
      if (form_ != nullptr) form_->Unregister(*this);
      form_ = nullptr;
      // With hwnd_ null, later Syncs do nothing and the destructor skips the window.
      hwnd_ = nullptr;
      return ::CallWindowProcW(proc, hwnd, msg, wparam, lparam);
    }
    default:
      break;
  }
  return CallDefault(msg, wparam, lparam);
}

}  // namespace nimbrel::fw::win32
