/*
 * Keeps the owner link and the owner's component list in step: construction appends to the owner's
 * list, and destruction removes the component from it and clears the owner link of the components
 * it owns. Name lookups scan the list in creation order, and the virtual text property methods
 * default to reporting that a kind has no such property or list.
 */
#include "framework/component.h"

#include <algorithm>

namespace nimbrel::fw {

Component::Component(Component* owner, std::string name) : name_(std::move(name)), owner_(owner) {
  // Appending keeps the list in creation order.
  if (owner_ != nullptr) owner_->components_.push_back(this);
}

Component::~Component() {
  if (owner_ != nullptr) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  // Owned components are not deleted, only detached, so they do not point to a destroyed owner.
  for (Component* child : components_) child->owner_ = nullptr;
}

// With duplicate names, the first one created wins.
Component* Component::FindComponent(std::string_view name) const {
  for (Component* c : components_)
    if (c->name_ == name) return c;
  return nullptr;
}

void Component::MoveFirst(Component& child) {
  const auto it = std::find(components_.begin(), components_.end(), &child);
  // The rotation puts the child first and keeps the others in their relative order; a component
  // not owned here leaves the list unchanged.
  if (it != components_.end()) std::rotate(components_.begin(), it, it + 1);
}

std::optional<std::string> Component::GetTextProperty(std::string_view) const { return std::nullopt; }

bool Component::SetTextProperty(std::string_view, const std::string&) { return false; }

// A count of -1 tells callers that this kind has no list of that name.
int Component::TextListCount(std::string_view) const { return -1; }

void Component::SetTextListItem(std::string_view, int, const std::string&) {}

}  // namespace nimbrel::fw
