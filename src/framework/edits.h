#pragma once
// Controls the user types into or chooses from: drop-down list, edit, up-down arrows,
// hot-key editor.
#include <string>
#include <vector>

#include "framework/control.h"

namespace nimbrel::fw {

// A drop-down list without free text. Setting ItemIndex by program runs no handler;
// OnChange runs on a user's selection only.
class ComboBox : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::ComboBox; }
  const std::vector<std::string>& Items() const { return items_; }
  void AddItem(std::string text);
  void SetItems(std::vector<std::string> items);  // selection cleared
  void SetItem(int index, std::string text);      // keeps position and selection
  void ClearItems();                              // selection cleared
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);  // outside the items selects none (-1)
  // Text of the selected item, empty when none.
  std::string Text() const;
  void UserSelect(int index);  // runs OnChange; no effect while unreachable or out of range
  NotifyEvent OnChange;

  int TextListCount(std::string_view list) const override;  // "Items"
  void SetTextListItem(std::string_view list, int index, const std::string& text) override;

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
};

// A one-line edit. OnChange runs whenever the text changes, by the program or the user.
// The model keeps a selection (start, length) that typing replaces.
class Edit : public Control {
 public:
  Edit(WinControl& parent, const Layout& layout);
  ControlKind Kind() const override { return ControlKind::Edit; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text);  // caret to the end
  int SelStart() const { return sel_start_; }
  int SelLength() const { return sel_length_; }
  void SetSelection(int start, int length);  // clamped into the text
  void SelectAll() { SetSelection(0, static_cast<int>(text_.size())); }

  NotifyEvent OnChange;
  KeyPressEvent OnKeyPress;
  KeyEvent OnKeyDown;
  NotifyEvent OnExit;

  // A character typed: OnKeyPress may change or discard it (0); then a printable one
  // replaces the selection and Backspace (8) deletes the selection or the character
  // before the caret. Returns true when handled here (the Win32 peer then swallows
  // WM_CHAR); false for other control characters (Ctrl+V...), which the window keeps.
  bool UserKeyPress(char key);
  // A key went down: OnKeyDown may consume it (0); Delete (0x2E) deletes the selection
  // or the character after the caret. Returns true when handled here. Windows queues the
  // key's character (Backspace's 8, a digit...) before the key-down is handled, so the
  // character that follows a consumed key that types one is dropped: a handled key must
  // not also type.
  bool UserKeyDown(uint16_t key, uint8_t shift = 0);
  // Types each character through UserKeyPress.
  void UserType(std::string_view text);
  // The window's text changed by other means (paste, IME): adopt it.
  void UserSetText(std::string text);
  // Focus left the edit.
  void UserExit();

 private:
  void ReplaceSelection(const std::string& with);
  std::string text_;
  int sel_start_ = 0, sel_length_ = 0;
  bool drop_next_char_ = false;  // the last key-down was consumed by OnKeyDown
};

// Arrows beside an edit. Writing the position (program or arrows) writes its decimal
// into the associated edit's text, which runs the edit's OnChange when the text changes.
class UpDown : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::UpDown; }
  Edit* Associate() const { return associate_; }
  void SetAssociate(Edit* edit);  // also writes the position into it
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  // Like the system control: the number in the edit when it reads as one (clamped),
  // else the last written position.
  int Position() const;
  void SetPosition(int position);  // clamped into the range
  // One step from Position(), then OnClick.
  void UserUp();
  void UserDown();

 private:
  void Write();
  Edit* associate_ = nullptr;
  int min_ = 0, max_ = 100, position_ = 0;
};

// The system's hot-key editor: its value is a shortcut (low byte the virtual key,
// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt). OnChange runs on a user's change only.
class HotKeyEdit : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::HotKeyEdit; }
  uint16_t HotKey() const { return hot_key_; }
  void SetHotKey(uint16_t shortcut);
  void UserSetHotKey(uint16_t shortcut);  // runs OnChange when the value changes
  NotifyEvent OnChange;

 private:
  uint16_t hot_key_ = 0;
};

}  // namespace nimbrel::fw
