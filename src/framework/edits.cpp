/*
 * Implements the models of the drop-down list, the one-line edit, the up-down arrows and the
 * hot-key editor. Program setters store a value and report the changed aspect through Changed. The
 * User* entry points, which peers and tests call for user input, mostly return early while the
 * control is not effectively enabled, and raise OnChange or OnClick after the state has changed.
 * Key-down and character handling in Edit share drop_next_char_, so a key consumed by OnKeyDown
 * also swallows the character Windows queued for it. UpDown writes its position into the
 * associated Edit's text and reads it back from there.
 */
#include "framework/edits.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "framework/shortcut.h"

namespace nimbrel::fw {

// ComboBox

void ComboBox::AddItem(std::string text) {
  items_.push_back(std::move(text));
  Changed(Aspect::Items);
}

void ComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The old index could name a different item or none at all, so the selection is cleared.
  item_index_ = -1;
  Changed(Aspect::Items);
}

void ComboBox::SetItem(int index, std::string text) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  items_[static_cast<size_t>(index)] = std::move(text);
  Changed(Aspect::Items);
}

void ComboBox::ClearItems() { SetItems({}); }

void ComboBox::SetItemIndex(int index) {
  // Any out-of-range value becomes -1: with three items, both 5 and -7 select none.
  if (index < 0 || index >= static_cast<int>(items_.size())) index = -1;
  if (index == item_index_) return;
  item_index_ = index;
  Changed(Aspect::Value);
}

std::string ComboBox::Text() const {
  return item_index_ < 0 ? std::string() : items_[static_cast<size_t>(item_index_)];
}

void ComboBox::UserSelect(int index) {
  // There is no equality check, so choosing the item already selected still reports Value and
  // raises OnChange.
  if (!EffectivelyEnabled() || index < 0 || index >= static_cast<int>(items_.size())) return;
  item_index_ = index;
  Changed(Aspect::Value);
  Raise(OnChange);
}

int ComboBox::TextListCount(std::string_view list) const {
  return list == "Items" ? static_cast<int>(items_.size()) : -1;
}

void ComboBox::SetTextListItem(std::string_view list, int index, const std::string& text) {
  if (list == "Items") SetItem(index, text);
}

// Edit

Edit::Edit(WinControl& parent, const Layout& layout) : Control(parent, layout), text_(Caption()) {
  // The layout's caption becomes the initial text and is then cleared, so the text lives only in
  // text_; the caret starts at its end ("abc" gives 3).
  SetCaption({});
  sel_start_ = static_cast<int>(text_.size());
}

void Edit::SetText(std::string text) {
  // The caret resets to the end and the selection is dropped even when the text is unchanged.
  sel_start_ = static_cast<int>(text.size());
  sel_length_ = 0;
  if (text == text_) return;
  text_ = std::move(text);
  Changed(Aspect::Text);
  Raise(OnChange);
}

void Edit::SetSelection(int start, int length) {
  const int size = static_cast<int>(text_.size());
  sel_start_ = std::clamp(start, 0, size);
  // The length is clamped to what follows the start: in "hello", SetSelection(3, 10) gives start
  // 3, length 2.
  sel_length_ = std::clamp(length, 0, size - sel_start_);
  Changed(Aspect::Value);
}

void Edit::ReplaceSelection(const std::string& with) {
  const auto start = static_cast<size_t>(sel_start_);
  // Relies on the selection lying inside text_. Example: "hello" with start 1 and length 3,
  // replaced by "X", gives "hXo" with the caret at 2.
  std::string text = text_.substr(0, start) + with + text_.substr(start + static_cast<size_t>(sel_length_));
  sel_start_ += static_cast<int>(with.size());
  sel_length_ = 0;
  // Only the caret moved (say, Backspace at the start), so Value is reported but OnChange is not
  // raised.
  if (text == text_) {
    Changed(Aspect::Value);
    return;
  }
  text_ = std::move(text);
  Changed(Aspect::Text);
  Raise(OnChange);
}

namespace {

// Keys whose key-down Windows follows with a character message: Backspace, Tab, Enter,
// Escape, Space, digits, letters, the number pad's and the punctuation keys.
bool KeyTypesACharacter(uint16_t vk) {
  return vk == kVkBack || vk == 0x09 || vk == 0x0D || vk == 0x1B || vk == 0x20 ||
         (vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A) || (vk >= 0x60 && vk <= 0x6F) ||
         (vk >= 0xBA && vk <= 0xE2);
}

}  // namespace

bool Edit::UserKeyPress(char key) {
  if (!EffectivelyEnabled()) return false;
  // The character after a consumed key-down is dropped before OnKeyPress sees it; exchange clears
  // the flag either way.
  if (std::exchange(drop_next_char_, false)) return true;
  if (OnKeyPress) OnKeyPress(*this, key);
  if (key == 0) return true;
  if (key == static_cast<char>(kVkBack)) {
    // With no selection, Backspace selects the one character before the caret. At the start
    // nothing is selected, and ReplaceSelection reports only Value.
    if (sel_length_ == 0 && sel_start_ > 0) {
      --sel_start_;
      sel_length_ = 1;
    }
    ReplaceSelection({});
    return true;
  }
  // The unsigned comparison lets bytes 0x80 and above count as printable rather than as control
  // characters.
  if (static_cast<unsigned char>(key) >= 0x20) {
    ReplaceSelection(std::string(1, key));
    return true;
  }
  return false;
}

bool Edit::UserKeyDown(uint16_t key, uint8_t shift) {
  // Every key-down clears the flag first, so a stale drop never reaches a later key.
  drop_next_char_ = false;
  if (!EffectivelyEnabled()) return false;
  // Keeps the key as pressed, because OnKeyDown may set it to 0.
  const uint16_t pressed = key;
  if (OnKeyDown) OnKeyDown(*this, key, shift);
  if (key == 0) {
    drop_next_char_ = KeyTypesACharacter(pressed);  // Delete, arrows...: nothing follows to drop
    return true;
  }
  if (key == kVkDelete) {
    // Delete at the end with no selection deletes nothing, yet still reports Value.
    if (sel_length_ == 0 && sel_start_ < static_cast<int>(text_.size())) sel_length_ = 1;
    ReplaceSelection({});
    return true;
  }
  return false;
}

void Edit::UserType(std::string_view text) {
  // Return values are ignored: control characters other than Backspace are simply skipped.
  for (char c : text) UserKeyPress(c);
}

// GCC 12 warns falsely (maybe-uninitialized) when the moved argument's compare is inlined here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Goes through SetText, so the caret moves to the end and OnChange runs only when the text
// differs; there is no enabled check here.
void Edit::UserSetText(std::string text) { SetText(std::move(text)); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void Edit::UserExit() {
  if (OnExit) OnExit(*this);
}

// UpDown

void UpDown::SetAssociate(Edit* edit) {
  associate_ = edit;
  // Overwrites the new edit's text with the current position; passing null detaches.
  Write();
}

void UpDown::SetRange(int min, int max) {
  // An inverted range is ignored whole. Otherwise the position is clamped, so a position of 50
  // with a range of 0..10 becomes 10.
  if (max < min) return;
  min_ = min;
  max_ = max;
  position_ = std::clamp(position_, min_, max_);
  Changed(Aspect::Range);
}

int UpDown::Position() const {
  if (associate_ != nullptr) {
    const std::string& t = associate_->Text();
    int value = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must parse: "12a", "" or a value out of int range fall back to position_,
    // while "-5" parses.
    if (error == std::errc() && end == t.data() + t.size() && !t.empty())
      return std::clamp(value, min_, max_);
  }
  return position_;
}

void UpDown::SetPosition(int position) {
  position = std::clamp(position, min_, max_);
  if (position != position_) {
    position_ = position;
    Changed(Aspect::Value);
  }
  // Runs even when the position is unchanged, so an edit reading "abc" is rewritten to the
  // position's decimal.
  Write();
}

void UpDown::Write() {
  if (associate_ != nullptr) associate_->SetText(std::to_string(position_));
}

void UpDown::UserUp() {
  if (!EffectivelyEnabled()) return;
  // Steps from the edit's number, so a typed "42" becomes 43. At the maximum, clamping keeps the
  // value, but Click still runs.
  SetPosition(Position() + 1);
  Click();
}

void UpDown::UserDown() {
  if (!EffectivelyEnabled()) return;
  SetPosition(Position() - 1);
  Click();
}

// HotKeyEdit

void HotKeyEdit::SetHotKey(uint16_t shortcut) {
  if (shortcut == hot_key_) return;
  hot_key_ = shortcut;
  Changed(Aspect::Value);
}

void HotKeyEdit::UserSetHotKey(uint16_t shortcut) {
  // SetHotKey raises nothing; here OnChange runs only on a real difference.
  if (!EffectivelyEnabled() || shortcut == hot_key_) return;
  hot_key_ = shortcut;
  Changed(Aspect::Value);
  Raise(OnChange);
}

}  // namespace nimbrel::fw
