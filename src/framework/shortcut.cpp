/*
 * Converts shortcut values to text and back. KeyName names letters and digits as themselves,
 * numeric-pad digits as plain digits, function keys as F and a number, a fixed table for the rest,
 * and falls back to the backend's layout. TextToShortCut strips modifier prefixes, then searches
 * key codes upward for the first whose name matches.
 */
#include "framework/shortcut.h"

#include <algorithm>

#include "framework/backend.h"
#include "platform/text.h"

namespace nimbrel::fw {
namespace {

struct NamedKey {
  uint8_t key;
  const char* name;
};
constexpr NamedKey kNamedKeys[] = {
    {0x08, "BkSp"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},  {0x20, "Space"},
    {0x21, "PgUp"}, {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"}, {0x25, "Left"},
    {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},  {0x2E, "Del"},
};

using platform::EqualNoCase;

bool TakePrefix(std::string_view& text, std::string_view prefix) {
  // Case-insensitive; text is shortened only on a match, so a failed try leaves it whole for the
  // next prefix.
  if (text.size() < prefix.size() || !EqualNoCase(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::string KeyName(uint8_t key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= 0x60 && key <= 0x69) return std::string(1, static_cast<char>('0' + key - 0x60));  // numeric pad
  // 0x70 gives "F1", 0x74 gives "F5", and 0x87 gives "F24".
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x6F);
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.name;
  return HasBackend() ? CurrentBackend().KeyName(key) : std::string();
}

std::string ShortCutToText(ShortCut shortcut) {
  const auto key = static_cast<uint8_t>(shortcut & 0xFF);
  if (key == 0) return {};
  std::string name = KeyName(key);
  if (name.empty()) return {};
  std::string text;
  if (shortcut & kScShift) text += "Shift+";
  if (shortcut & kScCtrl) text += "Ctrl+";
  if (shortcut & kScAlt) text += "Alt+";
  text += name;
  return text;
}

ShortCut TextToShortCut(std::string_view text) {
  ShortCut modifiers = 0;
  // Prefixes repeat until none matches, so "ctrl+Shift+x" and "^alt+X" both read; a repeated
  // prefix only sets the same bit again.
  for (;;) {
    if (TakePrefix(text, "Shift+")) {
      modifiers |= kScShift;
    } else if (TakePrefix(text, "Ctrl+") || TakePrefix(text, "^")) {
      modifiers |= kScCtrl;
    } else if (TakePrefix(text, "Alt+")) {
      modifiers |= kScAlt;
    } else {
      break;
    }
  }
  // Text made only of prefixes, such as "Ctrl+", names no key and reads as 0.
  if (text.empty()) return 0;
  // The first key with that name wins, so "5" is the digit key, not the numeric pad's.
  for (int key = 0x08; key <= 0xFF; ++key) {
    const std::string name = KeyName(static_cast<uint8_t>(key));
    // "^f5" gives Ctrl 0x4000 | 0x74 = 0x4074.
    if (!name.empty() && EqualNoCase(name, text)) return static_cast<ShortCut>(modifiers | key);
  }
  return 0;
}

}  // namespace nimbrel::fw
