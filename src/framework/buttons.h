#pragma once
// Labels, buttons, check boxes, radio buttons and the plain containers.
#include "framework/control.h"

namespace nimbrel::fw {

class Label : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Label; }
  bool HasCaption() const override { return true; }
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment);

 private:
  Alignment alignment_ = Alignment::Left;
};

// A push button. Click() is the program's trigger and runs even when disabled;
// UserClick() does nothing while the button cannot be reached. Any button may carry a
// picture (glyph); a plain one has none.
class Button : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Button; }
  bool HasCaption() const override { return true; }
  const Bitmap& Glyph() const { return glyph_; }
  bool HasGlyph() const { return glyph_.Width() > 0; }
  void SetGlyph(Bitmap glyph);

 private:
  Bitmap glyph_;
};

// A push button with a picture beside its caption.
class BitBtn : public Button {
 public:
  using Button::Button;
  ControlKind Kind() const override { return ControlKind::BitBtn; }
};

// A flat button showing only a picture (the windows' small abort buttons).
class SpeedButton : public Button {
 public:
  using Button::Button;
  ControlKind Kind() const override { return ControlKind::SpeedButton; }
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);

 private:
  bool flat_ = true;
};

// A tick box. Changing the tick, by the program or the user, runs OnClick; setting
// the tick it already has runs nothing.
class CheckBox : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::CheckBox; }
  bool HasCaption() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user toggles the tick (no effect while unreachable).
  void UserToggle();
  void UserClick() override { UserToggle(); }

 private:
  bool checked_ = false;
};

// An option button. Checking one unchecks the radio buttons of the same parent; OnClick
// runs when a button becomes checked (not when it is unchecked by a sibling).
class RadioButton : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::RadioButton; }
  bool HasCaption() const override { return true; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  void UserClick() override;  // checks it

 private:
  bool checked_ = false;
};

class GroupBox : public WinControl {
 public:
  using WinControl::WinControl;
  ControlKind Kind() const override { return ControlKind::GroupBox; }
  bool HasCaption() const override { return true; }
};

// A plain container; its caption is not shown (kept for the translator's rules).
class Panel : public WinControl {
 public:
  using WinControl::WinControl;
  ControlKind Kind() const override { return ControlKind::Panel; }
  bool HasCaption() const override { return true; }
};

}  // namespace nimbrel::fw
