// Track bar: 32-bit range and position.
#include <algorithm>

#include "framework/track_bar.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

class TrackBarPeer final : public ChildPeer {
 public:
  TrackBarPeer(TrackBar& bar, FormPeer& form) : ChildPeer(bar, form), bar_(bar) {
    // No automatic ticks: with a range of millions they would be millions of ticks.
    Create(TRACKBAR_CLASSW, WS_TABSTOP | OrientationStyle());
  }
  // The track bar's background is copied from the form's composed picture beneath it.
  bool SeeThrough() const override { return true; }
  void OnScroll() override {
    // Notifications that arrive while Syncing() is true are skipped.
    if (Syncing()) return;
    const int position = static_cast<int>(::SendMessageW(hwnd_, TBM_GETPOS, 0, 0));
    if (position != bar_.Position()) bar_.UserSetPosition(position);
    // If the bar kept a different position than the one the user dragged to, the window is set
    // back to it: a drag to 150 that the bar leaves at 100 sends 100.
    if (position != bar_.Position()) SyncValue();
  }
  void Sync(Aspect aspect) override {
    switch (aspect) {
      case Aspect::Range:
        SyncAll();
        break;
      case Aspect::Value:
        SyncValue();
        break;
      case Aspect::Look: {
        // TBS_HORZ is 0, so clearing TBS_VERT and adding the current orientation switches in
        // either direction.
        LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(TBS_VERT);
        ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style | OrientationStyle());
        break;
      }
      default:
        break;
    }
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly([&] {
      ::SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, bar_.Min());
      ::SendMessageW(hwnd_, TBM_SETRANGEMAX, FALSE, bar_.Max());
      // The span is taken in 64 bits so Max - Min cannot overflow: 0..1000 gives a page of 100,
      // and 0..5 gives 0, raised to 1.
      const int page = std::max(1, static_cast<int>((static_cast<int64_t>(bar_.Max()) - bar_.Min()) / 10));
      ::SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, page);
    });
    SyncValue();
  }

 private:
  DWORD OrientationStyle() const {
    return bar_.GetOrientation() == Orientation::Vertical ? TBS_VERT : TBS_HORZ;
  }
  void SyncValue() {
    Quietly([&] { ::SendMessageW(hwnd_, TBM_SETPOS, TRUE, bar_.Position()); });
  }
  TrackBar& bar_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewTrackBarPeer(TrackBar& bar, FormPeer& form) {
  return std::make_unique<TrackBarPeer>(bar, form);
}

}  // namespace nimbrel::fw::win32
