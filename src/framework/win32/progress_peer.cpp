// Progress bar.
#include "framework/track_bar.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

class ProgressPeer final : public ChildPeer {
 public:
  ProgressPeer(ProgressBar& bar, FormPeer& form) : ChildPeer(bar, form), bar_(bar) {
    // Style 0 adds no progress bar styles; the window gets only what ChildPeer::Create itself
    // supplies.
    Create(PROGRESS_CLASSW, 0);
  }
  void Sync(Aspect aspect) override {
    // Range and Value both resend the range and the position; every aspect then also goes to the
    // base peer.
    if (aspect == Aspect::Range || aspect == Aspect::Value) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    ::SendMessageW(hwnd_, PBM_SETRANGE32, static_cast<WPARAM>(bar_.Min()), bar_.Max());
    ::SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(bar_.Position()), 0);
  }

 private:
  ProgressBar& bar_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewProgressPeer(ProgressBar& bar, FormPeer& form) {
  return std::make_unique<ProgressPeer>(bar, form);
}

}  // namespace nimbrel::fw::win32
