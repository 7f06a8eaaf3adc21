// Which peer each control kind gets; each peer has its own file.
#include "framework/win32/control_peers.h"

#include "framework/buttons.h"
#include "framework/edits.h"
#include "framework/list_view.h"
#include "framework/track_bar.h"

namespace nimbrel::fw::win32 {

// Picks the Win32 peer for a control by its kind. There is no peer (nullptr) unless the control's
// form has a FormPeer with a live window. Form and any value outside the listed cases get none
// either.
std::unique_ptr<ControlPeer> CreateControlPeer(Control& control) {
  Form* form = control.ParentForm();
  // dynamic_cast yields null when the form's peer is another kind of peer, so such a form gets no
  // child peers.
  auto* form_peer = form != nullptr ? dynamic_cast<FormPeer*>(form->Peer()) : nullptr;
  if (form_peer == nullptr || form_peer->Window() == nullptr) return nullptr;
  FormPeer& f = *form_peer;
  switch (control.Kind()) {
    case ControlKind::Label:
      return NewLabelPeer(static_cast<Label&>(control), f);
    case ControlKind::Button:
    // The three button kinds share one peer. The cast relies on each being a Button.
    case ControlKind::BitBtn:
    case ControlKind::SpeedButton:
      return NewButtonPeer(static_cast<Button&>(control), f);
    case ControlKind::CheckBox:
      return NewCheckBoxPeer(static_cast<CheckBox&>(control), f);
    case ControlKind::RadioButton:
      return NewRadioButtonPeer(static_cast<RadioButton&>(control), f);
    case ControlKind::GroupBox:
      return NewGroupBoxPeer(static_cast<GroupBox&>(control), f);
    case ControlKind::TrackBar:
      return NewTrackBarPeer(static_cast<TrackBar&>(control), f);
    case ControlKind::ComboBox:
      return NewComboPeer(static_cast<ComboBox&>(control), f);
    case ControlKind::Edit:
      return NewEditPeer(static_cast<Edit&>(control), f);
    case ControlKind::UpDown:
      return NewUpDownPeer(static_cast<UpDown&>(control), f);
    case ControlKind::HotKeyEdit:
      return NewHotKeyPeer(static_cast<HotKeyEdit&>(control), f);
    case ControlKind::ListView:
      return NewListViewPeer(static_cast<ListView&>(control), f);
    case ControlKind::StatusBar:
      return NewStatusBarPeer(static_cast<StatusBar&>(control), f);
    case ControlKind::ProgressBar:
      return NewProgressPeer(static_cast<ProgressBar&>(control), f);
    // Kinds without a standard window are drawn by PaintedPeer, which takes the plain Control.
    case ControlKind::Image:
    case ControlKind::Shape:
    case ControlKind::Gauge:
    case ControlKind::Notebook:
    case ControlKind::NotebookPage:
    case ControlKind::Panel:
      return std::make_unique<PaintedPeer>(control, f);
    // A form is not a child window, so it gets no child peer here.
    case ControlKind::Form:
      break;
  }
  return nullptr;
}

}  // namespace nimbrel::fw::win32
