#pragma once
// A top-level window: a component owned by the Application and the container of its
// controls. Left/Top are screen coordinates of the outer window; Width/Height its outer
// size on screen (the client size at the display's scale plus the backend's frame). The
// client size and every control inside stay in design pixels.
#include <cstdint>
#include <functional>
#include <string>

#include "framework/control.h"

namespace nimbrel::fw {

enum class FormPosition : uint8_t { Designed, ScreenCenter };  // centred at the first showing
enum class WindowState : uint8_t { Normal, Minimized };

struct FormDesign {
  std::string_view name = {};
  std::string_view caption = {};
  int client_width = 0, client_height = 0;
  int left = 0, top = 0;
  bool borderless = false;  // no caption, no border, no title-bar buttons
  bool stay_on_top = false;
  FormPosition position = FormPosition::Designed;
  bool minimize_box = true;
  bool maximize_box = false;
};

class Form : public WinControl {
 public:
  // Owned by the current Application; the first form created becomes its main form unless
  // Application::SetMainForm names another.
  explicit Form(const FormDesign& design);
  ~Form() override;
  ControlKind Kind() const override { return ControlKind::Form; }
  bool HasCaption() const override { return true; }

  int ClientWidth() const { return client_width_; }
  int ClientHeight() const { return client_height_; }
  void SetClientSize(int width, int height);
  void SetPosition(int left, int top);
  bool StayOnTop() const { return stay_on_top_; }
  void SetStayOnTop(bool on);
  bool Borderless() const { return borderless_; }
  bool MinimizeBox() const { return minimize_box_; }
  bool MaximizeBox() const { return maximize_box_; }
  FormPosition Position() const { return position_; }
  WindowState GetWindowState() const { return window_state_; }
  void SetWindowState(WindowState state);

  // Hidden -> shown: runs OnShow (the window is Visible during it). Shown: nothing.
  void Show();
  // Show, or when already shown: restore it from the taskbar and bring it above other programs'
  // windows, as a user who asks for it again expects.
  void ShowInFront();
  // Shown -> hidden: runs OnHide.
  void Hide();
  void SetVisible(bool visible) override;
  // OnCloseQuery may refuse; then OnClose; then the main form terminates the
  // application and any other form hides. Also on a hidden form, as the platform does.
  void Close();
  // The window's handle for system calls made on its behalf (0 before it has a window).
  uintptr_t Handle() const;

  std::function<void(Component& sender)> OnShow;
  std::function<void(Component& sender)> OnHide;
  std::function<void(Component& sender, bool& can_close)> OnCloseQuery;
  std::function<void(Component& sender)> OnClose;

  // User input (peers and tests): close box / Alt+F4, minimize box.
  void UserClose() { Close(); }
  // The main form minimizes the application (the tray icon may take it); others minimize.
  void UserMinimize();
  // The user moved the window.
  void UserMoved(int left, int top);

  // Creates the peers of the form and all its controls that have none yet; done by
  // Application::Run() for every form once the main window is on screen. Show() creates
  // only those of what shows.
  void RealizePeers();
  // Outer bounds; the client size follows.
  void SetBounds(const Bounds& bounds) override;

  // While true, a state set in code runs no handler of this form's controls: design states
  // are not a user's change, wherever the handlers were bound. See DesignPhase.
  bool Designing() const { return design_depth_ > 0; }

 private:
  friend class DesignPhase;
  int design_depth_ = 0;
  void UpdateOuterSize();
  int client_width_, client_height_;
  bool borderless_, stay_on_top_, minimize_box_, maximize_box_;
  FormPosition position_;
  WindowState window_state_ = WindowState::Normal;
  bool shown_once_ = false;
};

// Held while a form sets its design states in code:
//   { const fw::DesignPhase design(*this); option3.SetChecked(true); }
// runs no option3 handler, whether it was bound before or after.
class DesignPhase {
 public:
  explicit DesignPhase(Form& form) : form_(form) { ++form_.design_depth_; }
  ~DesignPhase() { --form_.design_depth_; }
  DesignPhase(const DesignPhase&) = delete;
  DesignPhase& operator=(const DesignPhase&) = delete;

 private:
  Form& form_;
};

}  // namespace nimbrel::fw
