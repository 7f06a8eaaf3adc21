/*
 * Controls keep their own state and pass each change to their peer through Changed, which does
 * nothing until RealizePeer has made a peer through the backend. Parent links form a tree:
 * construction appends a control to its parent's children, destructors unlink both sides, and
 * Showing, EffectivelyEnabled and GetFont walk up the tree. WinControl passes showing and font
 * changes down to its children, and it can put off creating the peers of hidden containers'
 * children until they show.
 */
#include "framework/control.h"

#include <algorithm>

#include "framework/backend.h"
#include "framework/form.h"

namespace nimbrel::fw {
namespace {
// The form a parent lies on: controls are owned by their form, whatever the nesting.
Form* FormOf(WinControl& parent) { return parent.ParentForm(); }
}  // namespace

// The owner is the parent's form, not the parent, so controls nested in panels and pages are still
// listed directly under the form; a parent that is not on a form gives a null owner.
Control::Control(WinControl& parent, const Layout& layout)
    : Component(FormOf(parent), std::string(layout.name)),
      parent_(&parent),
      bounds_(layout.bounds),
      caption_(layout.caption) {
  // Appending makes a new control the last in its parent's z-order.
  parent.children_.push_back(this);
}

Control::Control(Component* owner, WinControl* parent, std::string name, const Bounds& bounds)
    : Component(owner, std::move(name)), parent_(parent), bounds_(bounds) {
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

Control::~Control() {
  // The peer is dropped first, while the control is still in its parent's list.
  peer_.reset();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

// Walks the parent links to the top, and the cast gives null when the top is not a form.
Form* Control::ParentForm() {
  Control* c = this;
  while (c->parent_ != nullptr) c = c->parent_;
  // Only forms stand at the top; a detached control has no form.
  return dynamic_cast<Form*>(c);
}

void Control::SetBounds(const Bounds& bounds) {
  // Equal bounds cause no sync.
  if (bounds == bounds_) return;
  bounds_ = bounds;
  Changed(Aspect::Bounds);
}

Bounds Control::FormBounds() const {
  Bounds b{0, 0, Width(), Height()};
  // Adds the offsets of this control and of each parent below the form: a button at (10, 5) in a
  // panel at (20, 30) gives (30, 35). The form's own offset is never added.
  for (const Control* c = this; c != nullptr && c->Kind() != ControlKind::Form; c = c->Parent()) {
    b.left += c->Left();
    b.top += c->Top();
  }
  return b;
}

// These four setters go through the virtual SetBounds, so an override also sees single-edge
// changes.
void Control::SetLeft(int left) { SetBounds({left, bounds_.top, bounds_.width, bounds_.height}); }
void Control::SetTop(int top) { SetBounds({bounds_.left, top, bounds_.width, bounds_.height}); }
void Control::SetWidth(int width) { SetBounds({bounds_.left, bounds_.top, width, bounds_.height}); }
void Control::SetHeight(int height) { SetBounds({bounds_.left, bounds_.top, bounds_.width, height}); }

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // Goes through ShowingChanged rather than Changed so that containers can pass the change on to
  // their children.
  ShowingChanged();
}

// Recurses up the parents, so hiding any ancestor hides this control without changing its own
// flag.
bool Control::Showing() const { return visible_ && (parent_ == nullptr || parent_->Showing()); }

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(Aspect::Enabled);
}

bool Control::EffectivelyEnabled() const {
  return enabled_ && (parent_ == nullptr || parent_->EffectivelyEnabled());
}

void Control::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  Changed(Aspect::Text);
}

void Control::SetHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  Changed(Aspect::Hint);
}

const Font& Control::GetFont() const {
  // While the flag is set, the font comes from the nearest parent that has its own font; a control
  // with no parent uses its own default font.
  if (parent_font_ && parent_ != nullptr) return parent_->GetFont();
  return font_;
}

void Control::SetFont(Font font) {
  // A control still following its parent always takes the font, even an equal one, so that the
  // flag is cleared.
  if (!parent_font_ && font == font_) return;
  font_ = std::move(font);
  parent_font_ = false;
  // Goes through the virtual FontChanged so that a container can pass the change on to children
  // that follow its font.
  FontChanged();
}

void Control::SetColor(Color color) {
  if (color == color_) return;
  color_ = color;
  Changed(Aspect::Look);
}

void Control::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Changed(Aspect::Look);
}

void Control::SetCursor(Cursor cursor) {
  if (cursor == cursor_) return;
  cursor_ = cursor;
  Changed(Aspect::Look);
}

bool Control::InDesign() {
  const Form* form = ParentForm();
  // A control that is not on a form is never in design.
  return form != nullptr && form->Designing();
}

void Control::Click() { Raise(OnClick); }

void Control::UserClick() {
  // A disabled ancestor also blocks the click, since EffectivelyEnabled checks every parent.
  if (EffectivelyEnabled()) Click();
}

void Control::MouseEnter() { Raise(OnMouseEnter); }

void Control::MouseLeave() { Raise(OnMouseLeave); }

std::optional<std::string> Control::GetTextProperty(std::string_view property) const {
  // Hint exists on every control, while Caption exists only on kinds whose HasCaption() is true.
  if (property == "Caption" && HasCaption()) return caption_;
  if (property == "Hint") return hint_;
  return std::nullopt;
}

bool Control::SetTextProperty(std::string_view property, const std::string& value) {
  if (property == "Caption" && HasCaption()) {
    SetCaption(value);
    return true;
  }
  if (property == "Hint") {
    SetHint(value);
    return true;
  }
  return false;
}

void Control::RealizePeer(Backend& backend) {
  // A peer is made once; later calls keep the existing one.
  if (peer_ == nullptr) peer_ = backend.CreatePeer(*this);
}

void Control::Changed(Aspect aspect) {
  if (peer_ != nullptr) peer_->Sync(aspect);
}

void Control::ShowingChanged() { Changed(Aspect::Visible); }

void Control::FontChanged() { Changed(Aspect::Font); }

WinControl::~WinControl() {
  // Children are detached, not deleted, so their destructors skip the unlink.
  for (Control* child : children_) child->parent_ = nullptr;
}

void WinControl::RealizePeer(Backend& backend) {
  Control::RealizePeer(backend);
  // A full realization leaves nothing deferred.
  children_deferred_ = false;
  for (Control* child : children_) child->RealizePeer(backend);
}

void WinControl::RealizeShowingPeers(Backend& backend) {
  Control::RealizePeer(backend);
  children_deferred_ = false;
  for (Control* child : children_) {
    // Controls that are not containers get their peer at once, whether shown or not.
    auto* box = dynamic_cast<WinControl*>(child);
    if (box == nullptr) {
      child->RealizePeer(backend);
    } else if (box->Visible()) {
      box->RealizeShowingPeers(backend);
    } else {
      // A hidden container gets only its own peer, and the flag below lets ShowingChanged complete
      // it when it first shows.
      box->Control::RealizePeer(backend);
      // Peers made earlier stay; only what is still missing waits.
      box->children_deferred_ = true;
    }
  }
}

void WinControl::ShowingChanged() {
  // Children first, so the part appears whole.
  if (children_deferred_ && Peer() != nullptr && Showing()) RealizeShowingPeers(CurrentBackend());
  // The control's own visibility is synced after its children are realized, and then each child is
  // told that its showing may have changed.
  Control::ShowingChanged();
  for (Control* child : children_) child->ShowingChanged();
}

void WinControl::FontChanged() {
  Control::FontChanged();
  // Children that have their own font keep it and are not told.
  for (Control* child : children_)
    if (child->ParentFont()) child->FontChanged();
}

}  // namespace nimbrel::fw
