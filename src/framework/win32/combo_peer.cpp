// Drop-down list.
#include "framework/edits.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

// Peer for ComboBox as a drop-down list. The framework's items and ItemIndex decide the contents,
// and the window is rewritten from them.
class ComboPeer final : public ChildPeer {
 public:
  ComboPeer(ComboBox& combo, FormPeer& form) : ChildPeer(combo, form), combo_(combo) {
    Create(L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
  }
  void OnCommand(WORD code) override {
    if (code != CBN_SELCHANGE || Syncing()) return;
    const int index = static_cast<int>(::SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
    combo_.UserSelect(index);
    // If the framework ends on another index, the list is set back to it. E.g. a pick of 3 that
    // leaves ItemIndex at 1 re-selects 1.
    if (combo_.ItemIndex() != index) SyncValue();
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Items) SyncAll();
    if (aspect == Aspect::Value) SyncValue();
    ChildPeer::Sync(aspect);
  }

 protected:
  // The height given at creation includes the dropped-down list.
  RECT WindowRect() const override {
    RECT r = ChildPeer::WindowRect();
    r.bottom += DeviceSize(200);
    return r;
  }
  void SyncAll() override {
    Quietly([&] {
      ::SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
      // Items are re-added in framework order, so list indexes match ItemIndex. The selection is
      // set again afterwards because CB_RESETCONTENT clears it.
      for (const std::string& item : combo_.Items())
        ::SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    });
    SyncValue();
  }

 private:
  void SyncValue() {
    // An index of -1 becomes WPARAM -1, which clears the selection.
    Quietly([&] { ::SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0); });
  }
  ComboBox& combo_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewComboPeer(ComboBox& combo, FormPeer& form) {
  return std::make_unique<ComboPeer>(combo, form);
}

}  // namespace nimbrel::fw::win32
