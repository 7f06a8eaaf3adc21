#pragma once
// The settings store: the program's values in the current user's registry, each with
// its home while the program runs (a control's state or a process-wide value). Loading
// puts every stored value into its home and writes the default of every missing one;
// saving writes every home back. Both stop silently at the first failing step.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>

#include "platform/registry.h"

namespace nimbrel::app {

inline constexpr const char* kSettingsKey = "Software\\Korvath\\Nimbrel";
inline constexpr const char* kScheduleKey = "Software\\Korvath\\Nimbrel\\Schedule";
inline constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* kAutostartValue = "Nimbrel";

// A flag is stored as REG_DWORD 0 or 1 and reads as set when not 0; a number is a
// REG_DWORD taken as signed 32-bit; a text is a REG_SZ.
enum class SettingKind { Flag, Number, Text };
using SettingValue = std::variant<int32_t, std::string>;  // flags and numbers; texts

struct Setting {
  const char* name;
  SettingKind kind;
  SettingValue fallback;  // put into the home when the value is absent
  std::function<SettingValue()> get;
  std::function<void(const SettingValue&)> put;
};

// One key's values in table order. A present value goes to its home; an absent one puts
// `fallback` into the home, then writes what the home then holds. False at the first
// value of the wrong type or refused write: the values before it are done, the rest untouched.
// `read_only`: nothing is written (a missing key is not created); absent values still get
// their fallbacks.
bool LoadSettingsKey(platform::Registry& registry, const std::string& key, std::span<const Setting> settings,
                     bool read_only = false);
// Writes every home in table order; false at the first refused write.
bool SaveSettingsKey(platform::Registry& registry, const std::string& key, std::span<const Setting> settings);
// Writes the value "Nimbrel" (the program in double quotes, a blank and "/start") when
// `enabled`, else deletes it. False when the write is refused.
bool SaveAutostart(platform::Registry& registry, bool enabled, const std::string& executable);
std::string AutostartCommand(const std::string& executable);

}  // namespace nimbrel::app
