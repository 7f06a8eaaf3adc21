#pragma once
// Small stand-ins for windows and controls: just the text properties and text lists
// the translator looks at, so its tests do not depend on the real control kinds.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/component.h"

namespace nimbrel::language::testing {

class TextComponent : public fw::Component {
 public:
  using fw::Component::Component;

  std::optional<std::string> caption;
  std::optional<std::string> hint;
  std::optional<std::vector<std::string>> columns;  // a list view's headers
  std::optional<std::vector<std::string>> items;    // a combo box's items
  int selected = -1;                                // a combo box's selected index

  TextComponent& Caption(std::string c) {
    caption = std::move(c);
    return *this;
  }
  TextComponent& Hint(std::string h) {
    hint = std::move(h);
    return *this;
  }
  TextComponent& Columns(std::vector<std::string> c) {
    columns = std::move(c);
    return *this;
  }
  TextComponent& Items(std::vector<std::string> i, int sel) {
    items = std::move(i);
    selected = sel;
    return *this;
  }

  std::optional<std::string> GetTextProperty(std::string_view property) const override {
    if (property == "Caption") return caption;
    if (property == "Hint") return hint;
    return std::nullopt;
  }
  bool SetTextProperty(std::string_view property, const std::string& value) override {
    std::optional<std::string>* p = property == "Caption" ? &caption : property == "Hint" ? &hint : nullptr;
    if (p == nullptr || !p->has_value()) return false;
    *p = value;
    return true;
  }
  int TextListCount(std::string_view list) const override {
    const auto* l = List(list);
    return l != nullptr ? static_cast<int>(l->size()) : -1;
  }
  void SetTextListItem(std::string_view list, int index, const std::string& text) override {
    auto* l = const_cast<std::vector<std::string>*>(List(list));  // List is shared by both accessors
    if (l == nullptr || index < 0 || index >= static_cast<int>(l->size())) return;
    (*l)[static_cast<std::size_t>(index)] = text;
  }

 private:
  const std::vector<std::string>* List(std::string_view list) const {
    if (list == "Columns" && columns) return &*columns;
    if (list == "Items" && items) return &*items;
    return nullptr;
  }
};

}  // namespace nimbrel::language::testing
