// One peer per control kind, each over its standard window class.
#include <algorithm>
#include <string_view>
#include <vector>

#include "framework/buttons.h"
#include "framework/edits.h"
#include "framework/image_list.h"
#include "framework/list_view.h"
#include "framework/menu.h"
#include "framework/pictures.h"
#include "framework/shortcut.h"
#include "framework/track_bar.h"
#include "framework/win32/peers.h"

namespace nimbrel::fw::win32 {
namespace {

constexpr Color kDefaultColor = Rgb(240, 240, 240);

// Where the program counts a text's bytes (UTF-8) the window counts UTF-16 units.
int WideIndex(const std::string& text, int byte) {
  const size_t n = std::min(static_cast<size_t>(std::max(byte, 0)), text.size());
  return static_cast<int>(Widen(std::string_view(text).substr(0, n)).size());
}
int ByteIndex(const std::wstring& text, int unit) {
  const size_t n = std::min(static_cast<size_t>(std::max(unit, 0)), text.size());
  return static_cast<int>(Narrow(std::wstring_view(text).substr(0, n)).size());
}

// Draws one line of `text` (or measures it, with DT_CALCRECT).
void DrawLine(HDC dc, const std::string& text, RECT& r, UINT format) {
  const std::wstring wide = Widen(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format);
}

// ---- Label: a STATIC that reports clicks; its background is what the form paints.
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

// ---- Push buttons; with a glyph they are drawn here.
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
      LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
      ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | TypeStyle());
      ::InvalidateRect(hwnd_, nullptr, TRUE);
    }
    ChildPeer::Sync(aspect);
  }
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
  int x = r.left + (r.right - r.left - total) / 2 + shift;
  const int gy = r.top + (r.bottom - r.top - glyph.Height()) / 2 + shift;
  // The glyph's transparent pixels keep what is already drawn.
  const auto& pixels = glyph.Pixels();
  for (int y = 0; y < glyph.Height(); ++y)
    for (int gx = 0; gx < glyph.Width(); ++gx) {
      if (!glyph.Opaque(gx, y)) continue;
      const uint32_t p = pixels[static_cast<size_t>(y * glyph.Width() + gx)];
      COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
      if (disabled) {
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
  if ((item.itemState & ODS_FOCUS) != 0 && !Flat()) {
    RECT focus = r;
    ::InflateRect(&focus, -DeviceSize(4), -DeviceSize(4));
    ::DrawFocusRect(dc, &focus);
  }
  return true;
}

// ---- Check boxes and radio buttons: the framework owns the tick and the grouping.
template <class T>
class CheckPeer final : public ChildPeer {
 public:
  CheckPeer(T& box, FormPeer& form, DWORD type) : ChildPeer(box, form), box_(box) {
    Create(L"BUTTON", WS_TABSTOP | type);
  }
  bool SeeThrough() const override { return true; }
  void OnCommand(WORD code) override {
    if (code != BN_CLICKED || Syncing()) return;
    box_.UserClick();
    SyncAll();  // a refused click leaves the tick where the framework has it
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Value) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly([&] { ::SendMessageW(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0); });
  }

 private:
  T& box_;
};

class GroupBoxPeer final : public ChildPeer {
 public:
  GroupBoxPeer(GroupBox& box, FormPeer& form) : ChildPeer(box, form) {
    // Clipped by the controls inside it, so it never paints over them.
    Create(L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS);
  }
  bool SeeThrough() const override { return true; }
  bool CoversForm() const override { return false; }
};

// ---- Track bar: 32-bit range and position.
class TrackBarPeer final : public ChildPeer {
 public:
  TrackBarPeer(TrackBar& bar, FormPeer& form) : ChildPeer(bar, form), bar_(bar) {
    // No automatic ticks: with a range of millions they would be millions of ticks.
    Create(TRACKBAR_CLASSW, WS_TABSTOP | OrientationStyle());
  }
  bool SeeThrough() const override { return true; }
  void OnScroll() override {
    if (Syncing()) return;
    const int position = static_cast<int>(::SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
    if (position != bar_.Position()) bar_.UserSetPosition(position);
    if (position != bar_.Position()) SyncValue();
  }
  void Sync(Aspect aspect) override {
    switch (aspect) {
      case Aspect::Range:
        SyncAll();
        break;
      case Aspect::Value:
        SyncValue();
        break;
      case Aspect::Look: {
        LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(TBS_VERT);
        ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | OrientationStyle());
        break;
      }
      default:
        break;
    }
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly([&] {
      ::SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, bar_.Min());
      ::SendMessageW(hwnd_, TBM_SETRANGEMAX, FALSE, bar_.Max());
      const int page = std::max(1, static_cast<int>((static_cast<int64_t>(bar_.Max()) - bar_.Min()) / 10));
      ::SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, page);
    });
    SyncValue();
  }

 private:
  DWORD OrientationStyle() const {
    return bar_.GetOrientation() == Orientation::Vertical ? TBS_VERT : TBS_HORZ;
  }
  void SyncValue() {
    Quietly([&] { ::SendMessageW(hwnd_, TBM_SETPOS, TRUE, bar_.Position()); });
  }
  TrackBar& bar_;
};

// ---- Drop-down list.
class ComboPeer final : public ChildPeer {
 public:
  ComboPeer(ComboBox& combo, FormPeer& form) : ChildPeer(combo, form), combo_(combo) {
    Create(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  }
  void OnCommand(WORD code) override {
    if (code != CBN_SELCHANGE || Syncing()) return;
    const int index = static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
    combo_.UserSelect(index);
    if (combo_.ItemIndex() != index) SyncValue();
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Items) SyncAll();
    if (aspect == Aspect::Value) SyncValue();
    ChildPeer::Sync(aspect);
  }

 protected:
  // The height given at creation includes the dropped-down list.
  RECT WindowRect() const override {
    RECT r = ChildPeer::WindowRect();
    r.bottom += DeviceSize(200);
    return r;
  }
  void SyncAll() override {
    Quietly([&] {
      ::SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
      for (const std::string& item : combo_.Items())
        ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    });
    SyncValue();
  }

 private:
  void SyncValue() {
    Quietly([&] { ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0); });
  }
  ComboBox& combo_;
};

// ---- One-line edit: typing goes through the framework's key filter.
class EditPeer final : public ChildPeer {
 public:
  EditPeer(Edit& edit, FormPeer& form) : ChildPeer(edit, form), edit_(edit) {
    Create(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  }
  void OnCommand(WORD code) override {
    // Paste, cut, undo: the window changed its text by itself.
    if (code == EN_CHANGE && !Syncing()) {
      std::string text = WindowText(hwnd_);
      if (text != edit_.Text()) edit_.UserSetText(std::move(text));
    }
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Text || aspect == Aspect::Value) {
      SyncAll();
      return;
    }
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly([&] {
      const std::string& text = edit_.Text();
      if (WindowText(hwnd_) != text) ::SetWindowTextW(hwnd_, Widen(text).c_str());
      ::SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(WideIndex(text, edit_.SelStart())),
                     static_cast<LPARAM>(WideIndex(text, edit_.SelStart() + edit_.SelLength())));
    });
    // Up-down arrows read their position from this text.
    if (WinControl* parent = edit_.Parent())
      for (Control* sibling : parent->Children())
        if (auto* updown = dynamic_cast<UpDown*>(sibling); updown != nullptr && updown->Associate() == &edit_)
          if (ControlPeer* peer = updown->Peer()) peer->Sync(Aspect::Value);
  }
  LRESULT WindowProc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    switch (msg) {
      case WM_CHAR:
        // The framework's key filter takes ASCII; any other character the window types
        // itself and hands over as a change of text, as a paste does.
        if (wparam < 0x80) {
          AdoptSelection();
          if (edit_.UserKeyPress(static_cast<char>(wparam))) return 0;
        }
        break;
      case WM_KEYDOWN: {
        AdoptSelection();
        uint8_t shift = 0;
        if (::GetKeyState(VK_SHIFT) < 0) shift |= kShiftKey;
        if (::GetKeyState(VK_CONTROL) < 0) shift |= kCtrlKey;
        if (::GetKeyState(VK_MENU) < 0) shift |= kAltKey;
        if (edit_.UserKeyDown(static_cast<uint16_t>(wparam), shift)) return 0;
        break;
      }
      case WM_KILLFOCUS: {
        const LRESULT result = ChildPeer::WindowProc(msg, wparam, lparam);
        edit_.UserExit();
        return result;
      }
      default:
        break;
    }
    return ChildPeer::WindowProc(msg, wparam, lparam);
  }

 private:
  // The user may have moved the caret with the mouse or the arrows.
  void AdoptSelection() {
    DWORD start = 0, end = 0;
    ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring text(static_cast<size_t>(std::max(::GetWindowTextLengthW(hwnd_), 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        std::max(::GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size())), 0)));
    const int from = ByteIndex(text, static_cast<int>(start)), to = ByteIndex(text, static_cast<int>(end));
    if (from != edit_.SelStart() || to - from != edit_.SelLength()) edit_.SetSelection(from, to - from);
  }
  Edit& edit_;
};

// ---- Up-down arrows: the framework writes the number into the edit.
class UpDownPeer final : public ChildPeer {
 public:
  UpDownPeer(UpDown& updown, FormPeer& form) : ChildPeer(updown, form), updown_(updown) {
    Create(UPDOWN_CLASSW, UDS_NOTHOUSANDS);
  }
  LRESULT OnNotify(NMHDR& header) override {
    if (header.code != UDN_DELTAPOS) return 0;
    const auto& change = reinterpret_cast<NMUPDOWN&>(header);
    if (change.iDelta > 0) {
      updown_.UserUp();
    } else if (change.iDelta < 0) {
      updown_.UserDown();
    }
    SyncValue();
    return TRUE;  // the control keeps the position the framework wrote
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Range) SyncAll();
    if (aspect == Aspect::Value) SyncValue();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly(
        [&] { ::SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(updown_.Min()), updown_.Max()); });
    SyncValue();
  }

 private:
  void SyncValue() {
    Quietly([&] { ::SendMessageW(hwnd_, UDM_SETPOS32, 0, updown_.Position()); });
  }
  UpDown& updown_;
};

// ---- Hot-key editor: HOTKEYF_* modifiers <-> the shortcut's Shift/Ctrl/Alt bits.
class HotKeyPeer final : public ChildPeer {
 public:
  HotKeyPeer(HotKeyEdit& editor, FormPeer& form) : ChildPeer(editor, form), editor_(editor) {
    Create(HOTKEY_CLASSW, WS_TABSTOP, WS_EX_CLIENTEDGE);
  }
  void OnCommand(WORD code) override {
    if (code != EN_CHANGE || Syncing()) return;
    const WORD value = LOWORD(::SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0));
    const BYTE modifiers = HIBYTE(value);
    uint16_t shortcut = LOBYTE(value);
    if (modifiers & HOTKEYF_SHIFT) shortcut |= kScShift;
    if (modifiers & HOTKEYF_CONTROL) shortcut |= kScCtrl;
    if (modifiers & HOTKEYF_ALT) shortcut |= kScAlt;
    editor_.UserSetHotKey(shortcut);
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Value) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    const uint16_t shortcut = editor_.HotKey();
    BYTE modifiers = 0;
    if (shortcut & kScShift) modifiers |= HOTKEYF_SHIFT;
    if (shortcut & kScCtrl) modifiers |= HOTKEYF_CONTROL;
    if (shortcut & kScAlt) modifiers |= HOTKEYF_ALT;
    Quietly([&] { ::SendMessageW(hwnd_, HKM_SETHOTKEY, MAKEWORD(shortcut & 0xFF, modifiers), 0); });
  }

 private:
  HotKeyEdit& editor_;
};

// Appends images [from, Count()) of `list` to `target`. Pictures of the list's own size go in
// one strip of colour (alpha kept for systems that honour it) and one of mask, in one call:
// making an icon and drawing it in for each picture costs far more than the picture itself.
void AppendImages(HIMAGELIST target, const ImageList& list, int from) {
  // The pictures are drawn at the display's scale, as the image list is made.
  const int w = DeviceSize(list.Width()), h = DeviceSize(list.Height()), n = list.Count() - from;
  if (n <= 0) return;
  bool same_size = w > 0 && h > 0;
  for (int i = from; i < list.Count() && same_size; ++i)
    same_size = list.Image(i).Width() == w && list.Image(i).Height() == h;
  if (!same_size) {
    // Another size is scaled as the system draws an icon.
    for (int i = from; i < list.Count(); ++i) {
      IconHandle icon = IconFromBitmap(list.Image(i));
      ImageList_ReplaceIcon(target, -1, icon.Get());
    }
    return;
  }
  const int strip = w * n;
  uint32_t* bits = nullptr;
  GdiObject color = CreateDib32(strip, h, true, bits);
  if (!color) return;
  std::string mask(static_cast<size_t>(MaskStride(strip) * h), '\0');
  for (int k = 0; k < n; ++k) PutWithMask(list.Image(from + k), k * w, bits, strip, mask);
  GdiObject mask_bitmap(::CreateBitmap(strip, h, 1, 1, mask.data()));
  if (!mask_bitmap) return;
  ImageList_Add(target, static_cast<HBITMAP>(color.Get()), static_cast<HBITMAP>(mask_bitmap.Get()));
}

// ---- Report list: the window shows the framework's rows in the framework's order.
class ListViewPeer final : public ChildPeer {
 public:
  ListViewPeer(ListView& list, FormPeer& form) : ChildPeer(list, form), list_(list) {
    Create(WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
           WS_EX_CLIENTEDGE);
  }
  ~ListViewPeer() override {
    if (hwnd_ != nullptr) ::SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (images_ != nullptr) ImageList_Destroy(images_);
  }
  LRESULT OnNotify(NMHDR& header) override {
    switch (header.code) {
      case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<NMLISTVIEW&>(header);
        if (Syncing() || (change.uChanged & LVIF_STATE) == 0 ||
            ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) == 0)
          return 0;
        const int selected =
            static_cast<int>(::SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (selected != list_.Selected()) list_.UserSelect(selected);
        return 0;
      }
      case LVN_COLUMNCLICK:
        list_.UserColumnClick(reinterpret_cast<NMLISTVIEW&>(header).iSubItem);
        return 0;
      case NM_RCLICK:
        if (PopupMenu* menu = list_.GetPopupMenu()) {
          POINT pt;
          ::GetCursorPos(&pt);
          menu->Popup(pt.x, pt.y);
        }
        return 0;
      case NM_CUSTOMDRAW:
        return CustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
      default:
        return 0;
    }
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Items || aspect == Aspect::Look) SyncAll();
    if (aspect == Aspect::Value) SyncSelection();
    ChildPeer::Sync(aspect);
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    // The menu key or Shift+F10 (no pointer position): the menu opens at the selected row,
    // or at the list's corner, as a right click opens it at the pointer.
    if (msg == WM_CONTEXTMENU && lparam == -1) {
      if (PopupMenu* menu = list_.GetPopupMenu()) {
        POINT pt{4, 4};
        const int row = list_.Selected();
        RECT r{};
        r.left = LVIR_LABEL;
        if (row >= 0 &&
            ::SendMessageW(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)))
          pt = {r.left, r.bottom};
        ::ClientToScreen(hwnd_, &pt);
        menu->Popup(pt.x, pt.y);
      }
      return 0;
    }
    return ChildPeer::WindowProc(msg, wparam, lparam);
  }
  std::optional<std::string> PartText(int part) const override {
    const auto& columns = list_.Columns();
    if (part < 1 || part > static_cast<int>(columns.size())) return ChildPeer::PartText(part);
    return columns[static_cast<size_t>(part - 1)].caption;
  }
  void SyncAll() override {
    // Setting the style redraws the whole list (Wine), which a changed row must not cost.
    if ((::SendMessageW(hwnd_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT) == 0)
      ::SendMessageW(hwnd_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    Quietly([&] {
      SyncImages();
      SyncColumns();
      SyncRows();
    });
    SyncSelection();
  }

 private:
  struct Row {
    std::vector<std::string> texts;
    int image = -1;
    bool greyed = false;
  };
  // Greyed rows take the system's grey text in every column; the window asks row by row only
  // while the list has one. The rows are read as shown, which the list may be ahead of.
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const {
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
      return std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.greyed; })
                 ? CDRF_NOTIFYITEMDRAW
                 : CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT && draw.nmcd.dwItemSpec < rows_.size() &&
        rows_[draw.nmcd.dwItemSpec].greyed)
      draw.clrText = ::GetSysColor(COLOR_GRAYTEXT);
    return CDRF_DODEFAULT;
  }
  void SyncImages() {
    ImageList* list = list_.SmallImages();
    const uint64_t version = list != nullptr ? list->Version() + 1 : 0;
    if (list == source_images_ && version == images_version_) return;
    // Images only appended since the last sync (a list filling row by row): add just those.
    if (list != nullptr && list == source_images_ && images_ != nullptr &&
        list->Generation() == images_generation_ && list->Count() >= images_shown_) {
      AppendImages(images_, *list, images_shown_);
      images_shown_ = list->Count();
      images_version_ = version;
      return;
    }
    source_images_ = list;
    images_version_ = version;
    ::SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (images_ != nullptr) ImageList_Destroy(images_);
    images_ = nullptr;
    images_shown_ = 0;
    if (list == nullptr) return;
    images_generation_ = list->Generation();
    images_ = ImageList_Create(DeviceSize(list->Width()), DeviceSize(list->Height()), ILC_COLOR32 | ILC_MASK,
                               list->Count(), 4);
    AppendImages(images_, *list, 0);
    images_shown_ = list->Count();
    ::SendMessageW(hwnd_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
  }
  void SyncColumns() {
    const auto& columns = list_.Columns();
    const auto same = [](const ListColumn& a, const ListColumn& b) {
      return a.caption == b.caption && a.width == b.width && a.alignment == b.alignment;
    };
    if (std::equal(columns.begin(), columns.end(), shown_column_list_.begin(), shown_column_list_.end(),
                   same))
      return;
    shown_column_list_ = columns;
    // Column edges are scaled, so the columns together span what they span in the design.
    int design_left = 0;
    while (shown_columns_ > static_cast<int>(columns.size())) {
      ::SendMessageW(hwnd_, LVM_DELETECOLUMN, static_cast<WPARAM>(--shown_columns_), 0);
    }
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
      const ListColumn& column = columns[static_cast<size_t>(i)];
      LVCOLUMNW lvc{};
      lvc.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
      lvc.fmt = column.alignment == Alignment::Right    ? LVCFMT_RIGHT
                : column.alignment == Alignment::Center ? LVCFMT_CENTER
                                                        : LVCFMT_LEFT;
      lvc.cx = DeviceScale().Extent(design_left, column.width);
      design_left += column.width;
      std::wstring caption = Widen(column.caption);
      lvc.pszText = caption.data();
      lvc.iSubItem = i;
      if (i < shown_columns_) {
        ::SendMessageW(hwnd_, LVM_SETCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvc));
      } else {
        ::SendMessageW(hwnd_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&lvc));
        ++shown_columns_;
      }
    }
  }
  void SetCell(int row, int column, const std::string& text) {
    std::wstring wide = Widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    ::SendMessageW(hwnd_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
  bool Shows(const Row& row, const ListItem& item, int columns) const {
    if (row.image != item.image_index || row.greyed != item.greyed ||
        static_cast<int>(row.texts.size()) != columns)
      return false;
    for (int c = 0; c < columns; ++c)
      if (row.texts[static_cast<size_t>(c)] != item.ColumnText(c)) return false;
    return true;
  }
  // Inserts row i of the list as row i of the window.
  void InsertRow(int i, int columns) {
    const ListItem& source = list_.Item(i);
    std::wstring caption = Widen(source.caption);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.pszText = caption.data();
    item.iImage = source.image_index;
    ::SendMessageW(hwnd_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    Row row{std::vector<std::string>(static_cast<size_t>(columns)), source.image_index, source.greyed};
    row.texts[0] = source.caption;
    for (int c = 1; c < columns; ++c) {
      row.texts[static_cast<size_t>(c)] = source.ColumnText(c);
      if (!source.ColumnText(c).empty()) SetCell(i, c, source.ColumnText(c));
    }
    rows_.insert(rows_.begin() + i, std::move(row));
  }
  void SyncRows() {
    const int count = list_.ItemCount();
    const int columns = std::max(1, static_cast<int>(list_.Columns().size()));
    const bool many = std::abs(count - static_cast<int>(rows_.size())) > 8;
    if (many) ::SendMessageW(hwnd_, WM_SETREDRAW, FALSE, 0);
    while (static_cast<int>(rows_.size()) > count) {
      ::SendMessageW(hwnd_, LVM_DELETEITEM, rows_.size() - 1, 0);
      rows_.pop_back();
    }
    // One row added at its sorted place (a list filling row by row): insert just that one
    // rather than rewrite every row after it.
    if (count == static_cast<int>(rows_.size()) + 1) {
      int at = 0;
      while (at < static_cast<int>(rows_.size()) &&
             Shows(rows_[static_cast<size_t>(at)], list_.Item(at), columns))
        ++at;
      bool rest_shifted = true;
      for (int i = at; i < static_cast<int>(rows_.size()) && rest_shifted; ++i)
        rest_shifted = Shows(rows_[static_cast<size_t>(i)], list_.Item(i + 1), columns);
      if (rest_shifted) {
        InsertRow(at, columns);
        if (many) ::SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
        return;
      }
    }
    for (int i = 0; i < count; ++i) {
      const ListItem& source = list_.Item(i);
      if (i >= static_cast<int>(rows_.size())) {
        InsertRow(i, columns);
        continue;
      }
      Row& shown = rows_[static_cast<size_t>(i)];
      shown.texts.resize(static_cast<size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        const std::string& text = source.ColumnText(c);
        if (shown.texts[static_cast<size_t>(c)] == text) continue;
        SetCell(i, c, text);
        shown.texts[static_cast<size_t>(c)] = text;
      }
      if (shown.image != source.image_index) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        item.iImage = source.image_index;
        ::SendMessageW(hwnd_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        shown.image = source.image_index;
      }
      if (shown.greyed != source.greyed) {
        // Only the colour changed, which the window does not know of: draw the row again.
        shown.greyed = source.greyed;
        ::SendMessageW(hwnd_, LVM_REDRAWITEMS, static_cast<WPARAM>(i), static_cast<LPARAM>(i));
      }
    }
    if (many) {
      ::SendMessageW(hwnd_, WM_SETREDRAW, TRUE, 0);
      ::InvalidateRect(hwnd_, nullptr, TRUE);
    }
  }
  void SyncSelection() {
    Quietly([&] {
      const int shown =
          static_cast<int>(::SendMessageW(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
      const int wanted = list_.Selected();
      if (shown == wanted) return;
      LVITEMW state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      if (shown >= 0) {
        state.state = 0;
        ::SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&state));
      }
      if (wanted >= 0) {
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(wanted),
                       reinterpret_cast<LPARAM>(&state));
        ::SendMessageW(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(wanted), FALSE);
      }
    });
  }
  ListView& list_;
  int shown_columns_ = 0;
  std::vector<Row> rows_;
  HIMAGELIST images_ = nullptr;
  ImageList* source_images_ = nullptr;
  uint64_t images_version_ = 0;
  uint64_t images_generation_ = 0;
  int images_shown_ = 0;
  std::vector<ListColumn> shown_column_list_;
};

// ---- Status bar with panels at the framework's widths (the last takes the rest).
class StatusBarPeer final : public ChildPeer {
 public:
  StatusBarPeer(StatusBar& bar, FormPeer& form) : ChildPeer(bar, form), bar_(bar) {
    Create(STATUSCLASSNAMEW, CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER);
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Items) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    const auto& panels = bar_.Panels();
    std::vector<int> edges;
    int right = 0;
    for (size_t i = 0; i < panels.size(); ++i) {
      right += panels[i].width;
      edges.push_back(i + 1 == panels.size() ? -1 : DeviceScale().Edge(right));
    }
    if (edges.empty()) edges.push_back(-1);
    ::SendMessageW(hwnd_, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (size_t i = 0; i < panels.size(); ++i)
      ::SendMessageW(hwnd_, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(Widen(panels[i].text).c_str()));
  }

 private:
  StatusBar& bar_;
};

class ProgressPeer final : public ChildPeer {
 public:
  ProgressPeer(ProgressBar& bar, FormPeer& form) : ChildPeer(bar, form), bar_(bar) {
    Create(PROGRESS_CLASSW, 0);
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Range || aspect == Aspect::Value) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    ::SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(bar_.Min()), bar_.Max());
    ::SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
  }

 private:
  ProgressBar& bar_;
};

}  // namespace

std::unique_ptr<ControlPeer> CreateControlPeer(Control& control) {
  Form* form = control.ParentForm();
  auto* form_peer = form != nullptr ? dynamic_cast<FormPeer*>(form->Peer()) : nullptr;
  if (form_peer == nullptr || form_peer->Window() == nullptr) return nullptr;
  FormPeer& f = *form_peer;
  switch (control.Kind()) {
    case ControlKind::Label:
      return std::make_unique<LabelPeer>(static_cast<Label&>(control), f);
    case ControlKind::Button:
    case ControlKind::BitBtn:
    case ControlKind::SpeedButton:
      return std::make_unique<ButtonPeer>(static_cast<Button&>(control), f);
    case ControlKind::CheckBox:
      return std::make_unique<CheckPeer<CheckBox>>(static_cast<CheckBox&>(control), f, BS_CHECKBOX);
    case ControlKind::RadioButton:
      return std::make_unique<CheckPeer<RadioButton>>(static_cast<RadioButton&>(control), f, BS_RADIOBUTTON);
    case ControlKind::GroupBox:
      return std::make_unique<GroupBoxPeer>(static_cast<GroupBox&>(control), f);
    case ControlKind::TrackBar:
      return std::make_unique<TrackBarPeer>(static_cast<TrackBar&>(control), f);
    case ControlKind::ComboBox:
      return std::make_unique<ComboPeer>(static_cast<ComboBox&>(control), f);
    case ControlKind::Edit:
      return std::make_unique<EditPeer>(static_cast<Edit&>(control), f);
    case ControlKind::UpDown:
      return std::make_unique<UpDownPeer>(static_cast<UpDown&>(control), f);
    case ControlKind::HotKeyEdit:
      return std::make_unique<HotKeyPeer>(static_cast<HotKeyEdit&>(control), f);
    case ControlKind::ListView:
      return std::make_unique<ListViewPeer>(static_cast<ListView&>(control), f);
    case ControlKind::StatusBar:
      return std::make_unique<StatusBarPeer>(static_cast<StatusBar&>(control), f);
    case ControlKind::ProgressBar:
      return std::make_unique<ProgressPeer>(static_cast<ProgressBar&>(control), f);
    case ControlKind::Image:
    case ControlKind::Shape:
    case ControlKind::Gauge:
    case ControlKind::Notebook:
    case ControlKind::NotebookPage:
    case ControlKind::Panel:
      return std::make_unique<PaintedPeer>(control, f);
    case ControlKind::Form:
      break;
  }
  return nullptr;
}

}  // namespace nimbrel::fw::win32
