/*
 * Keeps the one Application in a global pointer that App() returns, and owns the forms it creates.
 * Run realizes and shows the main form, then posts the realizing of the other forms and enters the
 * backend's loop. ProcessMessagesUntil pumps against a steady deadline. Minimize and Restore go
 * through the tray icons and then tell the backend. EndSession runs its handler once.
 * RepeatableWork turns calls made while it runs into one more pass.
 */
#include "framework/application.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "framework/backend.h"
#include "framework/form.h"
#include "framework/tray_icon.h"
#include "platform/startup_trace.h"

namespace nimbrel::fw {
namespace {
Application* g_app = nullptr;
}

Application& App() {
  assert(g_app != nullptr && "no Application exists");
  return *g_app;
}

bool HasApp() { return g_app != nullptr; }

Application::Application() : Component(nullptr, std::string()) {
  assert(HasBackend() && "install a framework backend before the Application");
  // A newer Application replaces any earlier one as App().
  g_app = this;
}

Application::~Application() {
  // The forms it created die last-created first, while App() is still this.
  while (!created_.empty()) created_.pop_back();
  // Only clears the pointer while it still names this object, so a newer Application stays in
  // place.
  if (g_app == this) g_app = nullptr;
}

void Application::SetTitle(std::string title) {
  title_ = std::move(title);
  CurrentBackend().ApplicationChanged(*this);
}

std::vector<Form*> Application::Forms() const {
  std::vector<Form*> forms;
  // Forms keep the order of Components(), where SetMainForm has moved the main form first.
  for (Component* c : Components())
    if (auto* form = dynamic_cast<Form*>(c)) forms.push_back(form);
  return forms;
}

void Application::Run() {
  // What the main window shows first: the hidden windows and pages are realized once its
  // first frame is painted (the backend paints what shows before it runs what was posted),
  // or when they show earlier.
  if (main_form_ != nullptr) main_form_->RealizeShowingPeers(CurrentBackend());
  platform::StartupMark("main window realized");
  if (show_main_form_ && main_form_ != nullptr) main_form_->Show();
  platform::StartupMark("main window shown");
  // This closure runs after the main window's first frame, so the hidden windows are realized
  // without delaying it.
  CurrentBackend().Post([this] {
    for (Form* form : Forms()) form->RealizePeers();
    platform::StartupTraceFinish("other windows realized");
  });
  CurrentBackend().Run(*this);
}

void Application::Terminate() {
  terminated_ = true;
  CurrentBackend().Quit();
}

void Application::ProcessMessages() { CurrentBackend().ProcessMessages(); }

bool Application::ProcessMessagesUntil(const std::function<bool()>& done, uint32_t timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    ProcessMessages();
    // The check comes after one pass, so a timeout of 0 still handles messages once before it
    // returns done().
    if (done()) return true;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
    // The sleep is capped at 50 ms. With 120 ms left it sleeps 50 ms. With 7 ms left it sleeps 8
    // ms, which ends past the truncated deadline instead of spinning.
    CurrentBackend().WaitForMessages(static_cast<uint32_t>(std::min<int64_t>(left + 1, 50)));
  }
}

void Application::Minimize() {
  for (TrayIcon* icon : tray_icons_)
    if (icon->InterceptMinimize()) return;
  minimized_ = true;
  if (main_form_ != nullptr) main_form_->SetWindowState(WindowState::Minimized);
  CurrentBackend().ApplicationChanged(*this);
}

void Application::Restore() {
  minimized_ = false;
  taskbar_button_ = true;
  if (main_form_ != nullptr) main_form_->SetWindowState(WindowState::Normal);
  CurrentBackend().ApplicationChanged(*this);
}

void Application::SetTaskbarButtonVisible(bool visible) {
  // An unchanged value does not reach the backend.
  if (visible == taskbar_button_) return;
  taskbar_button_ = visible;
  CurrentBackend().ApplicationChanged(*this);
}

void Application::SetMainForm(Form& form) {
  main_form_ = &form;
  MoveFirst(form);
  const auto it =
      std::find_if(created_.begin(), created_.end(), [&form](const auto& f) { return f.get() == &form; });
  // Moves only the named form to the front: owind, pwind, form1, form2, main becomes main, owind,
  // pwind, form1, form2. The destructor pops from the back, so the main form dies last.
  if (it != created_.end()) std::rotate(created_.begin(), it, it + 1);
}

void Application::FormCreated(Form& form) {
  if (main_form_ == nullptr) main_form_ = &form;
}

void Application::FormDestroyed(Form& form) {
  // The main form is not reassigned to another form.
  if (main_form_ == &form) main_form_ = nullptr;
}

void Application::TrayIconCreated(TrayIcon& icon) { tray_icons_.push_back(&icon); }

void Application::TrayIconDestroyed(TrayIcon& icon) {
  tray_icons_.erase(std::remove(tray_icons_.begin(), tray_icons_.end(), &icon), tray_icons_.end());
}

void Application::ShowError(const std::string& text) { ShowMessage(text, BoxKind::Error); }

void Application::ShowMessage(const std::string& text, BoxKind kind) {
  CurrentBackend().ShowMessageBox(title_, text, kind);
}

void Application::EndSession() {
  if (session_ended_) return;  // each top-level window of the program may pass it on
  session_ended_ = true;
  if (OnSessionEnd) OnSessionEnd();
}

void RepeatableWork::Run(const std::function<void()>& work) {
  if (running_) {
    // A call made during work() records another pass instead of recursing, and any number of such
    // calls makes one pass.
    again_ = true;
    return;
  }
  running_ = true;
  do {
    again_ = false;
    work();
  } while (again_ && !(HasApp() && App().Terminated()));
  running_ = false;
}

}  // namespace nimbrel::fw
