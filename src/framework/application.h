#pragma once
// The program's application object: its owned components are the forms, the main form
// first and the others in creation order (the translator walks Components()).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/component.h"

namespace nimbrel::fw {

class Form;
class TrayIcon;
enum class BoxKind : uint8_t;

class Application : public Component {
 public:
  // Becomes App(); a backend must be installed.
  Application();
  ~Application() override;  // destroys the forms it created, last first

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);
  const std::string& HelpFile() const { return help_file_; }
  void SetHelpFile(std::string file) { help_file_ = std::move(file); }
  bool ShowMainForm() const { return show_main_form_; }
  void SetShowMainForm(bool show) { show_main_form_ = show; }

  // Creates a form kept until the application ends.
  template <class T, class... Args>
  T& CreateForm(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *form;
    created_.push_back(std::move(form));
    return ref;
  }
  Form* MainForm() const { return main_form_; }
  // The first form created is the main form, unless this names another: one built after the
  // windows it needs. It then stands first among the forms, as the first created would, so it
  // is listed and translated first and destroyed last. Before Run(), while no form has a window.
  void SetMainForm(Form& form);
  std::vector<Form*> Forms() const;

  // Shows the main form when ShowMainForm(), then handles messages until Terminate().
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void ProcessMessages();
  // Handles messages, sleeping between them, until `done` or `timeout_ms` of real time
  // has passed; returns done(). Workers blocked in a hand-over go on meanwhile.
  bool ProcessMessagesUntil(const std::function<bool()>& done, uint32_t timeout_ms);
  // The standard error box with the application's title, for an error no routine handles.
  void ShowError(const std::string& text);
  // A message box of that kind with the application's title; returns when closed.
  void ShowMessage(const std::string& text, BoxKind kind);

  // Windows ends the session (sign-out, restart, shutdown) or the Restart Manager closes the
  // program: the process is ended soon after, without a close. Runs OnSessionEnd once.
  std::function<void()> OnSessionEnd;
  void EndSession();
  bool SessionEnded() const { return session_ended_; }

  // Minimizing the application (main form's minimize box, taskbar): a tray icon with
  // MinimizeToTray takes it over; otherwise the main form minimizes.
  void Minimize();
  // Back from minimized or from the tray: main form normal, taskbar button shown.
  void Restore();
  bool Minimized() const { return minimized_; }
  bool TaskbarButtonVisible() const { return taskbar_button_; }
  void SetTaskbarButtonVisible(bool visible);

  // A request another start of the program handed this one (see platform::Instances);
  // its result is the reply that start gets. Without a handler every request gets 0.
  std::function<uint32_t(const std::string& request)> OnRequest;
  uint32_t HandleRequest(const std::string& request) { return OnRequest ? OnRequest(request) : 0; }

  // Registration by forms and tray icons themselves.
  void FormCreated(Form& form);
  void FormDestroyed(Form& form);
  void TrayIconCreated(TrayIcon& icon);
  void TrayIconDestroyed(TrayIcon& icon);

 private:
  std::string title_;
  std::string help_file_;
  bool show_main_form_ = true;
  bool terminated_ = false;
  bool session_ended_ = false;
  bool minimized_ = false;
  bool taskbar_button_ = true;
  Form* main_form_ = nullptr;
  std::vector<TrayIcon*> tray_icons_;
  std::vector<std::unique_ptr<Form>> created_;
};

// The application in use (one at a time).
Application& App();
bool HasApp();

// Work that lets messages run while it goes (a list fill). Asked for again meanwhile, it does
// not start inside itself: it runs once more when it ends, however often it was asked.
class RepeatableWork {
 public:
  bool Running() const { return running_; }
  void Run(const std::function<void()>& work);

 private:
  bool running_ = false;
  bool again_ = false;
};

}  // namespace nimbrel::fw
