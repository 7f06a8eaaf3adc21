/*
 * Pop-up menus and their items. Each item appends itself to its menu when constructed and removes
 * itself when destroyed, while a menu destroyed first clears every item's back pointer, so neither
 * side touches the other afterwards. Items are components of the menu's owner, not of the menu.
 */
#include "framework/menu.h"

#include <algorithm>

#include "framework/backend.h"

namespace nimbrel::fw {

PopupMenu::PopupMenu(Component* owner, std::string name) : Component(owner, std::move(name)) {}

PopupMenu::~PopupMenu() {
  for (MenuItem* item : items_) item->menu_ = nullptr;
}

MenuItem* PopupMenu::DefaultItem() const {
  for (MenuItem* item : items_)
    if (item->Default()) return item;
  return nullptr;
}

void PopupMenu::Popup(int x, int y) { CurrentBackend().Popup(*this, x, y); }

MenuItem::MenuItem(PopupMenu& menu, std::string_view name, std::string_view caption)
    : Component(menu.Owner(), std::string(name)), menu_(&menu), caption_(caption) {
  menu.items_.push_back(this);
}

MenuItem::~MenuItem() {
  if (menu_ != nullptr) {
    auto& items = menu_->items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
  }
}

// As on the platform, a disabled item does nothing, whoever clicks it.
void MenuItem::Click() {
  if (enabled_ && OnClick) OnClick(*this);
}

void MenuItem::UserClick() {
  // Separators ignore the user; the enabled check is left to Click.
  if (!IsSeparator()) Click();
}

std::optional<std::string> MenuItem::GetTextProperty(std::string_view property) const {
  // Caption is the only text property, so the translator can read and set it by name; other names
  // give nothing or false.
  if (property == "Caption") return caption_;
  return std::nullopt;
}

bool MenuItem::SetTextProperty(std::string_view property, const std::string& value) {
  if (property != "Caption") return false;
  caption_ = value;
  return true;
}

}  // namespace nimbrel::fw
