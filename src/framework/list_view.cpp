/*
 * Keeps the columns, rows and single selection of a report-style list and tells its peer about
 * changes through Changed. Row and column edits go through ItemsChanged, which BeginUpdate and
 * EndUpdate can hold back into one Items notice; selection changes announce Value at once. With
 * SortType::Text, rows are placed by Compare (OnCompare, else bytewise caption order) when added
 * or recaptioned, and the selected index is shifted so it keeps following its row.
 */
#include "framework/list_view.h"

#include <algorithm>
#include <numeric>

#include "platform/platform.h"

namespace nimbrel::fw {

const std::string& ListItem::ColumnText(int column) const {
  static const std::string empty;
  if (column == 0) return caption;
  const auto sub = static_cast<size_t>(column - 1);
  // A negative column fails column > 0 before the wrapped size_t matters, so it and any column
  // past sub_items return the shared empty string.
  return column > 0 && sub < sub_items.size() ? sub_items[sub] : empty;
}

void ListView::AddColumn(ListColumn column) {
  columns_.push_back(std::move(column));
  ItemsChanged();
}

void ListView::SetColumnCaption(int index, std::string caption) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return;
  columns_[static_cast<size_t>(index)].caption = std::move(caption);
  ItemsChanged();
}

int ListView::Compare(const ListItem& a, const ListItem& b) {
  int result = 0;
  if (OnCompare) {
    // OnCompare writes its verdict into result; a handler that leaves it untouched makes the two
    // rows compare equal.
    OnCompare(*this, a, b, result);
  } else {
    result = a.caption.compare(b.caption);
  }
  return result;
}

// After the last row that does not sort behind `item`, so equal rows keep their order.
int ListView::SortedPlace(const ListItem& item) {
  int place = 0;
  while (place < ItemCount() && Compare(item, items_[static_cast<size_t>(place)]) >= 0) ++place;
  return place;
}

int ListView::AddItem(ListItem item) {
  int place = ItemCount();
  if (sort_type_ == SortType::Text) place = SortedPlace(item);
  items_.insert(items_.begin() + place, std::move(item));
  // Rows at or after place move down by one, so the selection index follows its row; -1 stays -1
  // since place is never negative.
  if (selected_ >= place) ++selected_;
  ItemsChanged();
  return place;
}

void ListView::SetCaption(int index, std::string caption) {
  if (index < 0 || index >= ItemCount()) return;
  items_[static_cast<size_t>(index)].caption = std::move(caption);
  if (sort_type_ == SortType::Text) {
    // Taking the row out first lets SortedPlace compare it only with the other rows.
    ListItem moved = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    const int place = SortedPlace(moved);
    items_.insert(items_.begin() + place, std::move(moved));
    // Selection 5, row 2 moved to place 6: 5 > 2 gives 4, 4 < 6 leaves it, the same row. Selection
    // 1, row 4 moved to place 0: 1 < 4 unchanged, 1 >= 0 gives 2.
    if (selected_ == index) {
      selected_ = place;
    } else if (selected_ >= 0) {
      if (selected_ > index) --selected_;
      if (selected_ >= place) ++selected_;
    }
  }
  ItemsChanged();
}

void ListView::SetSubItem(int index, int column, std::string text) {
  if (index < 0 || index >= ItemCount() || column < 1) return;
  auto& subs = items_[static_cast<size_t>(index)].sub_items;
  // Missing sub-items up to column are filled with empty strings: column 3 on a row with one
  // sub-item grows it to three.
  if (subs.size() < static_cast<size_t>(column)) subs.resize(static_cast<size_t>(column));
  subs[static_cast<size_t>(column - 1)] = std::move(text);
  ItemsChanged();
}

void ListView::SetItemGreyed(int index, bool greyed) {
  if (index < 0 || index >= ItemCount() || items_[static_cast<size_t>(index)].greyed == greyed) return;
  items_[static_cast<size_t>(index)].greyed = greyed;
  ItemsChanged();
}

void ListView::DeleteItem(int index) {
  if (index < 0 || index >= ItemCount()) return;
  items_.erase(items_.begin() + index);
  if (selected_ == index) {
    selected_ = -1;
  } else if (selected_ > index) {
    --selected_;
  }
  ItemsChanged();
}

void ListView::Clear() {
  items_.clear();
  selected_ = -1;
  ItemsChanged();
}

void ListView::BeginUpdate() { ++update_depth_; }

void ListView::EndUpdate() {
  // Only the outermost EndUpdate with a change pending fires, and it fires once; an EndUpdate
  // without a matching BeginUpdate is ignored.
  if (update_depth_ == 0 || --update_depth_ > 0 || !pending_items_) return;
  pending_items_ = false;
  Changed(Aspect::Items);
}

void ListView::ItemsChanged() {
  if (update_depth_ > 0) {
    pending_items_ = true;
    return;
  }
  Changed(Aspect::Items);
}

void ListView::SetSelected(int index) {
  if (index < -1 || index >= ItemCount() || index == selected_) return;
  const int old = selected_;
  // The old row is deselected and announced before the new one is set, so its handler sees no
  // selection at that point.
  if (old >= 0) {
    selected_ = -1;
    Changed(Aspect::Value);
    if (OnSelectItem) OnSelectItem(*this, old, false);
  }
  // A handler may have changed the rows; select only what still exists.
  if (index < 0 || index >= ItemCount()) return;
  selected_ = index;
  Changed(Aspect::Value);
  if (OnSelectItem) OnSelectItem(*this, index, true);
}

void ListView::UserSelect(int index) {
  // Clicks are ignored unless EffectivelyEnabled reports true; the program's own SetSelected is
  // not gated this way.
  if (EffectivelyEnabled()) SetSelected(index);
}

void ListView::UserColumnClick(int column) {
  if (!EffectivelyEnabled() || column < 0 || column >= static_cast<int>(columns_.size())) return;
  if (OnColumnClick) OnColumnClick(*this, column);
}

void ListView::SortByCaptionInLocaleOrder() {
  OnCompare = [](Component&, const ListItem& a, const ListItem& b, int& compare) {
    compare = platform::Current().locale.CompareText(a.caption, b.caption, false);
  };
  // SetSortType resorts the rows already present with the new comparator straight away.
  SetSortType(SortType::Text);
}

void ListView::SetSortType(SortType type) {
  sort_type_ = type;
  if (type == SortType::Text)
    CustomSort([this](const ListItem& a, const ListItem& b) { return Compare(a, b); });
}

void ListView::CustomSort(const std::function<int(const ListItem&, const ListItem&)>& compare) {
  // Sorting indices instead of rows lets the old selected index be mapped to its new position
  // while each row is moved only once.
  std::vector<size_t> order(items_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // The stable sort keeps rows that compare equal in their present order.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compare(items_[a], items_[b]) < 0; });
  std::vector<ListItem> sorted;
  sorted.reserve(items_.size());
  int new_selected = -1;
  for (size_t i = 0; i < order.size(); ++i) {
    if (static_cast<int>(order[i]) == selected_) new_selected = static_cast<int>(i);
    sorted.push_back(std::move(items_[order[i]]));
  }
  items_ = std::move(sorted);
  selected_ = new_selected;
  ItemsChanged();
}

void ListView::SetSmallImages(ImageList* images) {
  small_images_ = images;
  Changed(Aspect::Look);
}

int ListView::TextListCount(std::string_view list) const {
  // Only "Columns" is a text list here; any other name gives -1.
  return list == "Columns" ? static_cast<int>(columns_.size()) : -1;
}

void ListView::SetTextListItem(std::string_view list, int index, const std::string& text) {
  if (list == "Columns") SetColumnCaption(index, text);
}

void StatusBar::AddPanel(int width) {
  // A new panel starts with empty text.
  panels_.push_back(StatusPanel{{}, width});
  Changed(Aspect::Items);
}

void StatusBar::SetPanelText(int index, std::string text) {
  if (index < 0 || index >= static_cast<int>(panels_.size())) return;
  panels_[static_cast<size_t>(index)].text = std::move(text);
  Changed(Aspect::Items);
}

}  // namespace nimbrel::fw
