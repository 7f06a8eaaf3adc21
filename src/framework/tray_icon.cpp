/*
 * Holds the notification-area icon's state and forwards each change through Changed to the backend
 * peer, when one was made, tagged with the aspect touched. Setters skip unchanged values, except
 * the icon list. Balloons are cut to fixed lengths and counted. User input from the peer runs the
 * handlers or the pop-up menu. InterceptMinimize lets the icon take over when the main window
 * minimizes.
 */
#include "framework/tray_icon.h"

#include "framework/application.h"
#include "framework/form.h"
#include "framework/menu.h"

namespace nimbrel::fw {
namespace {
// What the notification area's fixed buffers take.
constexpr size_t kMaxBalloonTitle = 63;
constexpr size_t kMaxBalloonText = 255;
}  // namespace

TrayIcon::TrayIcon(Component* owner, std::string name, bool icon_visible)
    : Component(owner, std::move(name)), icon_visible_(icon_visible) {
  // The icon registers with the application before its peer exists. The destructor undoes both in
  // reverse order: it removes the icon first, then unregisters.
  if (HasApp()) App().TrayIconCreated(*this);
  if (HasBackend()) peer_ = CurrentBackend().CreateTrayPeer(*this);
}

TrayIcon::~TrayIcon() {
  peer_.reset();  // removes the icon
  if (HasApp()) App().TrayIconDestroyed(*this);
}

void TrayIcon::Changed(Aspect aspect) {
  if (peer_ != nullptr) peer_->Sync(aspect);
}

void TrayIcon::SetIconVisible(bool visible) {
  if (visible == icon_visible_) return;
  icon_visible_ = visible;
  Changed(Aspect::Visible);
}

void TrayIcon::SetIconIndex(int index) {
  if (index == icon_index_) return;
  icon_index_ = index;
  Changed(Aspect::Window);
}

void TrayIcon::SetHint(std::string hint) {
  if (hint == hint_) return;
  hint_ = std::move(hint);
  Changed(Aspect::Hint);
}

void TrayIcon::SetIconList(ImageList* list) {
  icon_list_ = list;
  Changed(Aspect::Window);
}

bool TrayIcon::ShowBalloonHint(const std::string& title, const std::string& text, BalloonKind kind,
                               int seconds) {
  if (!icon_visible_) return false;
  // The limits count bytes of the std::string. E.g. a 100-byte title keeps its first 63; a shorter
  // one is kept whole.
  balloon_ = Balloon{title.substr(0, kMaxBalloonTitle), text.substr(0, kMaxBalloonText), kind, seconds};
  // The count grows on every request, even when the same balloon repeats.
  ++balloon_count_;
  Changed(Aspect::Balloon);
  return true;
}

void TrayIcon::UserDoubleClick() {
  // A set OnDblClick replaces the default-item click rather than adding to it.
  if (OnDblClick) {
    OnDblClick(*this);
    return;
  }
  if (popup_menu_ == nullptr) return;
  if (MenuItem* item = popup_menu_->DefaultItem()) item->Click();
}

void TrayIcon::UserRightClick(int x, int y) {
  if (popup_menu_ != nullptr) popup_menu_->Popup(x, y);
}

void TrayIcon::UserBalloonClick() {
  if (OnBalloonHintClick) OnBalloonHintClick(*this);
}

bool TrayIcon::InterceptMinimize() {
  if (!minimize_to_tray_) return false;
  if (OnMinimizeToTray) OnMinimizeToTray(*this);
  // The form is hidden only when there is a main form, but the taskbar button is hidden and the
  // icon shown either way.
  if (Form* main = App().MainForm()) main->Hide();
  App().SetTaskbarButtonVisible(false);
  SetIconVisible(true);
  return true;
}

std::optional<std::string> TrayIcon::GetTextProperty(std::string_view property) const {
  if (property == "Hint") return hint_;
  return std::nullopt;
}

bool TrayIcon::SetTextProperty(std::string_view property, const std::string& value) {
  if (property != "Hint") return false;
  SetHint(value);
  return true;
}

}  // namespace nimbrel::fw
