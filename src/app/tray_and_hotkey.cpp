// The main window's notification-area balloon and its global hotkey.
#include "app/main_form.h"
#include "framework/backend.h"
#include "language/messages.h"
#include "optimizer/run_control.h"

namespace nimbrel::app {
namespace {

constexpr const char* kBalloonTitle = "Nimbrel";
constexpr int kBalloonSeconds = 10;

// Registers the shortcut that `text` names; an empty or unreadable text names no key, and
// there is nothing to register then.
void RegisterText(fw::HotKeyManager& manager, const std::string& text) {
  if (const fw::ShortCut shortcut = fw::TextToShortCut(text)) manager.AddHotKey(shortcut);
}

}  // namespace

void TMainForm::ShowTrayBalloon() {
  TrayIcon.ShowBalloonHint(kBalloonTitle, Lng1.ReadMessage(language::kMsgMinimizedToTray),
                           fw::BalloonKind::Info, kBalloonSeconds);
}

// At creation the translator has no language file yet: the balloon waits for the message
// loop, which starts after the language is applied, so it shows the balloon text of that file.
void TMainForm::ShowStartBalloon() {
  if (fw::HasBackend()) fw::CurrentBackend().Post([this] { ShowTrayBalloon(); });
}

void TMainForm::TrayIconMinimizeToTray(fw::Component&) {
  if (ShowTrayWarning) ShowTrayBalloon();
}

void TMainForm::TrayIconBalloonHintClick(fw::Component&) { ShowTrayWarning = false; }

// Whatever "Optimize now hotkey:" says; a failed registration leaves the program without one.
// A script run holds no hotkey: the combination stays free for the program started later.
void TMainForm::RegisterHotkey() {
  HotkeyText = fw::ShortCutToText(HotKey1.HotKey());
  if (!IsScriptRun()) RegisterText(HotKeyManager1, HotkeyText);
}

void TMainForm::HotKey1Change(fw::Component&) {
  HotKeyManager1.RemoveHotKey(fw::TextToShortCut(HotkeyText));
  RegisterHotkey();
}

void TMainForm::HotKeyManager1HotKeyPressed(fw::Component&, fw::ShortCut shortcut, int) {
  if (fw::ShortCutToText(shortcut) != HotkeyText) return;
  OptimizeRequested(-1);
}

void TMainForm::OptimizeRequested(int32_t type) {
  Schedule(scheduler::ScheduleEvent::RunRequested);
  if (type < 0) {
    BitBtn2.Click();
  } else if (BitBtn2.Enabled()) {
    run_->StartLevel(type);
  }
}

}  // namespace nimbrel::app
