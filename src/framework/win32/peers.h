#pragma once
// Forms as top-level windows; their controls as child windows of the standard classes
// placed directly on the form (containers are not windows), or painted by the form.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/form.h"
#include "framework/win32/win32_common.h"

namespace nimbrel::fw::win32 {

class ChildPeer;

// A form's window. Its client area shows the form colour and every painted control
// (pictures, shapes, gauges, coloured containers), composed for each paint; see-through
// children copy their background from the same composition, so texts sit on the skin with
// no flicker.
class FormPeer final : public Win32Peer {
 public:
  explicit FormPeer(Form& form);
  ~FormPeer() override;
  HWND Window() const override { return hwnd_; }
  void Sync(Aspect aspect) override;

  void Register(ChildPeer& child);
  void Unregister(ChildPeer& child);
  // A painted control is going away.
  void Forget(const Control& control);
  // A client rectangle whose painted background changed: the form and the children
  // over it repaint.
  void InvalidateBackground(const RECT& rect);
  // The pop-up hint of a child window (empty: none), and the mouse messages it needs.
  void SetHint(HWND child, const std::string& hint);
  void RelayMouse(HWND child, UINT msg, WPARAM wparam, LPARAM lparam);
  // Tab: focus to the next (or previous) control that takes it. False when none does.
  bool MoveFocus(bool backwards);
  // Copies the background under `child` into `dc` (the child's own coordinates).
  void PaintBackground(HDC dc, HWND child);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam);
  ChildPeer* ChildOf(HWND hwnd) const;
  DWORD Style() const;
  DWORD ExStyle() const;
  void SyncBounds();
  void SyncVisible();
  // The main window hidden into the tray takes the windows it owns (the managers) with it,
  // as a minimize does, and brings back those still shown when it returns.
  void HideOwnedWindows();
  void ShowOwnedWindowsAgain();
  void SyncWindowState();
  // The form's picture of `area` (form client coordinates) at (0, 0) of a memory DC: the form's
  // colour and its painted controls, composed when asked rather than kept for the window's
  // life, which would hold a window-sized picture beside the pictures it is made of.
  HDC Compose(const RECT& area);
  // A scratch picture the size of a few labels stays for the next; a larger one goes at once.
  void ReleaseLargeScratch();
  static constexpr int kKeptScratchPixels = 16384;
  void Paint();
  Control* PaintedControlAt(int x, int y);
  void OnMoved();

  Form& form_;
  HWND hwnd_ = nullptr;
  Surface scratch_;
  Control* pressed_ = nullptr;
  std::unordered_map<HWND, ChildPeer*> children_;
  HWND tooltip_ = nullptr;  // created with the first hint, destroyed with the form
  std::vector<HWND> hidden_owned_;
};

// A control shown as a standard child window of its form.
class ChildPeer : public Win32Peer {
 public:
  ChildPeer(Control& control, FormPeer& form);
  ~ChildPeer() override;
  HWND Window() const override { return hwnd_; }
  void Sync(Aspect aspect) override;

  // Notifications the form receives for this child.
  virtual void OnCommand(WORD /*code*/) {}
  virtual LRESULT OnNotify(NMHDR& /*header*/) { return 0; }
  virtual void OnScroll() {}
  virtual bool OnDrawItem(const DRAWITEMSTRUCT& /*item*/) { return false; }
  // Fills its background with what the form paints beneath (WM_CTLCOLORSTATIC).
  virtual bool SeeThrough() const { return false; }
  // Paints nothing at all (a transparent label without text over other controls).
  virtual bool Invisible() const { return false; }
  // The form leaves this child's rectangle to the child.
  virtual bool CoversForm() const { return !Invisible(); }
  // The form's window was destroyed before this peer (with its child windows).
  void FormGone();

 protected:
  // Creates the window at the control's place; false when the system refused.
  bool Create(const wchar_t* window_class, DWORD style, DWORD ex_style = 0);
  virtual LRESULT WindowProc(UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT CallDefault(UINT msg, WPARAM wparam, LPARAM lparam);
  // The window's rectangle in form client coordinates.
  virtual RECT WindowRect() const;
  // Reads the whole state into the window after creation.
  virtual void SyncAll();
  // The text of a part the window shows (TextExtentMessage): 0 its own text; null when none.
  virtual std::optional<std::string> PartText(int part) const;
  void SetText(const std::string& text);

  FormPeer* form_;
  HWND hwnd_ = nullptr;

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  WNDPROC default_proc_ = nullptr;
  bool mouse_inside_ = false;
  ATOM name_atom_ = 0;
};

// A control the form paints (picture, shape, gauge) or a container that is no window
// (notebook, page, panel): changes repaint its rectangle of the form.
class PaintedPeer final : public Win32Peer {
 public:
  PaintedPeer(Control& control, FormPeer& form);
  ~PaintedPeer() override;
  void Sync(Aspect aspect) override;

 private:
  RECT Area() const;
  FormPeer& form_;
  RECT last_;
};

// The peer of any control but a form; null when its form has no window.
std::unique_ptr<ControlPeer> CreateControlPeer(Control& control);
// Pixels of a composed picture: `bits` rows of `stride` pixels, bits[0] at the form's point `origin`.
struct PixelTarget {
  uint32_t* bits;
  int stride;
  POINT origin;
  uint32_t* At(LONG x, LONG y) const { return bits + (y - origin.y) * stride + (x - origin.x); }
};
// Draws a painted control into a composed picture of its form, clipped to `clip`.
void PaintControl(const Control& control, const PixelTarget& target, const RECT& clip);
bool IsPaintedKind(ControlKind kind);

}  // namespace nimbrel::fw::win32
