// Report list: the window shows the framework's rows in the framework's order.
#include <algorithm>
#include <vector>

#include "framework/image_list.h"
#include "framework/list_view.h"
#include "framework/menu.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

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

}  // namespace

std::unique_ptr<ChildPeer> NewListViewPeer(ListView& list, FormPeer& form) {
  return std::make_unique<ListViewPeer>(list, form);
}

}  // namespace nimbrel::fw::win32
