// The notification-area icon (Shell_NotifyIcon) and pop-up menus (TrackPopupMenu) with their
// items' pictures.
#include <algorithm>
#include <iterator>
#include <vector>

#include "framework/image_list.h"
#include "framework/menu.h"
#include "framework/tray_icon.h"
#include "framework/win32/win32_common.h"

#ifndef NIN_BALLOONUSERCLICK
#define NIN_BALLOONUSERCLICK (WM_USER + 5)
#endif

namespace nimbrel::fw::win32 {
namespace {

class TrayPeer;
std::vector<TrayPeer*> g_tray_peers;
// The smallest id no live icon uses: the program's one icon is always id 1.
UINT FreeIconId();

// A text into a fixed field of the record, cut at a whole character if too long.
void CopyText(wchar_t* to, size_t capacity, const std::string& text) {
  const std::wstring wide = Widen(text);
  size_t n = std::min(wide.size(), capacity - 1);
  if (n > 0 && n < wide.size() && IS_HIGH_SURROGATE(wide[n - 1])) --n;
  std::copy_n(wide.data(), n, to);
  to[n] = L'\0';
}

class TrayPeer final : public ControlPeer {
 public:
  explicit TrayPeer(TrayIcon& icon) : icon_(icon), id_(FreeIconId()) {
    g_tray_peers.push_back(this);
    if (icon_.IconVisible()) Add();
  }
  ~TrayPeer() override {
    if (added_) Command(NIM_DELETE, 0);
    g_tray_peers.erase(std::remove(g_tray_peers.begin(), g_tray_peers.end(), this), g_tray_peers.end());
  }
  UINT Id() const { return id_; }
  TrayIcon& Icon() const { return icon_; }

  void Sync(Aspect aspect) override {
    switch (aspect) {
      case Aspect::Visible:
        if (icon_.IconVisible() && !added_) {
          Add();
        } else if (!icon_.IconVisible() && added_) {
          Command(NIM_DELETE, 0);
          added_ = false;
        }
        break;
      case Aspect::Window:
        UpdateIcon();
        if (added_) Command(NIM_MODIFY, NIF_ICON);
        RetryAdd();
        break;
      case Aspect::Hint:
      case Aspect::Text:
        if (added_) Command(NIM_MODIFY, NIF_TIP);
        RetryAdd();
        break;
      case Aspect::Balloon:
        ShowBalloon();
        break;
      default:
        break;
    }
  }

  // The icon could not be added (no notification area yet): try again on a change.
  void RetryAdd() {
    if (icon_.IconVisible() && !added_) Add();
  }
  // The shell restarted: its icons are gone.
  void ReAdd() {
    if (!icon_.IconVisible()) return;
    added_ = false;
    Add();
  }

 private:
  void Add() {
    UpdateIcon();
    // A busy shell (at logon) can add the icon yet report a failure; every later add then
    // fails because the icon is there, so ask whether it is by changing it.
    added_ = Command(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP) ||
             Command(NIM_MODIFY, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  }
  void UpdateIcon() {
    ImageList* list = icon_.IconList();
    const int index = icon_.IconIndex();
    if (list != nullptr && index >= 0 && index < list->Count()) {
      handle_ = IconFromBitmap(list->Image(index));
    } else {
      handle_.Reset();
    }
  }
  bool Command(DWORD message, UINT flags) {
    NOTIFYICONDATAW data{};
    // The size of the version with balloons, which every shell since 2000 accepts.
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = AppWindow();
    data.uID = id_;
    data.uFlags = flags;
    data.uCallbackMessage = kMsgTray;
    data.hIcon = handle_ ? handle_.Get() : ProgramIcon(::GetSystemMetrics(SM_CXSMICON));
    CopyText(data.szTip, std::size(data.szTip), icon_.Hint());
    return ::Shell_NotifyIconW(message, &data) != FALSE;
  }
  void ShowBalloon() {
    const auto& balloon = icon_.CurrentBalloon();
    if (!added_ || !balloon) return;
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = AppWindow();
    data.uID = id_;
    data.uFlags = NIF_INFO;
    CopyText(data.szInfoTitle, std::size(data.szInfoTitle), balloon->title);
    CopyText(data.szInfo, std::size(data.szInfo), balloon->text);
    data.dwInfoFlags = static_cast<DWORD>(balloon->kind);  // NIIF_NONE/INFO/WARNING/ERROR are 0..3
    data.uTimeout = static_cast<UINT>(std::max(balloon->seconds, 0)) * 1000u;
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
  }

  TrayIcon& icon_;
  UINT id_;
  bool added_ = false;
  IconHandle handle_;
};

UINT FreeIconId() {
  UINT id = 1;
  while (std::any_of(g_tray_peers.begin(), g_tray_peers.end(), [&](TrayPeer* p) { return p->Id() == id; }))
    ++id;
  return id;
}

}  // namespace

std::unique_ptr<ControlPeer> CreateTrayIconPeer(TrayIcon& icon) { return std::make_unique<TrayPeer>(icon); }

void ReAddTrayIcons() {
  for (TrayPeer* peer : g_tray_peers) peer->ReAdd();
}

void HandleTrayMessage(WPARAM id, LPARAM event) {
  auto it = std::find_if(g_tray_peers.begin(), g_tray_peers.end(),
                         [&](TrayPeer* p) { return p->Id() == static_cast<UINT>(id); });
  if (it == g_tray_peers.end()) return;
  TrayIcon& icon = (*it)->Icon();
  switch (static_cast<UINT>(event)) {
    case WM_RBUTTONUP: {
      POINT pt;
      ::GetCursorPos(&pt);
      // Without the foreground the menu would not close when the user clicks elsewhere.
      ::SetForegroundWindow(AppWindow());
      icon.UserRightClick(pt.x, pt.y);
      break;
    }
    case WM_LBUTTONDBLCLK:
      icon.UserDoubleClick();
      break;
    case NIN_BALLOONUSERCLICK:
      icon.UserBalloonClick();
      break;
    default:
      break;
  }
}

namespace {

// An item's picture as Vista and later draw it beside the text: a 32-bit DIB section with
// premultiplied alpha, its rows bottom first as the menu's own pictures are. The pictures'
// alpha is all or nothing, so an opaque pixel keeps its colour and a transparent one is 0.
// The picture is used at its own size: an image list's pictures are drawn at the display's
// scale already. Null when the picture is empty or GDI refused.
GdiObject MenuBitmap(const Bitmap& picture) {
  const int w = picture.Width(), h = picture.Height();
  uint32_t* bits = nullptr;
  GdiObject bitmap = CreateDib32(w, h, false, bits);
  if (!bitmap) return {};
  const auto& pixels = picture.Pixels();
  for (int y = 0; y < h; ++y) {
    uint32_t* row = bits + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x)
      row[x] = picture.Opaque(x, y) ? (pixels[static_cast<size_t>(y * w + x)] | 0xFF000000u) : 0u;
  }
  return bitmap;
}

// Gives the item its picture from the menu's image list, kept alive in `pictures`. An item
// without one, or one GDI refused, stays text alone.
void SetItemPicture(HMENU handle, UINT id, const MenuItem& item, std::vector<GdiObject>& pictures) {
  const ImageList* images = item.Menu() != nullptr ? item.Menu()->Images() : nullptr;
  const int index = item.ImageIndex();
  if (images == nullptr || index < 0 || index >= images->Count()) return;
  GdiObject bitmap = MenuBitmap(images->Image(index));
  if (!bitmap) return;
  MENUITEMINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_BITMAP;
  info.hbmpItem = static_cast<HBITMAP>(bitmap.Get());
  if (::SetMenuItemInfoW(handle, id, FALSE, &info)) pictures.push_back(std::move(bitmap));
}

}  // namespace

void TrackPopup(PopupMenu& menu, int x, int y) {
  // The items' pictures: the menu does not own them, so they must outlive it (declared first,
  // they are deleted after it is destroyed).
  std::vector<GdiObject> pictures;
  MenuHandle handle(::CreatePopupMenu());
  if (!handle) return;
  // The items as they were when the menu opened; the chosen one is clicked afterwards.
  const std::vector<MenuItem*> items = menu.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = *items[i];
    const UINT id = static_cast<UINT>(i + 1);
    if (item.IsSeparator()) {
      ::AppendMenuW(handle.Get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    ::AppendMenuW(handle.Get(), MF_STRING | (item.Enabled() ? MF_ENABLED : MF_GRAYED), id,
                  Widen(item.Caption()).c_str());
    if (item.Default()) ::SetMenuDefaultItem(handle.Get(), id, FALSE);
    SetItemPicture(handle.Get(), id, item, pictures);
  }
  // A menu of a form's control belongs to that form; the tray's to the hidden window.
  HWND owner = ::GetActiveWindow();
  if (owner == nullptr) owner = AppWindow();
  const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
      handle.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, x, y, 0, owner, nullptr));
  // So the menu closes properly the next time (the shell's known requirement).
  ::PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= items.size()) items[chosen - 1]->UserClick();
}

}  // namespace nimbrel::fw::win32
