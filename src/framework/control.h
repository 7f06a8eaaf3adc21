#pragma once
// A visible part of a window: position in its parent, look, and the handlers every
// kind shares. Kinds live in their own headers; framework.h includes them all.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/backend.h"
#include "framework/bitmap.h"
#include "framework/component.h"
#include "framework/events.h"

namespace nimbrel::fw {

class Form;
class WinControl;

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
  constexpr bool operator==(const Bounds&) const = default;
};

// Creation arguments of a control, so a form's layout can be a table beside it:
//   CheckBox option1{page, {"option1", {24, 80, 200, 17}, "Start when Windows starts"}};
// `caption` is the caption of captioned kinds and the initial text of an edit.
struct Layout {
  std::string_view name = {};
  Bounds bounds = {};
  std::string_view caption = {};
};

struct Font {
  std::string name = "Tahoma";
  int size = 8;  // points
  bool bold = false, italic = false, underline = false;
  Color color = Rgb(0, 0, 0);
  bool operator==(const Font&) const = default;
};

enum class Cursor : uint8_t { Default, HandPoint };
enum class Alignment : uint8_t { Left, Right, Center };

enum class ControlKind : uint8_t {
  Label,
  CheckBox,
  RadioButton,
  Button,
  BitBtn,
  SpeedButton,
  TrackBar,
  ComboBox,
  Edit,
  UpDown,
  HotKeyEdit,
  ListView,
  StatusBar,
  ProgressBar,
  Gauge,
  Notebook,
  NotebookPage,
  Image,
  Shape,
  GroupBox,
  Panel,
  Form,
};

class Control : public Component {
 public:
  // Owned by the form that contains `parent` (so the translator finds it one level
  // below the form), shown inside `parent`.
  Control(WinControl& parent, const Layout& layout);
  ~Control() override;

  virtual ControlKind Kind() const = 0;
  WinControl* Parent() const { return parent_; }
  // The form this control lies on (itself for a form).
  Form* ParentForm();

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  const Bounds& GetBounds() const { return bounds_; }
  // Its rectangle in its form's client area, in design pixels (a form's own: at 0, 0).
  Bounds FormBounds() const;
  virtual void SetBounds(const Bounds& bounds);
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and every parent up to the form visible (a notebook page only while active).
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and every parent enabled: what the user can reach.
  bool EffectivelyEnabled() const;

  // Caption of captioned kinds (HasCaption()); others keep it empty.
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  virtual bool HasCaption() const { return false; }
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);

  // The parent's font until a font is set on this control.
  const Font& GetFont() const;
  void SetFont(Font font);
  bool ParentFont() const { return parent_font_; }

  Color GetColor() const { return color_; }
  void SetColor(Color color);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  Cursor GetCursor() const { return cursor_; }
  void SetCursor(Cursor cursor);
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  NotifyEvent OnClick;
  NotifyEvent OnMouseEnter;
  NotifyEvent OnMouseLeave;

  // The program's own trigger: runs OnClick, also on a disabled control.
  void Click();
  // User input (peers and tests). A click on a control the user cannot reach does nothing.
  virtual void UserClick();
  void MouseEnter();
  void MouseLeave();

  // "Caption" (captioned kinds) and "Hint" (all controls).
  std::optional<std::string> GetTextProperty(std::string_view property) const override;
  bool SetTextProperty(std::string_view property, const std::string& value) override;

  ControlPeer* Peer() const { return peer_.get(); }
  // Creates the peer of this control (and of its children) when it has none yet.
  virtual void RealizePeer(Backend& backend);

 protected:
  // For forms and notebook pages: explicit owner, optional parent.
  Control(Component* owner, WinControl* parent, std::string name, const Bounds& bounds);
  void Changed(Aspect aspect);
  // Runs a handler of this control, unless its form is setting design states.
  template <class Event, class... Args>
  void Raise(const Event& event, Args&... args) {
    if (event && !InDesign()) event(*this, args...);
  }
  bool InDesign();
  // Sets the flag alone, for construction and notebook page switching.
  void InitVisible(bool visible) { visible_ = visible; }
  // Tells this control and its children that their showing may have changed.
  virtual void ShowingChanged();
  virtual void FontChanged();
  void DropPeer() { peer_.reset(); }

 private:
  friend class WinControl;
  WinControl* parent_;
  Bounds bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  Font font_;
  bool parent_font_ = true;
  Color color_ = Rgb(240, 240, 240);
  bool transparent_ = false;
  Cursor cursor_ = Cursor::Default;
  intptr_t tag_ = 0;
  std::unique_ptr<ControlPeer> peer_;
};

// A control that holds others: forms, panels, group boxes, notebook pages.
class WinControl : public Control {
 public:
  using Control::Control;
  ~WinControl() override;
  // Child controls in creation order (the z-order of the window system).
  const std::vector<Control*>& Children() const { return children_; }
  void RealizePeer(Backend& backend) override;
  // Creates the peers of what is on screen once this control shows; a hidden part (a
  // notebook page behind the top one) gets only its own peer, and its children's when it
  // first shows or when RealizePeer() is called. Window creation is most of a start's cost.
  void RealizeShowingPeers(Backend& backend);

 protected:
  void ShowingChanged() override;
  void FontChanged() override;

 private:
  friend class Control;
  std::vector<Control*> children_;
  bool children_deferred_ = false;
};

}  // namespace nimbrel::fw
