/*
 * Moves lists of Setting between one current-user key and their homes, in list order, through a
 * RegistryRoutine. A failure at any setting stops the pass and leaves the rest untouched.
 * Autostart is a single command value under the run key.
 */
#include "app/settings_store.h"

#include "app/registry_routine.h"

namespace nimbrel::app {
namespace {

using platform::RegRoot;

std::optional<SettingValue> Read(RegistryRoutine& r, const Setting& s) {
  if (s.kind == SettingKind::Text) {
    if (auto text = r.ReadString(s.name)) return SettingValue(*text);
    return std::nullopt;
  }
  auto number = r.ReadInteger(s.name);
  if (!number) return std::nullopt;
  // Any nonzero stored flag is applied as 1.
  if (s.kind == SettingKind::Flag) return SettingValue(*number != 0 ? 1 : 0);
  return SettingValue(*number);
}

void Write(RegistryRoutine& r, const Setting& s, const SettingValue& value) {
  // The value's own alternative, not the setting's kind, picks string or DWORD.
  if (const auto* text = std::get_if<std::string>(&value)) {
    r.WriteString(s.name, *text);
  } else {
    const int32_t number = std::get<int32_t>(value);
    r.WriteInteger(s.name, s.kind == SettingKind::Flag ? (number != 0 ? 1 : 0) : number);
  }
}

}  // namespace

bool LoadSettingsKey(platform::Registry& registry, const std::string& key, std::span<const Setting> settings,
                     bool read_only) {
  RegistryRoutine r(registry, RegRoot::CurrentUser);
  if (read_only) {
    r.OpenKeyReadOnly(key);
  } else {
    r.OpenKey(key);
  }
  for (const Setting& s : settings) {
    if (r.ValueExists(s.name)) {
      std::optional<SettingValue> value = Read(r, s);
      if (!value) break;  // another type than the one expected
      s.put(*value);
    } else {
      s.put(s.fallback);
      // The fallback goes into the home first and is written back as the home then reads. A slider
      // that raises a fallback of 1 to its minimum of 10 therefore stores 10.
      if (!read_only) Write(r, s, s.get());
    }
    // If the key could not be opened for writing, the first setting takes its fallback, its write
    // fails and the load stops there.
    if (r.Failed()) break;
  }
  return !r.Failed();
}

bool SaveSettingsKey(platform::Registry& registry, const std::string& key,
                     std::span<const Setting> settings) {
  RegistryRoutine r(registry, RegRoot::CurrentUser);
  r.OpenKey(key);
  for (const Setting& s : settings) {
    Write(r, s, s.get());
    if (r.Failed()) break;
  }
  return !r.Failed();
}

// Quoted so a path with spaces stays one argument: dir\app.exe becomes "dir\app.exe" /start.
std::string AutostartCommand(const std::string& executable) { return "\"" + executable + "\" /start"; }

bool SaveAutostart(platform::Registry& registry, bool enabled, const std::string& executable) {
  RegistryRoutine r(registry, RegRoot::CurrentUser);
  r.OpenKey(kRunKey);
  if (enabled) {
    r.WriteString(kAutostartValue, AutostartCommand(executable));
  } else {
    r.DeleteValue(kAutostartValue);
  }
  return !r.Failed();
}

}  // namespace nimbrel::app
