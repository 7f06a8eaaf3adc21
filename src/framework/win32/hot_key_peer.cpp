// Hot-key editor: HOTKEYF_* modifiers <-> the shortcut's Shift/Ctrl/Alt bits.
#include "framework/edits.h"
#include "framework/shortcut.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

// Keeps a HotKeyEdit and a hot-key control in step, translating between the control's HOTKEYF_*
// modifier byte and the shortcut's kScShift, kScCtrl and kScAlt bits. The key code travels in the
// low byte both ways.
class HotKeyPeer final : public ChildPeer {
 public:
  HotKeyPeer(HotKeyEdit& editor, FormPeer& form) : ChildPeer(editor, form), editor_(editor) {
    Create(HOTKEY_CLASSW, WS_TABSTOP, WS_EX_CLIENTEDGE);
  }
  void OnCommand(WORD code) override {
    if (code != EN_CHANGE || Syncing()) return;
    // The low byte holds the virtual key and the high byte the modifiers. Changes made while
    // syncing are not reported back.
    const WORD value = LOWORD(::SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0));
    const BYTE modifiers = HIBYTE(value);
    uint16_t shortcut = LOBYTE(value);
    if (modifiers & HOTKEYF_SHIFT) shortcut |= kScShift;
    if (modifiers & HOTKEYF_CONTROL) shortcut |= kScCtrl;
    if (modifiers & HOTKEYF_ALT) shortcut |= kScAlt;
    editor_.UserSetHotKey(shortcut);
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Value) SyncAll();
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    const uint16_t shortcut = editor_.HotKey();
    BYTE modifiers = 0;
    if (shortcut & kScShift) modifiers |= HOTKEYF_SHIFT;
    if (shortcut & kScCtrl) modifiers |= HOTKEYF_CONTROL;
    if (shortcut & kScAlt) modifiers |= HOTKEYF_ALT;
    // Only the low byte goes to the control as its key. Bits of the shortcut other than the three
    // modifiers are dropped.
    Quietly([&] { ::SendMessageW(hwnd_, HKM_SETHOTKEY, MAKEWORD(shortcut & 0xFF, modifiers), 0); });
  }

 private:
  HotKeyEdit& editor_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewHotKeyPeer(HotKeyEdit& editor, FormPeer& form) {
  return std::make_unique<HotKeyPeer>(editor, form);
}

}  // namespace nimbrel::fw::win32
