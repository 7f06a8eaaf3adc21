// Check boxes and radio buttons: the framework owns the tick and the grouping.
#include "framework/buttons.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

template <class T>
class CheckPeer final : public ChildPeer {
 public:
  CheckPeer(T& box, FormPeer& form, DWORD type) : ChildPeer(box, form), box_(box) {
    Create(L"BUTTON", WS_TABSTOP | type);
  }
  bool SeeThrough() const override { return true; }
  void OnCommand(WORD code) override {
    if (code != BN_CLICKED || Syncing()) return;
    box_.UserClick();
    SyncAll();  // a refused click leaves the tick where the framework has it
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Value) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly([&] { ::SendMessageW(hwnd_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0); });
  }

 private:
  T& box_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewCheckBoxPeer(CheckBox& box, FormPeer& form) {
  return std::make_unique<CheckPeer<CheckBox>>(box, form, BS_CHECKBOX);
}

std::unique_ptr<ChildPeer> NewRadioButtonPeer(RadioButton& button, FormPeer& form) {
  return std::make_unique<CheckPeer<RadioButton>>(button, form, BS_RADIOBUTTON);
}

}  // namespace nimbrel::fw::win32
