// One-line edit: typing goes through the framework's key filter.
#include <algorithm>
#include <string_view>

#include "framework/edits.h"
#include "framework/win32/control_peers.h"

namespace nimbrel::fw::win32 {
namespace {

// Where the program counts a text's bytes (UTF-8) the window counts UTF-16 units.
int WideIndex(const std::string& text, int byte) {
  const size_t n = std::min(static_cast<size_t>(std::max(byte, 0)), text.size());
  return static_cast<int>(Widen(std::string_view(text).substr(0, n)).size());
}
int ByteIndex(const std::wstring& text, int unit) {
  const size_t n = std::min(static_cast<size_t>(std::max(unit, 0)), text.size());
  return static_cast<int>(Narrow(std::wstring_view(text).substr(0, n)).size());
}

class EditPeer final : public ChildPeer {
 public:
  EditPeer(Edit& edit, FormPeer& form) : ChildPeer(edit, form), edit_(edit) {
    Create(L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  }
  void OnCommand(WORD code) override {
    // Paste, cut, undo: the window changed its text by itself.
    if (code == EN_CHANGE && !Syncing()) {
      std::string text = WindowText(hwnd_);
      if (text != edit_.Text()) edit_.UserSetText(std::move(text));
    }
  }
  void Sync(Aspect aspect) override {
    if (aspect == Aspect::Text || aspect == Aspect::Value) {
      SyncAll();
      return;
    }
    ChildPeer::Sync(aspect);
  }

 protected:
  void SyncAll() override {
    Quietly([&] {
      const std::string& text = edit_.Text();
      if (WindowText(hwnd_) != text) ::SetWindowTextW(hwnd_, Widen(text).c_str());
      ::SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(WideIndex(text, edit_.SelStart())),
                     static_cast<LPARAM>(WideIndex(text, edit_.SelStart() + edit_.SelLength())));
    });
    // Up-down arrows read their position from this text.
    if (WinControl* parent = edit_.Parent())
      for (Control* sibling : parent->Children())
        if (auto* updown = dynamic_cast<UpDown*>(sibling); updown != nullptr && updown->Associate() == &edit_)
          if (ControlPeer* peer = updown->Peer()) peer->Sync(Aspect::Value);
  }
  LRESULT WindowProc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    switch (msg) {
      case WM_CHAR:
        // The framework's key filter takes ASCII; any other character the window types
        // itself and hands over as a change of text, as a paste does.
        if (wparam < 0x80) {
          AdoptSelection();
          if (edit_.UserKeyPress(static_cast<char>(wparam))) return 0;
        }
        break;
      case WM_KEYDOWN: {
        AdoptSelection();
        uint8_t shift = 0;
        if (::GetKeyState(VK_SHIFT) < 0) shift |= kShiftKey;
        if (::GetKeyState(VK_CONTROL) < 0) shift |= kCtrlKey;
        if (::GetKeyState(VK_MENU) < 0) shift |= kAltKey;
        if (edit_.UserKeyDown(static_cast<uint16_t>(wparam), shift)) return 0;
        break;
      }
      case WM_KILLFOCUS: {
        const LRESULT result = ChildPeer::WindowProc(msg, wparam, lparam);
        edit_.UserExit();
        return result;
      }
      default:
        break;
    }
    return ChildPeer::WindowProc(msg, wparam, lparam);
  }

 private:
  // The user may have moved the caret with the mouse or the arrows.
  void AdoptSelection() {
    DWORD start = 0, end = 0;
    ::SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    std::wstring text(static_cast<size_t>(std::max(::GetWindowTextLengthW(hwnd_), 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        std::max(::GetWindowTextW(hwnd_, text.data(), static_cast<int>(text.size())), 0)));
    const int from = ByteIndex(text, static_cast<int>(start)), to = ByteIndex(text, static_cast<int>(end));
    if (from != edit_.SelStart() || to - from != edit_.SelLength()) edit_.SetSelection(from, to - from);
  }
  Edit& edit_;
};

}  // namespace

std::unique_ptr<ChildPeer> NewEditPeer(Edit& edit, FormPeer& form) {
  return std::make_unique<EditPeer>(edit, form);
}

}  // namespace nimbrel::fw::win32
