#pragma once
// The base of everything a window is made of: a name, an owner, the components it
// owns in creation order, and text properties reachable by name.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrel::fw {

class Component {
 public:
  // Registers with `owner` (may be null). The owner does not delete its components:
  // a form holds its controls as member fields.
  Component(Component* owner, std::string name);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Component* Owner() const { return owner_; }
  // Owned components in creation order.
  const std::vector<Component*>& Components() const { return components_; }
  Component* FindComponent(std::string_view name) const;

  // Text properties by name ("Caption", "Hint"): nullopt when this kind has none.
  virtual std::optional<std::string> GetTextProperty(std::string_view property) const;
  // False when this kind has no such property.
  virtual bool SetTextProperty(std::string_view property, const std::string& value);

  // Indexed text lists by name ("Columns" of a list view, "Items" of a combo box):
  // the count, or -1 when this kind has no such list.
  virtual int TextListCount(std::string_view list) const;
  // Replaces item `index` of a list; the item keeps its position, data and the selection.
  virtual void SetTextListItem(std::string_view list, int index, const std::string& text);

 protected:
  // Puts an owned component first, as if it had been created first.
  void MoveFirst(Component& child);

 private:
  std::string name_;
  Component* owner_;
  std::vector<Component*> components_;
};

}  // namespace nimbrel::fw
