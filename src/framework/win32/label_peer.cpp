// A label: a STATIC that reports clicks; its background is what the form paints.
#include "framework/buttons.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

class LabelPeer final : public ChildPeer {
 public:
  LabelPeer(Label& label, FormPeer& form) : ChildPeer(label, form), label_(label) {
    Create(L"STATIC", SS_NOTIFY | AlignStyle());
  }
  bool SeeThrough() const override { return true; }
  bool Invisible() const override { return label_.Transparent() && label_.Caption().empty(); }
  void OnCommand(WORD code) override {
    // The second click of a double click is no click of its own.
    if (code == STN_CLICKED) label_.UserClick();
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Look) {
      LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(SS_TYPEMASK);
      ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | AlignStyle());
    }
    ChildPeer::Sync(aspect);
    // Text and font change the size of a label sized by its text, and whether it hides
    // the form beneath.
    if (aspect == Aspect::Text || aspect == Aspect::Font || aspect == Aspect::Look) {
      if (AutoSized()) ChildPeer::Sync(Aspect::Bounds);
      if (form_ != nullptr) form_->InvalidateBackground(WindowRect());
    }
  }

 private:
  DWORD AlignStyle() const {
    switch (label_.GetAlignment()) {
      case Alignment::Right:
        return SS_RIGHT;
      case Alignment::Center:
        return SS_CENTER;
      case Alignment::Left:
        break;
    }
    return SS_LEFTNOWORDWRAP;
  }
  bool AutoSized() const { return label_.Width() <= 0 || label_.Height() <= 0; }
  RECT WindowRect() const override {
    RECT r = ChildPeer::WindowRect();
    if (!AutoSized()) return r;
    // A label placed without a size takes the size of its text.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, FontFor(label_.GetFont()));
    RECT text{0, 0, 0, 0};
    const std::string caption = label_.Caption().empty() ? std::string(" ") : label_.Caption();
    DrawLine(dc, caption, text, DT_CALCRECT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    if (label_.Width() <= 0) r.right = r.left + text.right;
    if (label_.Height() <= 0) r.bottom = r.top + text.bottom;
    return r;
  }
  Label& label_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewLabelPeer(Label& label, FormPeer& form) {
  return std::make_unique<LabelPeer>(label, form);
}

}  // namespace nimbrel::fw::win32
