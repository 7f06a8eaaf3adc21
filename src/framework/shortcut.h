#pragma once
// Shortcut values and their text: the low byte is the virtual key, 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt. Text is "Shift+", "Ctrl+", "Alt+" in that order (each only
// when present) and the key's name; reading takes the prefixes in any order and case,
// "^" for "Ctrl+", and the key name in any case. Unreadable text gives 0 (no key).
#include <cstdint>
#include <string>
#include <string_view>

namespace nimbrel::fw {

using ShortCut = uint16_t;
constexpr ShortCut kScShift = 0x2000;
constexpr ShortCut kScCtrl = 0x4000;
constexpr ShortCut kScAlt = 0x8000;

// Virtual keys the controls handle themselves.
constexpr uint16_t kVkBack = 0x08;
constexpr uint16_t kVkTab = 0x09;
constexpr uint16_t kVkReturn = 0x0D;
constexpr uint16_t kVkEscape = 0x1B;
constexpr uint16_t kVkDelete = 0x2E;

constexpr ShortCut MakeShortCut(uint8_t virtual_key, bool shift, bool ctrl, bool alt) {
  return static_cast<ShortCut>(virtual_key | (shift ? kScShift : 0) | (ctrl ? kScCtrl : 0) |
                               (alt ? kScAlt : 0));
}

// The key's name alone ("O", "F5", "PgUp"); keys without a fixed name are asked of the
// installed backend's keyboard layout; empty when unknown.
std::string KeyName(uint8_t virtual_key);
// Empty for 0 and for keys without a name.
std::string ShortCutToText(ShortCut shortcut);
ShortCut TextToShortCut(std::string_view text);

}  // namespace nimbrel::fw
