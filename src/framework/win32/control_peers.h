/*
 * Declares the factories that build one child-window peer per control kind, each returning an
 * owning ChildPeer bound to a framework control and to the FormPeer that hosts it. The control
 * classes are only forward-declared here. DrawLine is a text helper the peers share.
 */
#pragma once
// The child-window peers, one per control kind (each in its own file), as
// CreateControlPeer makes them.
#include <memory>
#include <string>

#include "framework/win32/peers.h"

namespace nimbrel::fw {
class Button;
class CheckBox;
class ComboBox;
class Edit;
class GroupBox;
class HotKeyEdit;
class Label;
class ListView;
class ProgressBar;
class RadioButton;
class StatusBar;
class TrackBar;
class UpDown;
}  // namespace nimbrel::fw

namespace nimbrel::fw::win32 {

std::unique_ptr<ChildPeer> NewLabelPeer(Label& label, FormPeer& form);
std::unique_ptr<ChildPeer> NewButtonPeer(Button& button, FormPeer& form);
std::unique_ptr<ChildPeer> NewCheckBoxPeer(CheckBox& box, FormPeer& form);
std::unique_ptr<ChildPeer> NewRadioButtonPeer(RadioButton& button, FormPeer& form);
std::unique_ptr<ChildPeer> NewGroupBoxPeer(GroupBox& box, FormPeer& form);
std::unique_ptr<ChildPeer> NewTrackBarPeer(TrackBar& bar, FormPeer& form);
std::unique_ptr<ChildPeer> NewComboPeer(ComboBox& combo, FormPeer& form);
std::unique_ptr<ChildPeer> NewEditPeer(Edit& edit, FormPeer& form);
std::unique_ptr<ChildPeer> NewUpDownPeer(UpDown& up_down, FormPeer& form);
std::unique_ptr<ChildPeer> NewHotKeyPeer(HotKeyEdit& editor, FormPeer& form);
std::unique_ptr<ChildPeer> NewListViewPeer(ListView& list, FormPeer& form);
std::unique_ptr<ChildPeer> NewStatusBarPeer(StatusBar& bar, FormPeer& form);
std::unique_ptr<ChildPeer> NewProgressPeer(ProgressBar& bar, FormPeer& form);

// Draws one line of `text` (or measures it, with DT_CALCRECT).
inline void DrawLine(HDC dc, const std::string& text, RECT& r, UINT format) {
  // DrawTextW counts UTF-16 units, so the text is widened first and the wide length is passed, not
  // the byte count of the UTF-8 string. With DT_CALCRECT, `r` is set to the text's extent and
  // nothing is drawn.
  const std::wstring wide = Widen(text);
  ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format);
}

}  // namespace nimbrel::fw::win32
