// Shell services (shell32, the shell link object, hhctrl.ocx), atoms and hotkeys
// (user32, kernel32), and the program's own resources.
#include <algorithm>
#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {
using HtmlHelpWFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
const wchar_t* OrNull(const std::wstring& s) { return s.empty() ? nullptr : s.c_str(); }
}  // namespace

bool Win32Shell::Execute(const std::string& verb, const std::string& file, const std::string& params) {
  const std::wstring v = Widen(verb), f = Widen(file), p = Widen(params);
  const HINSTANCE rc = ::ShellExecuteW(nullptr, OrNull(v), f.c_str(), OrNull(p), nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(rc) > 32;
}

bool Win32Shell::OpenFor(uintptr_t owner_window, const std::string& file) {
  const HINSTANCE rc = ::ShellExecuteW(reinterpret_cast<HWND>(owner_window), L"open", Widen(file).c_str(),
                                       nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(rc) > 32;
}

bool Win32Shell::ShowProperties(const std::string& file) {
  const std::wstring f = Widen(ReadableFile(file));  // the sheet reads the file in this process
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.lpVerb = L"properties";
  info.lpFile = f.c_str();
  info.nShow = SW_SHOW;
  return ::ShellExecuteExW(&info) != FALSE;
}

bool Win32Shell::TaskbarPosition(TaskbarEdge& edge, Rect& rect) {
  APPBARDATA data{};
  data.cbSize = sizeof(APPBARDATA);
  if (!::SHAppBarMessage(ABM_GETTASKBARPOS, &data)) return false;
  edge = static_cast<TaskbarEdge>(data.uEdge);
  rect = {data.rc.left, data.rc.top, data.rc.right, data.rc.bottom};
  return true;
}

Rect Win32Shell::WorkArea() {
  RECT rc{};
  if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0)) return {0, 0, ScreenWidth(), ScreenHeight()};
  return {rc.left, rc.top, rc.right, rc.bottom};
}

int32_t Win32Shell::ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }
int32_t Win32Shell::ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

bool Win32Shell::ResolveShortcut(const std::string& link, std::string& target, std::string& args) {
  ComScope com;
  ComPtr<IShellLinkW> shell_link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                shell_link.out())))
    return false;
  ComPtr<IPersistFile> persist;
  if (FAILED(shell_link->QueryInterface(IID_IPersistFile, persist.out()))) return false;
  if (FAILED(persist->Load(Widen(link).c_str(), 0 /* STGM_READ */))) return false;
  // A link holds at most INFOTIPSIZE (1024) characters of path and of arguments; the
  // interface gives no length, so ask with that much room.
  constexpr int kRoom = 1024 + 1;
  std::wstring path(kRoom, L'\0'), arguments(kRoom, L'\0');
  if (FAILED(shell_link->GetPath(path.data(), kRoom, nullptr, SLGP_UNCPRIORITY))) return false;
  if (FAILED(shell_link->GetArguments(arguments.data(), kRoom))) arguments[0] = L'\0';
  target = NarrowField(path.data(), path.size());
  // '?' is in no file name: the link's path came through an ANSI copy (Wine keeps one), and
  // the item list, which keeps each name in full, says it right.
  if (target.find('?') != std::string::npos) {
    LPITEMIDLIST items = nullptr;
    if (SUCCEEDED(shell_link->GetIDList(&items)) && items != nullptr) {
      std::wstring full(kRoom, L'\0');
      if (::SHGetPathFromIDListW(items, full.data())) target = NarrowField(full.data(), full.size());
      ::CoTaskMemFree(items);
    }
  }
  args = NarrowField(arguments.data(), arguments.size());
  return true;
}

void Win32Shell::ShowHelp(const std::string& file, HelpCommand command) {
  if (!html_help_tried_) {
    html_help_tried_ = true;
    // Loaded for the rest of the program's life: help windows live on the library.
    html_help_ = reinterpret_cast<void*>(GetProc<HtmlHelpWFn>(::LoadLibraryW(L"hhctrl.ocx"), "HtmlHelpW"));
  }
  if (html_help_ == nullptr) return;
  constexpr UINT kDisplayToc = 0x01, kCloseAll = 0x12;  // HH_DISPLAY_TOC, HH_CLOSE_ALL of <htmlhelp.h>
  // Without a file (closing all) the call names no window either.
  const HWND owner = file.empty() ? nullptr : reinterpret_cast<HWND>(HelpOwnerWindow());
  const UINT code = command == HelpCommand::CloseAll ? kCloseAll : kDisplayToc;
  const std::wstring f = Widen(file);
  reinterpret_cast<HtmlHelpWFn>(html_help_)(owner, OrNull(f), code, 0);
}

std::string Win32Shell::ExpandEnvironment(const std::string& text) {
  const std::wstring wide = Widen(text);
  std::wstring expanded = GrowingText(
      [&wide](wchar_t* buf, DWORD size) { return ::ExpandEnvironmentStringsW(wide.c_str(), buf, size); },
      wide.size() + 64);
  while (!expanded.empty() && expanded.back() == L'\0') expanded.pop_back();  // counted with it
  return expanded.empty() ? text : Narrow(expanded);
}

bool Win32Shell::FolderPath(SpecialFolder folder, std::string& path) {
  // The shell's folder calls take a buffer of MAX_PATH by contract; the system's own
  // folders have a call that says how much it needs.
  std::wstring found;
  const auto special = [&found](int csidl) {
    wchar_t buf[MAX_PATH + 1] = {};
    if (::SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE)) found = buf;
  };
  switch (folder) {
    case SpecialFolder::Startup:
      special(CSIDL_STARTUP);
      break;
    case SpecialFolder::CommonStartup:
      special(CSIDL_COMMON_STARTUP);
      break;
    case SpecialFolder::Windows:
      found = GrowingText([](wchar_t* buf, DWORD size) { return ::GetWindowsDirectoryW(buf, size); });
      break;
    case SpecialFolder::System:
      found = GrowingText([](wchar_t* buf, DWORD size) { return ::GetSystemDirectoryW(buf, size); });
      break;
    case SpecialFolder::AppData:
      special(CSIDL_APPDATA);
      break;
  }
  if (found.empty()) return false;
  path = Narrow(found);
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return true;
}

uint32_t Win32Shell::ExeType(const std::string& file) {
  SHFILEINFOW info{};
  return static_cast<uint32_t>(
      ::SHGetFileInfoW(Widen(ReadableFile(file)).c_str(), 0, &info, sizeof info, SHGFI_EXETYPE));
}

IconHandle Win32Shell::ExtractFileIcon(const std::string& file, uint32_t index) {
  const HINSTANCE self = ::GetModuleHandleW(nullptr);
  const std::wstring wide = Widen(ReadableFile(file));
  // 1 is ExtractIcon's answer for a file that holds no icons: no handle.
  const HICON icon = ::ExtractIconW(self, wide.c_str(), index);
  if (reinterpret_cast<uintptr_t>(icon) > 1) return reinterpret_cast<IconHandle>(icon);
  std::vector<wchar_t> copy(wide.begin(), wide.end());
  copy.resize(std::max<size_t>(copy.size() + 1, MAX_PATH + 1), L'\0');  // the call may rewrite the name
  WORD icon_index = static_cast<WORD>(index);
  return reinterpret_cast<IconHandle>(::ExtractAssociatedIconW(self, copy.data(), &icon_index));
}

IconHandle Win32Shell::SmallFileIcon(const std::string& file) {
  // A program's own small icon straight from its resources: the shell's answer for a program
  // file that has one, at a fraction of the shell's cost. Anything else asks the shell.
  const std::wstring wide = Widen(ReadableFile(file));
  HICON small = nullptr;
  if (::ExtractIconExW(wide.c_str(), 0, nullptr, &small, 1) > 0 && small != nullptr)
    return reinterpret_cast<IconHandle>(small);
  SHFILEINFOW info{};
  if (!::SHGetFileInfoW(wide.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON)) return 0;
  return reinterpret_cast<IconHandle>(info.hIcon);
}

void Win32Shell::DestroyIcon(IconHandle icon) {
  if (icon != 0) ::DestroyIcon(reinterpret_cast<HICON>(icon));
}

namespace {
// A DIB section of size x size 32-bit pixels, top row first, filled with one colour.
struct DrawingSurface {
  explicit DrawingSurface(int size, uint32_t fill) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc = ::CreateCompatibleDC(nullptr);
    bitmap = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    if (dc == nullptr || bitmap == nullptr || bits == nullptr) return;
    old = ::SelectObject(dc, bitmap);
    std::fill(bits, bits + static_cast<size_t>(size) * static_cast<size_t>(size), fill);
  }
  ~DrawingSurface() {
    if (old != nullptr) ::SelectObject(dc, old);
    if (bitmap != nullptr) ::DeleteObject(bitmap);
    if (dc != nullptr) ::DeleteDC(dc);
  }
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;
  bool Ready() const { return old != nullptr; }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
};
}  // namespace

// Drawn once on black and once on white: where the two agree the icon covers the pixel, and
// how far they differ is how much of the background shows through.
bool Win32Shell::DrawIconPicture(IconHandle icon, int32_t size, IconPicture& out) {
  if (icon == 0 || size <= 0 || size > 256) return false;
  const HICON handle = reinterpret_cast<HICON>(icon);
  DrawingSurface black(size, 0x000000), white(size, 0xFFFFFF);
  if (!black.Ready() || !white.Ready()) return false;
  if (!::DrawIconEx(black.dc, 0, 0, handle, size, size, 0, nullptr, DI_NORMAL) ||
      !::DrawIconEx(white.dc, 0, 0, handle, size, size, 0, nullptr, DI_NORMAL))
    return false;
  ::GdiFlush();
  const auto n = static_cast<size_t>(size) * static_cast<size_t>(size);
  out.size = size;
  out.pixels.assign(n, 0);
  out.opaque.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t b = black.bits[i] & 0xFFFFFF, w = white.bits[i] & 0xFFFFFF;
    // Background that shows through, from the green channel (0 covered .. 255 clear).
    const int through = static_cast<int>((w >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    const int alpha = 255 - std::clamp(through, 0, 255);
    if (alpha < 128) continue;
    uint32_t rgb = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int channel = static_cast<int>((b >> shift) & 0xFF) * 255 / alpha;
      rgb |= static_cast<uint32_t>(std::min(channel, 255)) << shift;
    }
    out.pixels[i] = rgb;  // the DIB's 0x00RRGGBB is the picture's order
    out.opaque[i] = 1;
  }
  return true;
}

bool Win32Shell::CreateShortcut(const std::string& link, const std::string& target, const std::string& args) {
  ComScope com;
  ComPtr<IShellLinkW> shell_link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                shell_link.out())))
    return false;
  if (FAILED(shell_link->SetPath(Widen(target).c_str())) ||
      FAILED(shell_link->SetArguments(Widen(args).c_str())))
    return false;
  ComPtr<IPersistFile> persist;
  if (FAILED(shell_link->QueryInterface(IID_IPersistFile, persist.out()))) return false;
  return SUCCEEDED(persist->Save(Widen(link).c_str(), TRUE));
}

// ---- atoms and hotkeys ----

uint16_t Win32HotKeys::AddGlobalAtom(const std::string& name) {
  return ::GlobalAddAtomW(Widen(name).c_str());
}
void Win32HotKeys::DeleteGlobalAtom(uint16_t atom) { ::GlobalDeleteAtom(atom); }
uint16_t Win32HotKeys::FindGlobalAtom(const std::string& name) {
  return ::GlobalFindAtomW(Widen(name).c_str());
}

bool Win32HotKeys::Register(int id, uint32_t modifiers, uint32_t virtual_key) {
  return ::RegisterHotKey(reinterpret_cast<HWND>(HotKeyWindow()), id, modifiers, virtual_key) != FALSE;
}

bool Win32HotKeys::Unregister(int id) {
  return ::UnregisterHotKey(reinterpret_cast<HWND>(HotKeyWindow()), id) != FALSE;
}

// ---- resources ----

bool Win32Resources::Find(const std::string& type, const std::string& name, const void*& data,
                          uint32_t& size) {
  const HMODULE self = ::GetModuleHandleW(nullptr);
  const HRSRC info = ::FindResourceW(self, Widen(name).c_str(), Widen(type).c_str());
  if (info == nullptr) return false;
  const HGLOBAL loaded = ::LoadResource(self, info);  // module memory: nothing to release
  if (loaded == nullptr) return false;
  const void* bytes = ::LockResource(loaded);
  if (bytes == nullptr) return false;
  data = bytes;
  size = ::SizeofResource(self, info);
  return true;
}

}  // namespace nimbrel::platform::win32
