// The peer of the controls the form paints itself (pictures, shapes, gauges) and of the
// containers that are no window: each change repaints the control's rectangle of the form.
#include "framework/win32/peers.h"

namespace nimbrel::fw::win32 {

PaintedPeer::PaintedPeer(Control& control, FormPeer& form) : Win32Peer(control), form_(form), last_(Area()) {
  form_.InvalidateBackground(last_);
}

PaintedPeer::~PaintedPeer() {
  form_.Forget(control_);
  form_.InvalidateBackground(last_);
}

RECT PaintedPeer::Area() const { return FormRect(control_); }

void PaintedPeer::Sync(Aspect aspect) {
  switch (aspect) {
    case Aspect::Bounds: {
      form_.InvalidateBackground(last_);
      last_ = Area();
      form_.InvalidateBackground(last_);
      SyncDescendants(control_, Aspect::Bounds);
      break;
    }
    case Aspect::Enabled:
      SyncDescendants(control_, Aspect::Enabled);
      break;
    case Aspect::Text:
    case Aspect::Hint:
    case Aspect::Font:
      break;
    default:
      form_.InvalidateBackground(last_);
      break;
  }
}

}  // namespace nimbrel::fw::win32
