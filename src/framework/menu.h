#pragma once
// Pop-up menus. Items are components owned by the menu's form, so the translator
// finds them by name; a caption of "-" makes a separator.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/component.h"
#include "framework/events.h"

namespace nimbrel::fw {

class ImageList;
class MenuItem;

class PopupMenu : public Component {
 public:
  PopupMenu(Component* owner, std::string name);
  ~PopupMenu() override;
  const std::vector<MenuItem*>& Items() const { return items_; }
  MenuItem* DefaultItem() const;  // the first default item, or null
  ImageList* Images() const { return images_; }
  void SetImages(ImageList* images) { images_ = images; }
  // Opens the menu at a screen point and returns when it closes (the backend's job).
  void Popup(int x, int y);

 private:
  friend class MenuItem;
  std::vector<MenuItem*> items_;
  ImageList* images_ = nullptr;
};

class MenuItem : public Component {
 public:
  // Appended to `menu`, owned by the menu's owner.
  MenuItem(PopupMenu& menu, std::string_view name, std::string_view caption);
  ~MenuItem() override;
  PopupMenu* Menu() const { return menu_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  bool IsSeparator() const { return caption_ == "-"; }
  bool Default() const { return default_; }
  void SetDefault(bool is_default) { default_ = is_default; }  // shown bold
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index) { image_index_ = index; }

  NotifyEvent OnClick;
  void Click();      // the program's trigger: runs OnClick
  void UserClick();  // chosen by the user: only when enabled and not a separator

  std::optional<std::string> GetTextProperty(std::string_view property) const override;  // "Caption"
  bool SetTextProperty(std::string_view property, const std::string& value) override;

 private:
  friend class PopupMenu;
  PopupMenu* menu_;
  std::string caption_;
  bool default_ = false;
  bool enabled_ = true;
  int image_index_ = -1;
};

}  // namespace nimbrel::fw
