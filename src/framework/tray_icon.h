#pragma once
// The notification-area icon: visibility, image, hint, menu, balloon, and the main
// window's minimizing into it. Headless keeps everything observable here; the Win32
// peer mirrors it (Shell_NotifyIcon) and re-adds the icon when the shell restarts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/backend.h"
#include "framework/component.h"
#include "framework/events.h"

namespace nimbrel::fw {

class ImageList;
class PopupMenu;

enum class BalloonKind : uint8_t { None = 0, Info = 1, Warning = 2, Error = 3 };

struct Balloon {
  std::string title = {};  // at most 63 characters
  std::string text = {};   // at most 255 characters
  BalloonKind kind = BalloonKind::None;
  int seconds = 0;
};

class TrayIcon : public Component {
 public:
  // `icon_visible` false: the icon is not added until it is made visible (a program that
  // never wants one never shows it, not even for a moment).
  TrayIcon(Component* owner, std::string name, bool icon_visible = true);
  ~TrayIcon() override;

  bool IconVisible() const { return icon_visible_; }
  void SetIconVisible(bool visible);
  bool MinimizeToTray() const { return minimize_to_tray_; }
  void SetMinimizeToTray(bool on) { minimize_to_tray_ = on; }
  int IconIndex() const { return icon_index_; }
  void SetIconIndex(int index);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  PopupMenu* GetPopupMenu() const { return popup_menu_; }
  void SetPopupMenu(PopupMenu* menu) { popup_menu_ = menu; }
  ImageList* IconList() const { return icon_list_; }
  void SetIconList(ImageList* list);

  // Returns false (and shows nothing) while the icon is not visible. Texts are cut to
  // what the notification area takes.
  bool ShowBalloonHint(const std::string& title, const std::string& text, BalloonKind kind, int seconds);
  // The last balloon requested, and how many were.
  const std::optional<Balloon>& CurrentBalloon() const { return balloon_; }
  int BalloonCount() const { return balloon_count_; }

  NotifyEvent OnMinimizeToTray;
  NotifyEvent OnBalloonHintClick;
  // Double click; when unset, the pop-up menu's default item is clicked.
  NotifyEvent OnDblClick;

  // User input (peers and tests).
  void UserDoubleClick();
  void UserRightClick(int x, int y);  // opens the pop-up menu there
  void UserBalloonClick();

  // Called by Application::Minimize: with MinimizeToTray set, raises OnMinimizeToTray,
  // hides the main form and the taskbar button, shows the icon, and returns true.
  bool InterceptMinimize();

  std::optional<std::string> GetTextProperty(std::string_view property) const override;  // "Hint"
  bool SetTextProperty(std::string_view property, const std::string& value) override;

  ControlPeer* Peer() const { return peer_.get(); }

 private:
  void Changed(Aspect aspect);
  bool icon_visible_ = true;
  bool minimize_to_tray_ = false;
  int icon_index_ = 0;
  std::string hint_;
  PopupMenu* popup_menu_ = nullptr;
  ImageList* icon_list_ = nullptr;
  std::optional<Balloon> balloon_;
  int balloon_count_ = 0;
  std::unique_ptr<ControlPeer> peer_;
};

}  // namespace nimbrel::fw
