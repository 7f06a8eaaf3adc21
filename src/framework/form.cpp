/*
 * Implements the top-level window. The constructor takes the form's options and design client size
 * from a FormDesign and registers it with the Application. The outer bounds on screen are kept in
 * step with the design client size through the backend's OuterSize. Show and Hide toggle
 * visibility and run their handlers. Close asks OnCloseQuery, then either terminates the
 * application (for the main form) or hides the form.
 */
#include "framework/form.h"

#include "framework/application.h"
#include "framework/backend.h"

namespace nimbrel::fw {

Form::Form(const FormDesign& design)
    : WinControl(&App(), nullptr, std::string(design.name),
                 Bounds{design.left, design.top, design.client_width, design.client_height}),
      client_width_(design.client_width),
      client_height_(design.client_height),
      borderless_(design.borderless),
      stay_on_top_(design.stay_on_top),
      minimize_box_(design.minimize_box),
      maximize_box_(design.maximize_box),
      position_(design.position) {
  // Forms start hidden; only Show makes them visible.
  InitVisible(false);
  SetCaption(std::string(design.caption));
  SetColor(Rgb(240, 240, 240));
  // The constructor passed the design client size as bounds; this replaces the width and height
  // with the outer screen size.
  UpdateOuterSize();
  App().FormCreated(*this);
}

Form::~Form() {
  // Releases the peer while the object is still a Form, before the base destructors run.
  DropPeer();
  if (HasApp() && Owner() == &App()) App().FormDestroyed(*this);
}

void Form::UpdateOuterSize() {
  const Size outer = CurrentBackend().OuterSize({client_width_, client_height_}, borderless_);
  Control::SetBounds({Left(), Top(), outer.width, outer.height});
}

void Form::SetBounds(const Bounds& bounds) {
  // The outer size is the screen's; the client keeps design pixels.
  Backend& backend = CurrentBackend();
  // The frame is measured as the outer size of an empty client.
  const Size frame = backend.OuterSize({0, 0}, borderless_);
  const DisplayScale scale = backend.Scale();
  // Converting back to design pixels snaps the size: at 144 dpi with no frame, an outer width of
  // 301 gives client 201, and the outer width becomes 302.
  client_width_ = scale.FromDevice(bounds.width - frame.width);
  client_height_ = scale.FromDevice(bounds.height - frame.height);
  const Size outer = backend.OuterSize({client_width_, client_height_}, borderless_);
  Control::SetBounds({bounds.left, bounds.top, outer.width, outer.height});
}

void Form::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  UpdateOuterSize();
}

// Bypasses Form::SetBounds, so the client size is not recomputed.
void Form::SetPosition(int left, int top) { Control::SetBounds({left, top, Width(), Height()}); }

void Form::UserMoved(int left, int top) { SetPosition(left, top); }

void Form::SetStayOnTop(bool on) {
  if (on == stay_on_top_) return;
  stay_on_top_ = on;
  Changed(Aspect::Window);
}

void Form::SetWindowState(WindowState state) {
  if (state == window_state_) return;
  window_state_ = state;
  Changed(Aspect::Window);
}

void Form::RealizePeers() { RealizePeer(CurrentBackend()); }

void Form::Show() {
  if (Visible()) return;
  RealizeShowingPeers(CurrentBackend());
  // Centring happens only at the first showing; later showings keep wherever the form was moved.
  if (!shown_once_ && position_ == FormPosition::ScreenCenter) {
    Backend& backend = CurrentBackend();
    SetPosition((backend.ScreenWidth() - Width()) / 2, (backend.ScreenHeight() - Height()) / 2);
  }
  shown_once_ = true;
  // The form is visible before OnShow, and the peers are told only after it returns.
  InitVisible(true);
  // The handler runs before the window appears, so it can place and fill it first.
  if (OnShow) OnShow(*this);
  ShowingChanged();
}

void Form::ShowInFront() {
  if (!Visible()) {
    Show();
    return;
  }
  // Restores a minimised form before bringing it forward.
  SetWindowState(WindowState::Normal);
  CurrentBackend().BringForward(*this);
}

void Form::Hide() {
  if (!Visible()) return;
  InitVisible(false);
  ShowingChanged();
  if (OnHide) OnHide(*this);
}

void Form::SetVisible(bool visible) {
  if (visible) {
    Show();
  } else {
    Hide();
  }
}

uintptr_t Form::Handle() const { return CurrentBackend().WindowHandle(*this); }

void Form::Close() {
  bool can_close = true;
  // can_close starts true; a handler that sets it false also skips OnClose.
  if (OnCloseQuery) OnCloseQuery(*this, can_close);
  if (!can_close) return;
  if (OnClose) OnClose(*this);
  if (HasApp() && App().MainForm() == this) {
    App().Terminate();
  } else {
    Hide();
  }
}

void Form::UserMinimize() {
  if (HasApp() && App().MainForm() == this) {
    // The application decides how to minimise; window_state_ stays unchanged.
    App().Minimize();
  } else {
    SetWindowState(WindowState::Minimized);
  }
}

}  // namespace nimbrel::fw
