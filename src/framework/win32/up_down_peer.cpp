// Up-down arrows: the framework writes the number into the edit.
#include "framework/edits.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

class UpDownPeer final : public ChildPeer {
 public:
  UpDownPeer(UpDown& updown, FormPeer& form) : ChildPeer(updown, form), updown_(updown) {
    Create(UPDOWN_CLASSW, UDS_NOTHOUSANDS);
  }
  // Steps the model by one in the direction of iDelta and writes its position back. A zero delta
  // steps nothing but still rewrites the position.
  LRESULT OnNotify(NMHDR& header) override {
    if (header.code != UDN_DELTAPOS) return 0;
    const auto& change = reinterpret_cast<NMUPDOWN&>(header);
    if (change.iDelta > 0) {
      updown_.UserUp();
    } else if (change.iDelta < 0) {
      updown_.UserDown();
    }
    SyncValue();
    return TRUE;  // the control keeps the position the framework wrote
  }
  void Sync(Aspect aspect) override {
    // A range change writes the range and then the position, since SyncAll ends with SyncValue.
    if (aspect == Aspect::Range) SyncAll();
    if (aspect == Aspect::Value) SyncValue();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly(
        [&] { ::SendMessageW(hwnd_, UDM_SETRANGE32, static_cast<WPARAM>(updown_.Min()), updown_.Max()); });
    SyncValue();
  }

 private:
  void SyncValue() {
    Quietly([&] { ::SendMessageW(hwnd_, UDM_SETPOS32, 0, updown_.Position()); });
  }
  UpDown& updown_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewUpDownPeer(UpDown& up_down, FormPeer& form) {
  return std::make_unique<UpDownPeer>(up_down, form);
}

}  // namespace nimbrel::fw::win32
