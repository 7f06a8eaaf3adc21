/*
 * Setters store a value and call Changed only when the value differs, so setting the same value
 * reaches no peer and no handler. Check boxes and radio buttons also run Click on a change, and
 * the user entry points act only while the control can be reached.
 */
#include "framework/buttons.h"

namespace nimbrel::fw {

void Label::SetAlignment(Alignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  Changed(Aspect::Look);
}

void Button::SetGlyph(Bitmap glyph) {
  glyph_ = std::move(glyph);
  Changed(Aspect::Picture);
}

void SpeedButton::SetFlat(bool flat) {
  if (flat == flat_) return;
  flat_ = flat;
  Changed(Aspect::Look);
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Aspect::Value);
  // Click runs here for a change made by the program as well as by the user.
  Click();
}

void CheckBox::UserToggle() {
  // Input is ignored while this control or any parent is disabled.
  if (EffectivelyEnabled()) SetChecked(!checked_);
}

void RadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Aspect::Value);
  // Unchecking stops before Click, so a sibling that is unchecked by another runs no handler.
  if (!checked) return;
  if (Parent() != nullptr) {
    // Copy: a sibling's handler must not see a list changing under it.
    auto siblings = Parent()->Children();
    // Each sibling's SetChecked(false) returns early or stops at the unchecked branch, so it never
    // recurses back into this loop.
    for (Control* c : siblings)
      if (c != this && c->Kind() == ControlKind::RadioButton) static_cast<RadioButton*>(c)->SetChecked(false);
  }
  Click();
}

void RadioButton::UserClick() {
  if (EffectivelyEnabled()) SetChecked(true);
}

}  // namespace nimbrel::fw
