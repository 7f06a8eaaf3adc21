// Push buttons; with a glyph they are drawn here.
#include "framework/buttons.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

// Peer for Button, BitBtn and SpeedButton: a standard BUTTON window. While the button has a glyph
// it is owner-drawn, and OnDrawItem paints the glyph and caption.
class ButtonPeer final : public ChildPeer {
 public:
  ButtonPeer(Button& button, FormPeer& form) : ChildPeer(button, form), button_(button) {
    Create(L"BUTTON", WS_TABSTOP | TypeStyle());
  }
  void OnCommand(WORD code) override {
    if (code == BN_CLICKED) button_.UserClick();
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Picture || aspect == Aspect::Look) {
      // Only the type bits are replaced, so other styles such as WS_TABSTOP survive. Gaining or
      // losing a glyph switches between owner draw and a plain push button.
      LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
      ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | TypeStyle());
      ::InvalidateRect(hwnd_, nullptr, TRUE);
    }
    ChildPeer::Sync(aspect);
  }
  // A flat speed button paints the form's background under itself, so it counts as see-through.
  bool SeeThrough() const override { return Flat(); }
  bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

 private:
  bool Flat() const {
    return button_.Kind() == ControlKind::SpeedButton && static_cast<const SpeedButton&>(button_).Flat();
  }
  DWORD TypeStyle() const { return button_.HasGlyph() ? BS_OWNERDRAW : BS_PUSHBUTTON; }
  Button& button_;
};

bool ButtonPeer::OnDrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  if (Flat()) {
    if (form_ != nullptr) form_->PaintBackground(dc, hwnd_);
    if (pressed) ::DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  } else {
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED : 0));
  }
  const Bitmap& glyph = button_.Glyph();
  const std::string& caption = button_.Caption();
  HGDIOBJ old_font = ::SelectObject(dc, FontFor(button_.GetFont()));
  const std::wstring wide = Widen(caption);
  SIZE text{0, 0};
  if (!wide.empty()) ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &text);
  const int gap = caption.empty() ? 0 : DeviceSize(4);
  const int total = glyph.Width() + gap + text.cx;
  const int shift = pressed ? 1 : 0;
  // Glyph, gap and text are centred as one block. E.g. a 16-pixel glyph, a gap of 4 and 40 pixels
  // of text in a 100-pixel button start at left + 20. While pressed, the block sits one pixel
  // further right and down.
  int x = r.left + (r.right - r.left - total) / 2 + shift;
  const int gy = r.top + (r.bottom - r.top - glyph.Height()) / 2 + shift;
  // The glyph's transparent pixels keep what is already drawn.
  const auto& pixels = glyph.Pixels();
  for (int y = 0; y < glyph.Height(); ++y)
    for (int gx = 0; gx < glyph.Width(); ++gx) {
      if (!glyph.Opaque(gx, y)) continue;
      // Pixels are row-major, with red, green and blue in bits 16-23, 8-15 and 0-7. The top byte
      // is not read.
      const uint32_t p = pixels[static_cast<size_t>(y * glyph.Width() + gx)];
      COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      if (disabled) {
        // A disabled glyph turns light grey: half the average plus 96. Black gives 96 and white
        // gives 255/2 + 96 = 223.
        const int grey = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 / 2 + 96;
        c = RGB(grey, grey, grey);
      }
      ::SetPixelV(dc, x + gx, gy + y, c);
    }
  x += glyph.Width() + gap;
  if (!caption.empty()) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    RECT tr{x, r.top + shift, r.right, r.bottom + shift};
    DrawLine(dc, caption, tr, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  ::SelectObject(dc, old_font);
  // Flat buttons get no focus rectangle; they show only a sunken edge while pressed.
  if ((item.itemState & ODS_FOCUS) != 0 && !Flat()) {
    RECT focus = r;
    ::InflateRect(&focus, -DeviceSize(4), -DeviceSize(4));
    ::DrawFocusRect(dc, &focus);
  }
  return true;
}

}  // namespace

std::unique_ptr<ChildPeer> NewButtonPeer(Button& button, FormPeer& form) {
  return std::make_unique<ButtonPeer>(button, form);
}

}  // namespace nimbrel::fw::win32
