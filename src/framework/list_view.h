#pragma once
// A report-style list with columns, and the status bar beneath such lists.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/control.h"

namespace nimbrel::fw {

class ImageList;
class PopupMenu;

struct ListColumn {
  std::string caption = {};
  int width = 50;
  Alignment alignment = Alignment::Left;
  // A column the program names itself, as it names its "out" components: not one of the
  // language file's "Columns" (which would leave a column it does not name empty). Such
  // columns come after the file's.
  bool program_named = false;
};

struct ListItem {
  std::string caption = {};
  std::vector<std::string> sub_items = {};  // column 1 onwards
  int image_index = -1;
  std::shared_ptr<void> data = nullptr;  // the row's own record, released with the row
  bool greyed = false;                   // shown in the system's grey text, as a switched-off entry

  // Text of column c: the caption for 0, else the sub-item (empty when missing).
  const std::string& ColumnText(int column) const;
  template <class T>
  T* Data() const {
    return static_cast<T*>(data.get());
  }
};

enum class SortType : uint8_t { None, Text };

// Whole-row, single selection, read-only rows. With SortType::Text every added row and
// every caption change goes to its place by OnCompare (captions compared bytewise
// when no OnCompare is set).
class ListView : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::ListView; }

  const std::vector<ListColumn>& Columns() const { return columns_; }
  void AddColumn(ListColumn column);
  void SetColumnCaption(int index, std::string caption);

  const std::vector<ListItem>& Items() const { return items_; }
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const ListItem& Item(int index) const { return items_.at(static_cast<size_t>(index)); }
  // Returns the row's index.
  int AddItem(ListItem item);
  void SetCaption(int index, std::string caption);  // re-sorted when SortType::Text
  void SetSubItem(int index, int column, std::string text);
  // A row the list does not have is left alone.
  void SetItemGreyed(int index, bool greyed);
  // Deleting the selected row leaves no selection and runs no handler.
  void DeleteItem(int index);
  void Clear();
  // Batches peer updates while a list is filled.
  void BeginUpdate();
  void EndUpdate();

  int Selected() const { return selected_; }
  // Selects a row (-1 none). Runs OnSelectItem for the row losing the selection first,
  // then for the row gaining it, by the program as by the user.
  void SetSelected(int index);
  void UserSelect(int index);        // a click on a row (-1: on empty space)
  void UserColumnClick(int column);  // runs OnColumnClick

  SortType GetSortType() const { return sort_type_; }
  void SetSortType(SortType type);  // Text sorts now
  // Rows go to their place by caption as they are added, in the user's locale order with
  // letter case (the order the manager windows keep): sets OnCompare and sorts as Text.
  void SortByCaptionInLocaleOrder();
  // Sorts the rows (stable); the selected row stays selected.
  void CustomSort(const std::function<int(const ListItem&, const ListItem&)>& compare);

  ImageList* SmallImages() const { return small_images_; }
  void SetSmallImages(ImageList* images);
  PopupMenu* GetPopupMenu() const { return popup_menu_; }
  void SetPopupMenu(PopupMenu* menu) { popup_menu_ = menu; }

  std::function<void(Component& sender, const ListItem& a, const ListItem& b, int& compare)> OnCompare;
  std::function<void(Component& sender, int item, bool selected)> OnSelectItem;
  std::function<void(Component& sender, int column)> OnColumnClick;

  int TextListCount(std::string_view list) const override;  // "Columns"
  void SetTextListItem(std::string_view list, int index, const std::string& text) override;

 private:
  int Compare(const ListItem& a, const ListItem& b);
  int SortedPlace(const ListItem& item);
  void ItemsChanged();
  std::vector<ListColumn> columns_;
  std::vector<ListItem> items_;
  int selected_ = -1;
  int update_depth_ = 0;
  bool pending_items_ = false;
  SortType sort_type_ = SortType::None;
  ImageList* small_images_ = nullptr;
  PopupMenu* popup_menu_ = nullptr;
};

struct StatusPanel {
  std::string text = {};
  int width = 50;  // the last panel takes the rest
};

class StatusBar : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::StatusBar; }
  const std::vector<StatusPanel>& Panels() const { return panels_; }
  void AddPanel(int width);
  const std::string& PanelText(int index) const { return panels_.at(static_cast<size_t>(index)).text; }
  void SetPanelText(int index, std::string text);

 private:
  std::vector<StatusPanel> panels_;
};

}  // namespace nimbrel::fw
