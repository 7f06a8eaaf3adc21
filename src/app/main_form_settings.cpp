// The main window's settings: where each stored value lives while the program runs, in
// the order the store handles them. Putting a value into a control behaves as a user's
// change, so the controls' handlers run as the loaded values demand.
#include <cstdint>
#include <vector>

#include "app/main_form.h"
#include "app/settings_store.h"
#include "language/bootstrap.h"
#include "platform/platform.h"

namespace nimbrel::app {
namespace {

constexpr const char* kDefaultHotkey = "Ctrl+Alt+O";

int32_t Number(const SettingValue& v) { return std::get<int32_t>(v); }

Setting Flag(const char* name, bool fallback, fw::CheckBox& box) {
  return {name, SettingKind::Flag, fallback ? 1 : 0, [&box] { return SettingValue(box.Checked() ? 1 : 0); },
          [&box](const SettingValue& v) { box.SetChecked(Number(v) != 0); }};
}

Setting Flag(const char* name, bool fallback, bool& home) {
  return {name, SettingKind::Flag, fallback ? 1 : 0, [&home] { return SettingValue(home ? 1 : 0); },
          [&home](const SettingValue& v) { home = Number(v) != 0; }};
}

Setting Position(const char* name, int32_t fallback, fw::TrackBar& slider) {
  return {name, SettingKind::Number, fallback, [&slider] { return SettingValue(slider.Position()); },
          [&slider](const SettingValue& v) { slider.SetPosition(Number(v)); }};
}

Setting Selection(const char* name, fw::ComboBox& chooser) {
  return {name, SettingKind::Number, 0, [&chooser] { return SettingValue(chooser.ItemIndex()); },
          [&chooser](const SettingValue& v) { chooser.SetItemIndex(Number(v)); }};
}

std::vector<Setting> ProgramSettings(TMainForm& f) {
  return {
      {"Language", SettingKind::Text, std::string(language::kBuiltInLanguage),
       [&f] { return SettingValue(f.LanguageName); },
       [&f](const SettingValue& v) { f.LanguageName = std::get<std::string>(v); }},
      Flag("Startup", false, f.option1),
      Flag("Tray icon", true, f.option2),
      Flag("Start minimized", false, f.option2_1),
      Flag("Minimize to tray", true, f.option2_2),
      Flag("Show progress", true, f.CheckBox3),
      Flag("Show report", false, f.CheckBox4),
      Flag("Use hotkey", true, f.option5),
      {"Hotkey", SettingKind::Text, std::string(kDefaultHotkey),
       [&f] { return SettingValue(fw::ShortCutToText(f.HotKey1.HotKey())); },
       [&f](const SettingValue& v) { f.HotKey1.SetHotKey(fw::TextToShortCut(std::get<std::string>(v))); }},
      // The up-down control holds a 16-bit position.
      {"Refresh", SettingKind::Number, 0, [&f] { return SettingValue(f.UpDown1.Position()); },
       [&f](const SettingValue& v) { f.UpDown1.SetPosition(static_cast<int16_t>(Number(v))); }},
      // Not range-checked here: "Optimize now!" ignores a level it does not know.
      {"Optimization type", SettingKind::Number, 3, [&f] { return SettingValue(f.OptimizationType()); },
       [&f](const SettingValue& v) { f.SetOptimizationType(Number(v)); }},
      // 1 is below the slider's minimum: a missing value arrives as 10 MB.
      Position("Custom memory", 1, f.MemoryBar),
      Flag("Clean clipboard", true, f.option3),
      Flag("Show tray warning", true, f.ShowTrayWarning),
  };
}

std::vector<Setting> ScheduleSettings(TMainForm& f) {
  return {
      Flag("On Memory", false, f.option4_1),
      Position("Minimum memory", 0, f.option4_1_1),
      Flag("On Time interval", false, f.CheckBox1),
      Selection("Time interval", f.ComboBox1),
      Flag("On Windows Start", false, f.CheckBox2),
      Selection("Windows interval", f.ComboBox2),
      Flag("Check CPU", false, f.option4_2),
      {"Smart CPU", SettingKind::Flag, 1, [&f] { return SettingValue(f.SmartCpu ? 1 : 0); },
       [&f](const SettingValue& v) {
         f.SmartCpu = Number(v) != 0;
         (f.SmartCpu ? f.option4_2_1 : f.option4_2_2).SetChecked(true);
       }},
      Position("Custom CPU", 80, f.option4_2_2_1),
  };
}

}  // namespace

void TMainForm::LoadSettings() {
  ShowTrayWarning = true;
  platform::Registry& registry = platform::Current().registry;
  // A script run leaves the settings as it found them, missing ones too.
  if (!LoadSettingsKey(registry, kSettingsKey, ProgramSettings(*this), IsScriptRun())) return;
  LoadSettingsKey(registry, kScheduleKey, ScheduleSettings(*this), IsScriptRun());
}

void TMainForm::SaveSettings() {
  if (IsScriptRun()) return;  // a script run leaves the settings as it found them, however it ends
  platform::Platform& p = platform::Current();
  if (!SaveSettingsKey(p.registry, kSettingsKey, ProgramSettings(*this))) return;
  if (!SaveSettingsKey(p.registry, kScheduleKey, ScheduleSettings(*this))) return;
  SaveAutostart(p.registry, option1.Checked() || CheckBox2.Checked(), p.files.ExecutablePath());
}

}  // namespace nimbrel::app
