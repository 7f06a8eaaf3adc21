// nimbrel_driver.exe: acts as a user on the program under test, from a second process in
// the same Wine desktop. One command per run; answers are lines "key value..." on stdout,
// fields separated by tabs where a text may hold spaces. Exit code 0 on success, 1 when the
// thing asked for is not there (or a wait timed out), 2 on a usage error.
//
// Windows are named by their exact title, as "@Form" by the form name their controls
// carry (several of the program's windows share a title), or as "hwnd:0x0001002a" by the
// handle another answer gave (a message box has its program's title); "--pid N" before the command
// restricts every window search to one process. Child controls are named by
//   #ID          control ID
//   @Form.Name   the descendant whose "NimbrelName" property names this component
//   Class#N      the N-th (from 0) descendant of that window class, in Z order
//   text         the first descendant whose window text is exactly this
// "wait-until" repeats any other command inside this one process until its answer shows what
// the caller waits for, so a test that polls starts one Wine process, not one per look.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <wincrypt.h>
#include <winver.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kOk = 0;
constexpr int kNotFound = 1;
constexpr int kUsage = 2;

DWORD g_pid_filter = 0;

// ---- small RAII and text helpers -------------------------------------------------------

struct Handle {
  HANDLE h = nullptr;
  explicit Handle(HANDLE handle) : h(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  ~Handle() {
    if (h) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  explicit operator bool() const { return h != nullptr; }
};

struct RegKey {
  HKEY h = nullptr;
  ~RegKey() {
    if (h) RegCloseKey(h);
  }
};

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

// Tabs and line breaks inside a text would break the line format.
std::string Escaped(const std::wstring& w) {
  std::string out;
  for (char c : Utf8(w)) {
    switch (c) {
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// wait-until runs a command again and again in this process and looks at its answer: while
// it does, answer lines go to g_capture instead of stdout.
std::string* g_capture = nullptr;

void Emit(const std::string& line) {
  if (g_capture) {
    *g_capture += line;
    *g_capture += '\n';
    return;
  }
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);  // the caller reads lines while we still run
}

std::string Formatted(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  return out;
}

void Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  Emit(Formatted(fmt, args));
  va_end(args);
}

int Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int Fail(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  Emit("error\t" + Formatted(fmt, args));
  va_end(args);
  return kNotFound;
}

std::wstring WindowText(HWND hwnd) {
  // WM_GETTEXT is marshalled across processes; GetWindowText is not for other processes' controls.
  LRESULT len = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000,
                           reinterpret_cast<PDWORD_PTR>(&len)))
    return {};
  // The text may change between the two messages (a status line being set): room to spare,
  // and once more with more room when the text filled it, so a longer new text is not cut.
  std::wstring text;
  DWORD_PTR got = 0;
  for (size_t room = static_cast<size_t>(len) + 256;; room *= 4) {
    text.assign(room, L'\0');
    got = 0;
    SendMessageTimeoutW(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 2000, &got);
    if (got + 1 < room || room > (1u << 20)) break;
  }
  text.resize(got);
  return text;
}

std::wstring ClassName(HWND hwnd) {
  wchar_t buf[256] = {};
  GetClassNameW(hwnd, buf, 256);
  return buf;
}

std::string HwndText(HWND hwnd) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%08lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
  return buf;
}

DWORD WindowPid(HWND hwnd) {
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

bool ParseUnsigned(const wchar_t* s, unsigned long& out) {
  wchar_t* end = nullptr;
  out = std::wcstoul(s, &end, 0);
  return end && *end == 0 && end != s;
}

// ---- finding windows ---------------------------------------------------------------------

BOOL CALLBACK Collect(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  EnumWindows(Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::vector<HWND> Descendants(HWND top) {
  std::vector<HWND> all;
  EnumChildWindows(top, Collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

// "FormName.ComponentName" from the control's property (a global atom), or empty.
std::wstring NimbrelName(HWND hwnd) {
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropW(hwnd, L"NimbrelName")));
  if (atom == 0) return {};
  wchar_t buf[256] = {};
  UINT n = GlobalGetAtomNameW(atom, buf, 256);
  return std::wstring(buf, n);
}

// A top window whose controls are named "<form>.<component>".
bool IsForm(HWND top, const std::wstring& form) {
  const std::wstring prefix = form + L".";
  for (HWND c : Descendants(top))
    if (NimbrelName(c).rfind(prefix, 0) == 0) return true;
  return false;
}

bool Matches(HWND hwnd, const std::wstring& title) {
  if (title.size() > 1 && title[0] == L'@') return IsForm(hwnd, title.substr(1));
  if (title.rfind(L"hwnd:", 0) == 0) return Utf8(title.substr(5)) == HwndText(hwnd);
  return WindowText(hwnd) == title;
}

// A program may keep hidden windows with the same title (an application window), so a
// visible one wins.
HWND FindTop(const std::wstring& title) {
  HWND hidden = nullptr;
  for (HWND hwnd : TopLevelWindows()) {
    if (g_pid_filter && WindowPid(hwnd) != g_pid_filter) continue;
    if (!Matches(hwnd, title)) continue;
    if (IsWindowVisible(hwnd)) return hwnd;
    if (!hidden) hidden = hwnd;
  }
  return hidden;
}

HWND FindChild(HWND top, const std::wstring& which) {
  auto children = Descendants(top);
  if (which.size() > 1 && which[0] == L'@') {
    for (HWND c : children)
      if (NimbrelName(c) == which.substr(1)) return c;
    return nullptr;
  }
  if (which.size() > 1 && which[0] == L'#') {
    unsigned long id = 0;
    if (!ParseUnsigned(which.c_str() + 1, id)) return nullptr;
    for (HWND c : children)
      if (static_cast<unsigned long>(GetDlgCtrlID(c)) == id) return c;
    return nullptr;
  }
  size_t hash = which.rfind(L'#');
  unsigned long index = 0;
  if (hash != std::wstring::npos && hash > 0 && ParseUnsigned(which.c_str() + hash + 1, index)) {
    std::wstring cls = which.substr(0, hash);
    for (HWND c : children)
      if (_wcsicmp(ClassName(c).c_str(), cls.c_str()) == 0 && index-- == 0) return c;
    return nullptr;
  }
  for (HWND c : children)
    if (WindowText(c) == which) return c;
  return nullptr;
}

// Resolves "<title> <child>" arguments; prints the error itself.
bool ResolveChild(const std::wstring& title, const std::wstring& which, HWND& top, HWND& child) {
  top = FindTop(title);
  if (!top) {
    Fail("no window titled %s", Utf8(title).c_str());
    return false;
  }
  child = FindChild(top, which);
  if (!child) {
    Fail("no child %s in %s", Utf8(which).c_str(), Utf8(title).c_str());
    return false;
  }
  return true;
}

bool IsClass(HWND hwnd, const wchar_t* cls) { return _wcsicmp(ClassName(hwnd).c_str(), cls) == 0; }

// The state a user sees in a control beyond its text, as one field.
std::string StateOf(HWND hwnd) {
  char buf[64] = "-";
  DWORD_PTR r = 0;
  auto ask = [&](UINT msg) { return SendMessageTimeoutW(hwnd, msg, 0, 0, SMTO_ABORTIFHUNG, 2000, &r) != 0; };
  if (IsClass(hwnd, WC_BUTTONW)) {
    LONG type = GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    bool checkable = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                     type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE;
    if (checkable && ask(BM_GETCHECK))
      std::snprintf(buf, sizeof buf, "check=%lu", static_cast<unsigned long>(r));
  } else if (IsClass(hwnd, WC_COMBOBOXW)) {
    if (ask(CB_GETCURSEL))
      std::snprintf(buf, sizeof buf, "sel=%ld", static_cast<long>(static_cast<LRESULT>(r)));
  } else if (IsClass(hwnd, TRACKBAR_CLASSW)) {
    if (ask(TBM_GETPOS))
      std::snprintf(buf, sizeof buf, "pos=%ld", static_cast<long>(static_cast<LRESULT>(r)));
  } else if (IsClass(hwnd, PROGRESS_CLASSW)) {
    if (ask(PBM_GETPOS))
      std::snprintf(buf, sizeof buf, "pos=%ld", static_cast<long>(static_cast<LRESULT>(r)));
  } else if (IsClass(hwnd, UPDOWN_CLASSW)) {
    if (ask(UDM_GETPOS32))
      std::snprintf(buf, sizeof buf, "pos=%ld", static_cast<long>(static_cast<LRESULT>(r)));
  } else if (IsClass(hwnd, WC_LISTVIEWW)) {
    if (ask(LVM_GETITEMCOUNT)) std::snprintf(buf, sizeof buf, "rows=%lu", static_cast<unsigned long>(r));
  } else if (IsClass(hwnd, HOTKEY_CLASSW)) {
    if (ask(HKM_GETHOTKEY)) std::snprintf(buf, sizeof buf, "hotkey=0x%04lx", static_cast<unsigned long>(r));
  }
  return buf;
}

RECT ClientRectIn(HWND top, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool SendWait(HWND hwnd, UINT msg, WPARAM w, LPARAM l, DWORD_PTR* result = nullptr) {
  DWORD_PTR r = 0;
  bool ok = SendMessageTimeoutW(hwnd, msg, w, l, SMTO_ABORTIFHUNG, 10000, &r) != 0;
  if (result) *result = r;
  return ok;
}

// Focus on the target's top window so that keyboard input lands there.
void Activate(HWND top) {
  SetForegroundWindow(top);
  for (int i = 0; i < 50 && GetForegroundWindow() != top; ++i) Sleep(20);
}

// ---- commands ---------------------------------------------------------------------------

using Args = std::vector<std::wstring>;

int CmdWaitWindow(const Args& a) {
  if (a.size() != 2) return kUsage;
  unsigned long timeout = 0;
  if (!ParseUnsigned(a[1].c_str(), timeout)) return kUsage;
  DWORD start = GetTickCount();
  for (;;) {
    HWND hwnd = FindTop(a[0]);
    if (hwnd && IsWindowVisible(hwnd)) {
      // Shown is not yet ready: the program may still be setting up behind a visible window.
      // Ready is when its user-interface thread waits for input with none pending.
      Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, WindowPid(hwnd)));
      DWORD spent = GetTickCount() - start;
      if (process) WaitForInputIdle(process.h, spent < timeout ? timeout - spent : 0);
      Line("hwnd\t%s\tpid\t%lu", HwndText(hwnd).c_str(), static_cast<unsigned long>(WindowPid(hwnd)));
      return kOk;
    }
    if (GetTickCount() - start >= timeout) return Fail("timeout waiting for window %s", Utf8(a[0]).c_str());
    Sleep(50);
  }
}

int CmdWindows(const Args& a) {
  if (a.size() > 1) return kUsage;
  for (HWND hwnd : TopLevelWindows()) {
    if (g_pid_filter && WindowPid(hwnd) != g_pid_filter) continue;
    if (!a.empty() && !Matches(hwnd, a[0])) continue;
    std::wstring text = WindowText(hwnd);
    Line("window\t%s\t%lu\t%s\t%d\t%s", HwndText(hwnd).c_str(), static_cast<unsigned long>(WindowPid(hwnd)),
         Escaped(ClassName(hwnd)).c_str(), IsWindowVisible(hwnd) ? 1 : 0, Escaped(text).c_str());
  }
  return kOk;
}

int CmdClientSize(const Args& a) {
  if (a.size() != 1) return kUsage;
  HWND top = FindTop(a[0]);
  if (!top) return Fail("no window titled %s", Utf8(a[0]).c_str());
  RECT r{};
  GetClientRect(top, &r);
  Line("client-size\t%ld\t%ld", r.right - r.left, r.bottom - r.top);
  POINT origin{0, 0};  // on the screen, to cut the client area out of a screenshot
  ClientToScreen(top, &origin);
  Line("client-origin\t%ld\t%ld", origin.x, origin.y);
  return kOk;
}

int CmdWindowInfo(const Args& a) {
  if (a.size() != 1) return kUsage;
  HWND top = FindTop(a[0]);
  if (!top) return Fail("no window titled %s", Utf8(a[0]).c_str());
  RECT r{};
  GetWindowRect(top, &r);
  LONG style = GetWindowLongW(top, GWL_STYLE);
  Line("hwnd\t%s", HwndText(top).c_str());
  Line("pid\t%lu", static_cast<unsigned long>(WindowPid(top)));
  Line("class\t%s", Escaped(ClassName(top)).c_str());
  Line("rect\t%ld\t%ld\t%ld\t%ld", r.left, r.top, r.right, r.bottom);
  Line("style\t0x%08lx", static_cast<unsigned long>(style));
  Line("visible\t%d", IsWindowVisible(top) ? 1 : 0);
  Line("minimized\t%d", IsIconic(top) ? 1 : 0);
  Line("foreground\t%d", GetForegroundWindow() == top ? 1 : 0);
  return kOk;
}

// child <class> <id> <visible> <enabled> <left>,<top>,<right>,<bottom> <state> <text> <name>
// (rect in the top window's client coordinates; name: the NimbrelName property, or "-")
int CmdTexts(const Args& a) {
  if (a.size() != 1) return kUsage;
  HWND top = FindTop(a[0]);
  if (!top) return Fail("no window titled %s", Utf8(a[0]).c_str());
  for (HWND c : Descendants(top)) {
    RECT r = ClientRectIn(top, c);
    std::wstring name = NimbrelName(c);
    Line("child\t%s\t%d\t%d\t%d\t%ld,%ld,%ld,%ld\t%s\t%s\t%s", Escaped(ClassName(c)).c_str(), GetDlgCtrlID(c),
         IsWindowVisible(c) ? 1 : 0, IsWindowEnabled(c) ? 1 : 0, r.left, r.top, r.right, r.bottom,
         StateOf(c).c_str(), Escaped(WindowText(c)).c_str(), name.empty() ? "-" : Escaped(name).c_str());
  }
  return kOk;
}

// text-fit <title>...: every named control's text measured by the program itself (it answers
// the registered message "NimbrelTextExtent" with its own font; a font handle means
// nothing outside its process), beside the room the control gives it, for each window in
// turn (several in one call: one Wine process for all of them):
//   window <title>                                                    (before each window's lines)
//   fit <name> <class> <style> <client-width> <client-height> <text-width> <text-height> <text>
//   column <name> <index> <column-width> <text-width> <text-height>   (list views' headers)
int CmdTextFit(const Args& a) {
  if (a.empty()) return kUsage;
  const UINT extent = RegisterWindowMessageW(L"NimbrelTextExtent");
  for (const std::wstring& title : a) {
    HWND top = FindTop(title);
    if (!top) return Fail("no window titled %s", Utf8(title).c_str());
    Line("window\t%s", Escaped(title).c_str());
    for (HWND c : Descendants(top)) {
      const std::wstring name = NimbrelName(c);
      if (name.empty()) continue;
      DWORD_PTR r = 0;
      if (!SendWait(c, extent, 0, 0, &r) || static_cast<LRESULT>(r) == -1) continue;
      RECT client{};
      GetClientRect(c, &client);
      Line("fit\t%s\t%s\t0x%08lx\t%ld\t%ld\t%u\t%u\t%s", Escaped(name).c_str(), Escaped(ClassName(c)).c_str(),
           static_cast<unsigned long>(GetWindowLongW(c, GWL_STYLE)), client.right, client.bottom, LOWORD(r),
           HIWORD(r), Escaped(WindowText(c)).c_str());
      if (!IsClass(c, WC_LISTVIEWW)) continue;
      HWND header = reinterpret_cast<HWND>(SendMessageW(c, LVM_GETHEADER, 0, 0));
      const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
      for (int i = 0; i < columns; ++i) {
        DWORD_PTR width = 0;
        if (!SendWait(c, LVM_GETCOLUMNWIDTH, i, 0, &width) || !SendWait(c, extent, i + 1, 0, &r) ||
            static_cast<LRESULT>(r) == -1)
          continue;
        Line("column\t%s\t%d\t%lu\t%u\t%u", Escaped(name).c_str(), i, static_cast<unsigned long>(width),
             LOWORD(r), HIWORD(r));
      }
    }
  }
  return kOk;
}

// control <title> <child>: one control, a field per line, so that wait-until can match one
// of them whole ("text\t0", "visible\t1", "state\tcheck=1").
int CmdControl(const Args& a) {
  if (a.size() != 2) return kUsage;
  HWND top, child;
  if (!ResolveChild(a[0], a[1], top, child)) return kNotFound;
  RECT r = ClientRectIn(top, child);
  std::wstring name = NimbrelName(child);
  Line("hwnd\t%s", HwndText(child).c_str());
  Line("class\t%s", Escaped(ClassName(child)).c_str());
  Line("id\t%d", GetDlgCtrlID(child));
  Line("name\t%s", name.empty() ? "-" : Escaped(name).c_str());
  Line("rect\t%ld\t%ld\t%ld\t%ld", r.left, r.top, r.right, r.bottom);
  Line("centre\t%ld\t%ld", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Line("visible\t%d", IsWindowVisible(child) ? 1 : 0);
  Line("enabled\t%d", IsWindowEnabled(child) ? 1 : 0);
  Line("state\t%s", StateOf(child).c_str());
  Line("text\t%s", Escaped(WindowText(child)).c_str());
  return kOk;
}

// Buttons get BM_CLICK (what a click produces, handlers included); anything else gets the
// mouse messages at its centre. Answers with the tick count (GetTickCount) just before the
// click, the same clock as watch-window's.
int CmdClick(const Args& a) {
  if (a.size() != 2) return kUsage;
  HWND top, child;
  if (!ResolveChild(a[0], a[1], top, child)) return kNotFound;
  const DWORD tick = GetTickCount();
  bool answered = true;
  if (IsClass(child, WC_BUTTONW)) {
    answered = SendWait(child, BM_CLICK, 0, 0);
  } else {
    RECT r{};
    GetClientRect(child, &r);
    LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    answered = SendWait(child, WM_LBUTTONDOWN, MK_LBUTTON, at) && SendWait(child, WM_LBUTTONUP, 0, at);
  }
  // A click that got no answer in time may not have been handled at all.
  if (!answered) return Fail("click on %s: no answer within 10 s", HwndText(child).c_str());
  Line("clicked\t%s\t%lu", HwndText(child).c_str(), static_cast<unsigned long>(tick));
  return kOk;
}

// Mouse input that carries its own screen point: a click must land where it was aimed even
// when a late motion event of an earlier move is still on its way.
INPUT MouseAt(POINT p, DWORD flags) {
  auto normal = [](LONG v, int size) {
    return static_cast<LONG>((static_cast<LONGLONG>(v) * 65536 + size - 1) / size);
  };
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = normal(p.x, GetSystemMetrics(SM_CXSCREEN));
  in.mi.dy = normal(p.y, GetSystemMetrics(SM_CYSCREEN));
  in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

// The pointer glides to the point in small steps, as a hand moves it: the windows on the
// way see it enter, move and arrive (hover state, mouse-enter) before any click. A pointer
// already there starts from a little way off, so the move is never a no-op.
void MovePointer(POINT p) {
  POINT from{};
  GetCursorPos(&from);
  if (std::abs(from.x - p.x) + std::abs(from.y - p.y) < 8) from = {p.x + 12, p.y + 12};
  constexpr int kSteps = 10;
  for (int i = 0; i <= kSteps; ++i) {
    POINT at{from.x + (p.x - from.x) * i / kSteps, from.y + (p.y - from.y) * i / kSteps};
    INPUT in = MouseAt(at, 0);
    SendInput(1, &in, sizeof(INPUT));
    Sleep(15);
  }
  // Wine hands pointer moves to the X server, which may report the last step late; a
  // click sent before it settles would land on the previous step.
  POINT now{};
  for (int tries = 0; tries < 40 && !(GetCursorPos(&now) && now.x == p.x && now.y == p.y); ++tries) {
    if (tries % 10 == 9) SetCursorPos(p.x, p.y);
    Sleep(25);
  }
  Sleep(150);
}

bool ClientPoint(const Args& a, HWND& top, POINT& p) {
  top = FindTop(a[0]);
  if (!top) return false;
  p = {std::wcstol(a[1].c_str(), nullptr, 10), std::wcstol(a[2].c_str(), nullptr, 10)};
  ClientToScreen(top, &p);
  return true;
}

// Real mouse input at a point of the top window's client area, as the pointer would do it.
int CmdMouseClick(const Args& a) {
  if (a.size() != 3 && a.size() != 4) return kUsage;
  HWND top;
  POINT p;
  if (!ClientPoint(a, top, p)) return Fail("no window titled %s", Utf8(a[0]).c_str());
  bool right = a.size() == 4 && a[3] == L"right";
  bool twice = a.size() == 4 && a[3] == L"double";
  Activate(top);
  MovePointer(p);
  DWORD down = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  DWORD up = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  for (int i = 0; i < (twice ? 2 : 1); ++i) {
    INPUT in[2] = {MouseAt(p, down), MouseAt(p, up)};
    SendInput(2, in, sizeof(INPUT));
    Sleep(30);
  }
  Line("mouse-click\t%ld\t%ld", p.x, p.y);
  return kOk;
}

int CmdMouseMove(const Args& a) {
  if (a.size() != 3) return kUsage;
  HWND top;
  POINT p;
  if (!ClientPoint(a, top, p)) return Fail("no window titled %s", Utf8(a[0]).c_str());
  MovePointer(p);
  Line("mouse-move\t%ld\t%ld", p.x, p.y);
  return kOk;
}

// Ticks or unticks like a user: clicks only when the state differs, so handlers run once.
int CmdSetCheck(const Args& a) {
  if (a.size() != 3) return kUsage;
  HWND top, child;
  if (!ResolveChild(a[0], a[1], top, child)) return kNotFound;
  unsigned long want = 0;
  if (!ParseUnsigned(a[2].c_str(), want)) return kUsage;
  DWORD_PTR now = 0;
  for (int i = 0; i < 3 && SendWait(child, BM_GETCHECK, 0, 0, &now) && now != want; ++i)
    SendWait(child, BM_CLICK, 0, 0);
  SendWait(child, BM_GETCHECK, 0, 0, &now);
  Line("check\t%lu", static_cast<unsigned long>(now));
  return now == want ? kOk : Fail("check state stays %lu", static_cast<unsigned long>(now));
}

std::vector<std::wstring> ComboItems(HWND combo) {
  std::vector<std::wstring> items;
  DWORD_PTR count = 0;
  if (!SendWait(combo, CB_GETCOUNT, 0, 0, &count)) return items;
  for (DWORD_PTR i = 0; i < count; ++i) {
    DWORD_PTR len = 0;
    SendWait(combo, CB_GETLBTEXTLEN, i, 0, &len);
    std::wstring text(len + 1, L'\0');
    SendWait(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(wcslen(text.c_str()));
    items.push_back(text);
  }
  return items;
}

int CmdComboItems(const Args& a) {
  if (a.size() != 2) return kUsage;
  HWND top, child;
  if (!ResolveChild(a[0], a[1], top, child)) return kNotFound;
  DWORD_PTR sel = 0;
  SendWait(child, CB_GETCURSEL, 0, 0, &sel);
  auto items = ComboItems(child);
  for (size_t i = 0; i < items.size(); ++i)
    Line("item\t%u\t%d\t%s", static_cast<unsigned>(i),
         static_cast<LRESULT>(sel) == static_cast<LRESULT>(i) ? 1 : 0, Escaped(items[i]).c_str());
  return kOk;
}

// Selects an entry and notifies the owner the way a user's choice does (CBN_SELCHANGE);
// CB_SETCURSEL alone sends no notification.
int CmdSelectCombo(const Args& a) {
  if (a.size() != 3) return kUsage;
  HWND top, child;
  if (!ResolveChild(a[0], a[1], top, child)) return kNotFound;
  long index = -1;
  unsigned long n = 0;
  if (a[2].size() > 1 && a[2][0] == L'#' && ParseUnsigned(a[2].c_str() + 1, n)) {
    index = static_cast<long>(n);
  } else {
    auto items = ComboItems(child);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == a[2]) index = static_cast<long>(i);
  }
  if (index < 0) return Fail("no entry %s", Utf8(a[2]).c_str());
  DWORD_PTR r = 0;
  SendWait(child, CB_SETCURSEL, static_cast<WPARAM>(index), 0, &r);
  if (static_cast<LRESULT>(r) != index) return Fail("entry %ld cannot be selected", index);
  HWND parent = GetParent(child);
  WPARAM w = MAKEWPARAM(GetDlgCtrlID(child), CBN_SELCHANGE);
  SendWait(parent, WM_COMMAND, w, reinterpret_cast<LPARAM>(child));
  SendWait(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(child), CBN_SELENDOK),
           reinterpret_cast<LPARAM>(child));
  Line("selected\t%ld", index);
  return kOk;
}

// List-view rows live in the target process, so the item buffer is allocated there.
int CmdListItems(const Args& a) {
  if (a.size() != 2) return kUsage;
  HWND top, list;
  if (!ResolveChild(a[0], a[1], top, list)) return kNotFound;
  Handle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, WindowPid(list)));
  if (!process) return Fail("cannot open the list's process");
  constexpr size_t kText = 512;
  void* remote = VirtualAllocEx(process.h, nullptr, sizeof(LVITEMW) + kText * sizeof(wchar_t), MEM_COMMIT,
                                PAGE_READWRITE);
  if (!remote) return Fail("cannot allocate in the list's process");
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  if (columns < 1) columns = 1;
  DWORD_PTR rows = 0, selected = 0;
  SendWait(list, LVM_GETITEMCOUNT, 0, 0, &rows);
  auto* remote_text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(LVITEMW));
  for (DWORD_PTR row = 0; row < rows; ++row) {
    std::string line = "row\t";
    line.append(std::to_string(row));
    SendWait(list, LVM_GETITEMSTATE, row, LVIS_SELECTED, &selected);
    line += (selected & LVIS_SELECTED) ? "\t1" : "\t0";
    for (int col = 0; col < columns; ++col) {
      LVITEMW item = {};
      item.iSubItem = col;
      item.pszText = remote_text;
      item.cchTextMax = kText;
      SIZE_T done = 0;
      WriteProcessMemory(process.h, remote, &item, sizeof item, &done);
      DWORD_PTR len = 0;
      SendWait(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote), &len);
      std::wstring text(kText, L'\0');
      ReadProcessMemory(process.h, remote_text, text.data(), kText * sizeof(wchar_t), &done);
      text.resize(wcsnlen(text.c_str(), kText));
      line += '\t';
      line.append(Escaped(text));
    }
    Line("%s", line.c_str());
  }
  VirtualFreeEx(process.h, remote, 0, MEM_RELEASE);
  return kOk;
}

// list-item-rect <title> <child> <row>: "item-rect <l> <t> <r> <b>", the row's label part in
// the top window's client coordinates, so a real click can be aimed at it.
// Sends `msg` to a window of another process with a RECT that lives in that process, as the
// list view's and header's rectangle messages need: `r` goes there and comes back. False when
// the process cannot be reached or the control answered 0.
bool SendWithRemoteRect(HWND window, UINT msg, WPARAM w, RECT& r) {
  Handle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, WindowPid(window)));
  if (!process) return false;
  void* remote = VirtualAllocEx(process.h, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return false;
  SIZE_T done = 0;
  WriteProcessMemory(process.h, remote, &r, sizeof r, &done);
  DWORD_PTR ok = 0;
  SendWait(window, msg, w, reinterpret_cast<LPARAM>(remote), &ok);
  ReadProcessMemory(process.h, remote, &r, sizeof r, &done);
  VirtualFreeEx(process.h, remote, 0, MEM_RELEASE);
  return ok != 0;
}

int CmdListItemRect(const Args& a) {
  if (a.size() != 3) return kUsage;
  HWND top, list;
  if (!ResolveChild(a[0], a[1], top, list)) return kNotFound;
  const int row = _wtoi(a[2].c_str());
  RECT r = {};
  r.left = LVIR_LABEL;
  if (!SendWithRemoteRect(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), r)) return Fail("no row %d", row);
  MapWindowPoints(list, top, reinterpret_cast<POINT*>(&r), 2);
  Line("item-rect\t%ld\t%ld\t%ld\t%ld", r.left, r.top, r.right, r.bottom);
  return kOk;
}

// list-column-rect <title> <child> <column>: where a list view's column header is, in the
// window's client coordinates, for a real click on it.
int CmdListColumnRect(const Args& a) {
  if (a.size() != 3) return kUsage;
  HWND top, list;
  if (!ResolveChild(a[0], a[1], top, list)) return kNotFound;
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  if (!header) return Fail("no header");
  const int column = _wtoi(a[2].c_str());
  RECT r = {};
  if (!SendWithRemoteRect(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), r))
    return Fail("no column %d", column);
  MapWindowPoints(header, top, reinterpret_cast<POINT*>(&r), 2);
  Line("column-rect\t%ld\t%ld\t%ld\t%ld", r.left, r.top, r.right, r.bottom);
  return kOk;
}

struct KeyName {
  const wchar_t* name;
  WORD vk;
};
constexpr KeyName kKeys[] = {
    {L"enter", VK_RETURN}, {L"tab", VK_TAB},       {L"esc", VK_ESCAPE}, {L"space", VK_SPACE},
    {L"back", VK_BACK},    {L"delete", VK_DELETE}, {L"up", VK_UP},      {L"down", VK_DOWN},
    {L"left", VK_LEFT},    {L"right", VK_RIGHT},   {L"home", VK_HOME},  {L"end", VK_END},
    {L"f1", VK_F1},        {L"f4", VK_F4},         {L"f5", VK_F5},      {L"ctrl", VK_CONTROL},
    {L"alt", VK_MENU},     {L"shift", VK_SHIFT},   {L"win", VK_LWIN},   {L"f10", VK_F10},
    {L"apps", VK_APPS},
};

WORD KeyCode(const std::wstring& name) {
  for (const auto& k : kKeys)
    if (_wcsicmp(k.name, name.c_str()) == 0) return k.vk;
  if (name.size() == 1) {
    SHORT vk = VkKeyScanW(name[0]);
    if (vk != -1) return static_cast<WORD>(vk & 0xff);
  }
  return 0;
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

// Each argument is a chord such as "ctrl+alt+o", "tab", or "text:some words" (typed as
// characters). "-" as the title sends to whatever has the focus.
int CmdSendKeys(const Args& a) {
  if (a.size() < 2) return kUsage;
  if (a[0] != L"-") {
    HWND top = FindTop(a[0]);
    if (!top) return Fail("no window titled %s", Utf8(a[0]).c_str());
    Activate(top);
  }
  for (size_t i = 1; i < a.size(); ++i) {
    const std::wstring& chord = a[i];
    std::vector<INPUT> inputs;
    if (chord.rfind(L"text:", 0) == 0) {
      for (wchar_t ch : chord.substr(5)) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = ch;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags |= KEYEVENTF_KEYUP;
        inputs.push_back(in);
      }
    } else {
      std::vector<WORD> codes;
      size_t start = 0;
      for (;;) {
        size_t plus = chord.find(L'+', start);
        std::wstring part =
            chord.substr(start, plus == std::wstring::npos ? std::wstring::npos : plus - start);
        WORD vk = KeyCode(part);
        if (!vk) return Fail("unknown key %s", Utf8(part).c_str());
        codes.push_back(vk);
        if (plus == std::wstring::npos) break;
        start = plus + 1;
      }
      for (WORD vk : codes) inputs.push_back(KeyInput(vk, false));
      for (auto it = codes.rbegin(); it != codes.rend(); ++it) inputs.push_back(KeyInput(*it, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(50);
  }
  Line("sent\t%u", static_cast<unsigned>(a.size() - 1));
  return kOk;
}

int CmdPostMessage(const Args& a, UINT msg, const char* what) {
  if (a.size() != 1) return kUsage;
  HWND top = FindTop(a[0]);
  if (!top) return Fail("no window titled %s", Utf8(a[0]).c_str());
  PostMessageW(top, msg, msg == WM_SYSCOMMAND ? SC_MINIMIZE : 0, 0);
  Line("%s\t%s", what, HwndText(top).c_str());
  return kOk;
}

DWORD FindProcess(const std::wstring& name_or_pid) {
  unsigned long pid = 0;
  if (ParseUnsigned(name_or_pid.c_str(), pid)) return pid;
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snap.h, &entry); more; more = Process32NextW(snap.h, &entry))
    if (_wcsicmp(entry.szExeFile, name_or_pid.c_str()) == 0) return entry.th32ProcessID;
  return 0;
}

int CmdWaitExit(const Args& a) {
  if (a.size() != 2) return kUsage;
  unsigned long timeout = 0;
  if (!ParseUnsigned(a[1].c_str(), timeout)) return kUsage;
  DWORD pid = FindProcess(a[0]);
  if (!pid) {
    Line("exited\tunknown");
    return kOk;  // already gone
  }
  Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
  if (!process) {
    Line("exited\tunknown");
    return kOk;
  }
  if (WaitForSingleObject(process.h, timeout) != WAIT_OBJECT_0)
    return Fail("timeout waiting for %lu to exit", pid);
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  Line("exit-code\t%lu", static_cast<unsigned long>(code));
  return kOk;
}

int CmdKill(const Args& a) {
  if (a.size() != 1) return kUsage;
  DWORD pid = FindProcess(a[0]);
  if (!pid) return Fail("no process %s", Utf8(a[0]).c_str());
  Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process || !TerminateProcess(process.h, 1)) return Fail("cannot terminate %lu", pid);
  WaitForSingleObject(process.h, 5000);
  Line("killed\t%lu", static_cast<unsigned long>(pid));
  return kOk;
}

int CmdProcessInfo(const Args& a) {
  if (a.size() != 1) return kUsage;
  DWORD pid = FindProcess(a[0]);
  if (!pid) return Fail("no process %s", Utf8(a[0]).c_str());
  Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return Fail("cannot open %lu", pid);
  FILETIME created, exited, kernel, user;
  GetProcessTimes(process.h, &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& f) {
    return ((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000ULL;
  };
  PROCESS_MEMORY_COUNTERS mem = {};
  mem.cb = sizeof mem;
  GetProcessMemoryInfo(process.h, &mem, sizeof mem);
  Line("pid\t%lu", static_cast<unsigned long>(pid));
  Line("cpu-ms\t%llu", ms(kernel) + ms(user));
  Line("working-set\t%lu", static_cast<unsigned long>(mem.WorkingSetSize));
  Line("peak-working-set\t%lu", static_cast<unsigned long>(mem.PeakWorkingSetSize));
  Line("gdi-objects\t%lu", static_cast<unsigned long>(GetGuiResources(process.h, GR_GDIOBJECTS)));
  Line("user-objects\t%lu", static_cast<unsigned long>(GetGuiResources(process.h, GR_USEROBJECTS)));
  // Who started it, and whether its token is elevated ("unknown" where the system cannot say).
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = snap ? Process32FirstW(snap.h, &entry) : FALSE; more;
       more = Process32NextW(snap.h, &entry))
    if (entry.th32ProcessID == pid) parent = entry.th32ParentProcessID;
  std::wstring parent_name;
  for (BOOL more = snap ? Process32FirstW(snap.h, &entry) : FALSE; more;
       more = Process32NextW(snap.h, &entry))
    if (parent != 0 && entry.th32ProcessID == parent) parent_name = entry.szExeFile;
  Line("parent\t%lu\t%s", static_cast<unsigned long>(parent), Utf8(parent_name).c_str());
  HANDLE raw_token = nullptr;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  if (OpenProcessToken(process.h, TOKEN_QUERY, &raw_token)) {
    Handle token(raw_token);
    if (GetTokenInformation(token.h, TokenElevation, &elevation, sizeof elevation, &size)) {
      Line("elevated\t%d", elevation.TokenIsElevated != 0 ? 1 : 0);
      return kOk;
    }
  }
  Line("elevated\tunknown");
  return kOk;
}

// end-session <pid|exe>: ends the session for one process as Windows does at sign-out: asks
// every top-level window of it (WM_QUERYENDSESSION), tells each that the session ends
// (WM_ENDSESSION), then ends the process at once, as Windows does once they have answered.
int CmdEndSession(const Args& a) {
  if (a.size() != 1) return kUsage;
  const DWORD pid = FindProcess(a[0]);
  if (!pid) return Fail("no process %s", Utf8(a[0]).c_str());
  struct Found {
    DWORD pid;
    std::vector<HWND> windows;
  } found{pid, {}};
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == found.pid) found.windows.push_back(window);
  }
  int agreed = 0;
  for (HWND window : found.windows) {
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000,
                            &answer) &&
        answer != 0)
      ++agreed;
  }
  for (HWND window : found.windows) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
  }
  Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process || !TerminateProcess(process.h, 0)) return Fail("cannot end %lu", pid);
  WaitForSingleObject(process.h, 5000);
  Line("windows\t%u\tagreed\t%d", static_cast<unsigned>(found.windows.size()), agreed);
  return kOk;
}

std::wstring QuoteArg(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  for (wchar_t ch : arg) {
    if (ch == L'"') out += L'\\';
    out += ch;
  }
  return out + L"\"";
}

// launch [--cwd DIR] [--no-wait] <exe> [args...]: starts a program as the shell would,
// prints its pid, then (unless --no-wait) waits and prints its exit code.
int CmdLaunch(const Args& a) {
  size_t i = 0;
  std::wstring cwd;
  bool wait = true;
  for (; i < a.size() && a[i].rfind(L"--", 0) == 0; ++i) {
    if (a[i] == L"--cwd" && i + 1 < a.size()) {
      cwd = a[++i];
    } else if (a[i] == L"--no-wait") {
      wait = false;
    } else {
      return kUsage;
    }
  }
  if (i >= a.size()) return kUsage;
  std::wstring command = QuoteArg(a[i]);
  for (size_t j = i + 1; j < a.size(); ++j) command += L" " + QuoteArg(a[j]);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessW(a[i].c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      cwd.empty() ? nullptr : cwd.c_str(), &si, &pi))
    return Fail("cannot start %s (error %lu)", Utf8(a[i]).c_str(), GetLastError());
  Handle process(pi.hProcess);
  Handle thread(pi.hThread);
  Line("pid\t%lu", static_cast<unsigned long>(pi.dwProcessId));
  if (!wait) return kOk;
  WaitForSingleObject(process.h, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  Line("exit-code\t%lu", static_cast<unsigned long>(code));
  return kOk;
}

bool ParseRoot(const std::wstring& name, HKEY& root) {
  struct {
    const wchar_t* name;
    HKEY key;
  } const roots[] = {{L"HKCU", HKEY_CURRENT_USER},  {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                     {L"HKLM", HKEY_LOCAL_MACHINE}, {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                     {L"HKCR", HKEY_CLASSES_ROOT},  {L"HKU", HKEY_USERS}};
  for (const auto& r : roots)
    if (_wcsicmp(r.name, name.c_str()) == 0) {
      root = r.key;
      return true;
    }
  return false;
}

// reg-read <root> <key> <value>: "reg-value <type> <data>"; strings as text, numbers in decimal.
// A key or value that is not there answers "reg-absent <key|value>"; any other failure (access
// denied...) is an error, so that a check for absence cannot pass on a read that failed.
int CmdRegRead(const Args& a) {
  if (a.size() != 3) return kUsage;
  HKEY root;
  if (!ParseRoot(a[0], root)) return kUsage;
  RegKey key;
  LONG rc = RegOpenKeyExW(root, a[1].c_str(), 0, KEY_READ, &key.h);
  if (rc == ERROR_FILE_NOT_FOUND) {
    Line("reg-absent\tkey");
    return kNotFound;
  }
  if (rc != ERROR_SUCCESS) return Fail("cannot open key %s (error %ld)", Utf8(a[1]).c_str(), rc);
  DWORD type = 0, size = 0;
  rc = RegQueryValueExW(key.h, a[2].c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND) {
    Line("reg-absent\tvalue");
    return kNotFound;
  }
  if (rc != ERROR_SUCCESS) return Fail("cannot read value %s (error %ld)", Utf8(a[2]).c_str(), rc);
  std::vector<BYTE> data(size + sizeof(wchar_t), 0);
  RegQueryValueExW(key.h, a[2].c_str(), nullptr, &type, data.data(), &size);
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
      Line("reg-value\t%s\t%s", type == REG_SZ ? "REG_SZ" : "REG_EXPAND_SZ",
           Escaped(reinterpret_cast<const wchar_t*>(data.data())).c_str());
      break;
    case REG_DWORD: {
      DWORD v = 0;
      std::memcpy(&v, data.data(), sizeof v);
      Line("reg-value\tREG_DWORD\t%lu", static_cast<unsigned long>(v));
      break;
    }
    default: {
      std::string hex;
      char byte[4];
      for (DWORD i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, "%02x", data[i]);
        hex += byte;
      }
      Line("reg-value\ttype-%lu\t%s", static_cast<unsigned long>(type), hex.c_str());
    }
  }
  return kOk;
}

// reg-write <root> <key> <value> <REG_SZ|REG_DWORD> <data>: prepares a state before a run.
int CmdRegWrite(const Args& a) {
  if (a.size() != 5) return kUsage;
  HKEY root;
  if (!ParseRoot(a[0], root)) return kUsage;
  RegKey key;
  if (RegCreateKeyExW(root, a[1].c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key.h, nullptr) !=
      ERROR_SUCCESS)
    return Fail("cannot create key %s", Utf8(a[1]).c_str());
  LONG r;
  if (a[3] == L"REG_DWORD") {
    unsigned long v = 0;
    if (!ParseUnsigned(a[4].c_str(), v)) return kUsage;
    DWORD d = v;
    r = RegSetValueExW(key.h, a[2].c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&d), sizeof d);
  } else if (a[3] == L"REG_SZ") {
    r = RegSetValueExW(key.h, a[2].c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(a[4].c_str()),
                       static_cast<DWORD>((a[4].size() + 1) * sizeof(wchar_t)));
  } else {
    return kUsage;
  }
  if (r != ERROR_SUCCESS) return Fail("cannot write %s", Utf8(a[2]).c_str());
  Line("written\t%s", Utf8(a[2]).c_str());
  return kOk;
}

// reg-delete <root> <key> [value]: without a value the whole key goes, subkeys included.
int CmdRegDelete(const Args& a) {
  if (a.size() != 2 && a.size() != 3) return kUsage;
  HKEY root;
  if (!ParseRoot(a[0], root)) return kUsage;
  LONG r;
  if (a.size() == 3) {
    RegKey key;
    r = RegOpenKeyExW(root, a[1].c_str(), 0, KEY_SET_VALUE, &key.h);
    if (r == ERROR_SUCCESS) r = RegDeleteValueW(key.h, a[2].c_str());
  } else {
    r = RegDeleteTreeW(root, a[1].c_str());
    if (r == ERROR_SUCCESS) r = RegDeleteKeyW(root, a[1].c_str());
    if (r == ERROR_FILE_NOT_FOUND) r = ERROR_SUCCESS;
  }
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) return Fail("cannot delete (error %ld)", r);
  Line("deleted\t%d", r == ERROR_SUCCESS ? 1 : 0);
  return kOk;
}

int CmdAtomExists(const Args& a) {
  if (a.size() != 1) return kUsage;
  ATOM atom = GlobalFindAtomW(a[0].c_str());
  Line("atom-exists\t%d\t%u", atom ? 1 : 0, static_cast<unsigned>(atom));
  return atom ? kOk : kNotFound;
}

// The shell keeps icons by (window, id); a modification that changes nothing succeeds only
// for an icon that exists. Probes every window of the process (hidden and message-only ones
// too) with the ids a program commonly uses.
// The (window, id) of a process's notification-area icon; false when it has none.
bool FindTrayIcon(DWORD pid, unsigned long max_id, HWND& owner_out, UINT& id_out) {
  std::vector<HWND> owners;
  for (HWND hwnd : TopLevelWindows())
    if (WindowPid(hwnd) == pid) owners.push_back(hwnd);
  for (HWND hwnd = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); hwnd;
       hwnd = FindWindowExW(HWND_MESSAGE, hwnd, nullptr, nullptr))
    if (WindowPid(hwnd) == pid) owners.push_back(hwnd);
  for (HWND owner : owners) {
    for (UINT id = 0; id <= max_id; ++id) {
      NOTIFYICONDATAW nid = {};
      nid.cbSize = sizeof nid;
      nid.hWnd = owner;
      nid.uID = id;
      if (Shell_NotifyIconW(NIM_MODIFY, &nid)) {
        owner_out = owner;
        id_out = id;
        return true;
      }
    }
  }
  return false;
}

int CmdTrayExists(const Args& a) {
  if (a.size() != 1 && a.size() != 2) return kUsage;
  DWORD pid = FindProcess(a[0]);
  if (!pid) return Fail("no process %s", Utf8(a[0]).c_str());
  unsigned long max_id = 16;
  if (a.size() == 2 && !ParseUnsigned(a[1].c_str(), max_id)) return kUsage;
  HWND owner = nullptr;
  UINT id = 0;
  if (FindTrayIcon(pid, max_id, owner, id)) {
    Line("tray-icon\t%s\t%u", HwndText(owner).c_str(), id);
    return kOk;
  }
  Line("tray-icon\tnone");
  return kNotFound;
}

// tray-notify <pid|exe> <right|double|balloon>: what the shell tells the icon's window when
// the user right-clicks or double-clicks the icon or clicks its balloon, as the callback
// message nimbrel asks the shell for (WM_APP + 4). After "right" it waits for the pop-up menu.
int CmdTrayNotify(const Args& a) {
  if (a.size() != 2) return kUsage;
  DWORD pid = FindProcess(a[0]);
  if (!pid) return Fail("no process %s", Utf8(a[0]).c_str());
  LPARAM event;
  if (a[1] == L"right") {
    event = WM_RBUTTONUP;
  } else if (a[1] == L"double") {
    event = WM_LBUTTONDBLCLK;
  } else if (a[1] == L"balloon") {
    event = WM_USER + 5;  // NIN_BALLOONUSERCLICK
  } else {
    return kUsage;
  }
  HWND owner = nullptr;
  UINT id = 0;
  if (!FindTrayIcon(pid, 16, owner, id)) return Fail("no tray icon of %s", Utf8(a[0]).c_str());
  PostMessageW(owner, WM_APP + 4, id, event);
  if (event == WM_RBUTTONUP) {
    for (int i = 0; i < 100; ++i) {
      HWND menu = FindWindowW(L"#32768", nullptr);
      if (menu && IsWindowVisible(menu)) {
        Line("menu\t%s", HwndText(menu).c_str());
        return kOk;
      }
      Sleep(50);
    }
    return Fail("no pop-up menu");
  }
  Line("notified\t%s\t%u", HwndText(owner).c_str(), id);
  return kOk;
}

int CmdFileSha256(const Args& a) {
  if (a.size() != 1) return kUsage;
  Handle file(CreateFileW(a[0].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr));
  if (!file) return Fail("cannot open %s", Utf8(a[0]).c_str());
  HCRYPTPROV prov = 0;
  if (!CryptAcquireContextW(&prov, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT))
    return Fail("no crypto");
  HCRYPTHASH hash = 0;
  CryptCreateHash(prov, CALG_SHA_256, 0, 0, &hash);
  BYTE buf[65536];
  DWORD got = 0;
  unsigned long long total = 0;
  while (ReadFile(file.h, buf, sizeof buf, &got, nullptr) && got > 0) {
    CryptHashData(hash, buf, got, 0);
    total += got;
  }
  BYTE digest[32];
  DWORD len = sizeof digest;
  CryptGetHashParam(hash, HP_HASHVAL, digest, &len, 0);
  CryptDestroyHash(hash);
  CryptReleaseContext(prov, 0);
  char hex[65];
  for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
  Line("sha256\t%s\t%llu", hex, total);
  return kOk;
}

// make-shortcut <link> <target> [args]: a shortcut file made with the shell link object.
int CmdMakeShortcut(const Args& a) {
  if (a.size() != 2 && a.size() != 3) return kUsage;
  if (FAILED(CoInitialize(nullptr))) return Fail("no COM");
  IShellLinkW* link = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link));
  if (SUCCEEDED(hr)) {
    hr = link->SetPath(a[1].c_str());
    if (SUCCEEDED(hr) && a.size() == 3) hr = link->SetArguments(a[2].c_str());
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) {
      hr = file->Save(a[0].c_str(), TRUE);
      file->Release();
    }
    link->Release();
  }
  CoUninitialize();
  if (FAILED(hr)) return Fail("shortcut not made (0x%08lx)", static_cast<unsigned long>(hr));
  Line("shortcut\t%s", Utf8(a[0]).c_str());
  return kOk;
}

// list-click <title> <child> <row> [right]: a real click on the middle of a list row's label.
int CmdListClick(const Args& a) {
  if (a.size() != 3 && a.size() != 4) return kUsage;
  HWND top, list;
  if (!ResolveChild(a[0], a[1], top, list)) return kNotFound;
  unsigned long row = 0;
  if (!ParseUnsigned(a[2].c_str(), row)) return kUsage;
  Handle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, WindowPid(list)));
  if (!process) return Fail("cannot open the list's process");
  void* remote = VirtualAllocEx(process.h, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  if (!remote) return Fail("cannot allocate in the list's process");
  RECT r{};
  r.left = LVIR_LABEL;
  SIZE_T done = 0;
  WriteProcessMemory(process.h, remote, &r, sizeof r, &done);
  DWORD_PTR ok = 0;
  SendWait(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote), &ok);
  ReadProcessMemory(process.h, remote, &r, sizeof r, &done);
  VirtualFreeEx(process.h, remote, 0, MEM_RELEASE);
  if (!ok) return Fail("no row %lu", row);
  POINT p{r.left + std::min<LONG>(20, (r.right - r.left) / 2), (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  const bool right = a.size() == 4 && a[3] == L"right";
  Activate(top);
  MovePointer(p);
  INPUT in[2] = {MouseAt(p, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
                 MouseAt(p, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)};
  SendInput(2, in, sizeof(INPUT));
  Sleep(30);
  Line("list-click\t%ld\t%ld", p.x, p.y);
  return kOk;
}

int CmdFileExists(const Args& a) {
  if (a.size() != 1) return kUsage;
  DWORD attr = GetFileAttributesW(a[0].c_str());
  bool exists = attr != INVALID_FILE_ATTRIBUTES;
  Line("file-exists\t%d\t%s", exists ? 1 : 0,
       !exists                             ? "-"
       : (attr & FILE_ATTRIBUTE_DIRECTORY) ? "dir"
                                           : "file");
  return exists ? kOk : kNotFound;
}

// file-attributes <path> [hex]: sets the attribute bits when given (SetFileAttributes), then
// prints "attributes <GetFileAttributes> <FindFirstFile's>" in hex: what a directory search
// reports can differ from what was set (Wine keeps only some bits).
int CmdFileAttributes(const Args& a) {
  if (a.size() != 1 && a.size() != 2) return kUsage;
  if (a.size() == 2) {
    const DWORD bits = wcstoul(a[1].c_str(), nullptr, 16);
    if (!SetFileAttributesW(a[0].c_str(), bits))
      return Fail("cannot set %lx on %s", bits, Utf8(a[0]).c_str());
  }
  const DWORD attributes = GetFileAttributesW(a[0].c_str());
  WIN32_FIND_DATAW found = {};
  HANDLE search = FindFirstFileW(a[0].c_str(), &found);
  if (attributes == INVALID_FILE_ATTRIBUTES || search == INVALID_HANDLE_VALUE)
    return Fail("no file %s", Utf8(a[0]).c_str());
  FindClose(search);
  Line("attributes\t%lx\t%lx", attributes, found.dwFileAttributes);
  return kOk;
}

// The resources a user's shell shows of an executable: each image of its icon group
// "icon <name> <w>x<h> <bits>" and its version block "version <key>\t<value>" (the fixed
// part as "version Fixed\t<major>.<minor>.<build>.<revision>").
#pragma pack(push, 2)
struct GroupIconEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
struct GroupIconHeader {
  WORD reserved, type, count;
};
#pragma pack(pop)

int CmdExeResources(const Args& a) {
  if (a.size() != 2) return kUsage;
  HMODULE module = LoadLibraryExW(a[0].c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return Fail("cannot open %s", Utf8(a[0]).c_str());
  int found = 0;
  if (HRSRC res = FindResourceW(module, a[1].c_str(), MAKEINTRESOURCEW(14))) {  // RT_GROUP_ICON
    const auto* dir = static_cast<const GroupIconHeader*>(LockResource(LoadResource(module, res)));
    const auto* entry = reinterpret_cast<const GroupIconEntry*>(dir + 1);
    for (WORD i = 0; dir != nullptr && i < dir->count; ++i, ++found) {
      const int w = entry[i].width ? entry[i].width : 256, h = entry[i].height ? entry[i].height : 256;
      Line("icon\t%s\t%dx%d\t%u", Utf8(a[1]).c_str(), w, h, entry[i].bit_count);
    }
  }
  FreeLibrary(module);

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(a[0].c_str(), &ignored);
  std::vector<BYTE> block(size);
  if (size != 0 && GetFileVersionInfoW(a[0].c_str(), 0, size, block.data())) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
      Line("version\tFixed\t%u.%u.%u.%u", static_cast<unsigned>(HIWORD(fixed->dwFileVersionMS)),
           static_cast<unsigned>(LOWORD(fixed->dwFileVersionMS)),
           static_cast<unsigned>(HIWORD(fixed->dwFileVersionLS)),
           static_cast<unsigned>(LOWORD(fixed->dwFileVersionLS)));
      ++found;
    }
    struct {
      WORD language, codepage;
    }* translation = nullptr;
    if (VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                       &length) &&
        translation && length >= 4) {
      for (const wchar_t* key : {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription"}) {
        wchar_t path[128];
        swprintf(path, 128, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codepage,
                 key);
        wchar_t* value = nullptr;
        if (VerQueryValueW(block.data(), path, reinterpret_cast<void**>(&value), &length) && value)
          Line("version\t%s\t%s", Utf8(key).c_str(), Utf8(value).c_str());
      }
    }
  }
  return found ? kOk : kNotFound;
}

// ---- runs of the program: following a window, memory, taskbar, responsiveness ----------

double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / frequency;
}

struct Watched {
  HWND hwnd;
  std::string name;
  bool progress;
  std::string text = "\x01";  // differs from every real text, so the first reading is printed
  long pos = -1;
};

// watch-window <title> <timeout-ms>: follows a window from the moment it shows until it is
// hidden again, polling every few milliseconds, and prints each change as it happens:
//   ready <tick>                    watching (the window need not be shown yet)
//   shown <tick> <l> <t> <r> <b>    it became visible, at this screen rectangle
//   rect <tick> <l> <t> <r> <b>     it moved
//   text <tick> <name> <text>       a child's text changed (name: NimbrelName, else class)
//   pos <tick> <name> <position>    a progress bar moved
//   hidden <tick>                   it is hidden again; the command ends
//   gone <tick>                     it was destroyed (without being hidden first); ends, exit 1
// Ticks are GetTickCount values, one clock for every process of the prefix.
int CmdWatchWindow(const Args& a) {
  if (a.size() != 2) return kUsage;
  unsigned long timeout = 0;
  if (!ParseUnsigned(a[1].c_str(), timeout)) return kUsage;
  const DWORD start = GetTickCount();
  HWND top = nullptr;
  while (!(top = FindTop(a[0]))) {
    if (GetTickCount() - start >= timeout) return Fail("no window titled %s", Utf8(a[0]).c_str());
    Sleep(20);
  }
  std::vector<Watched> children;
  for (HWND c : Descendants(top)) {
    std::wstring name = NimbrelName(c);
    children.push_back({c, Escaped(name.empty() ? ClassName(c) : name), IsClass(c, PROGRESS_CLASSW)});
  }
  Line("ready\t%lu", static_cast<unsigned long>(GetTickCount()));
  bool shown = false;
  RECT last{};
  for (;;) {
    const DWORD tick = GetTickCount();
    if (!IsWindow(top)) {
      Line("gone\t%lu", static_cast<unsigned long>(tick));  // destroyed, perhaps while still shown
      return kNotFound;
    }
    const bool visible = IsWindowVisible(top) != FALSE;
    if (shown && !visible) {
      Line("hidden\t%lu", static_cast<unsigned long>(tick));
      return kOk;
    }
    if (visible) {
      RECT r{};
      GetWindowRect(top, &r);
      if (!shown || !EqualRect(&r, &last)) {
        Line("%s\t%lu\t%ld\t%ld\t%ld\t%ld", shown ? "rect" : "shown", static_cast<unsigned long>(tick),
             r.left, r.top, r.right, r.bottom);
        last = r;
      }
      shown = true;
      for (Watched& w : children) {
        std::string text = Escaped(WindowText(w.hwnd));
        if (text != w.text) {
          Line("text\t%lu\t%s\t%s", static_cast<unsigned long>(tick), w.name.c_str(), text.c_str());
          w.text = text;
        }
        DWORD_PTR pos = 0;
        if (w.progress && SendMessageTimeoutW(w.hwnd, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 2000, &pos) &&
            static_cast<long>(pos) != w.pos) {
          w.pos = static_cast<long>(pos);
          Line("pos\t%lu\t%s\t%ld", static_cast<unsigned long>(tick), w.name.c_str(), w.pos);
        }
      }
    }
    if (GetTickCount() - start >= timeout) return Fail("timeout watching %s", Utf8(a[0]).c_str());
    Sleep(5);
  }
}

// proc-memory <pid|exe>: the commit charge and working set of a process, in bytes.
int CmdProcMemory(const Args& a) {
  if (a.size() != 1) return kUsage;
  DWORD pid = FindProcess(a[0]);
  if (!pid) return Fail("no process %s", Utf8(a[0]).c_str());
  Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return Fail("cannot open %lu", pid);
  PROCESS_MEMORY_COUNTERS_EX mem = {};
  mem.cb = sizeof mem;
  if (!GetProcessMemoryInfo(process.h, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem), sizeof mem))
    return Fail("no memory figures for %lu (error %lu)", pid, GetLastError());
  Line("pagefile-usage\t%lu", static_cast<unsigned long>(mem.PagefileUsage));
  Line("private-usage\t%lu", static_cast<unsigned long>(mem.PrivateUsage));
  Line("working-set\t%lu", static_cast<unsigned long>(mem.WorkingSetSize));
  Line("peak-pagefile-usage\t%lu", static_cast<unsigned long>(mem.PeakPagefileUsage));
  Line("peak-working-set\t%lu", static_cast<unsigned long>(mem.PeakWorkingSetSize));
  return kOk;
}

// screen: the primary screen, its work area, and the taskbar as the shell reports it
// (SHAppBarMessage) and as its window stands.
int CmdScreen(const Args& a) {
  if (!a.empty()) return kUsage;
  Line("screen\t%d\t%d", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  Line("work-area\t%ld\t%ld\t%ld\t%ld", work.left, work.top, work.right, work.bottom);
  APPBARDATA bar = {};
  bar.cbSize = sizeof bar;
  UINT_PTR ok = SHAppBarMessage(ABM_GETTASKBARPOS, &bar);
  Line("taskbar-pos\t%d\t%u\t%ld\t%ld\t%ld\t%ld", ok ? 1 : 0, bar.uEdge, bar.rc.left, bar.rc.top,
       bar.rc.right, bar.rc.bottom);
  if (HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr)) {
    RECT r{};
    GetWindowRect(tray, &r);
    Line("tray-window\t%d\t%ld\t%ld\t%ld\t%ld", IsWindowVisible(tray) ? 1 : 0, r.left, r.top, r.right,
         r.bottom);
  }
  return kOk;
}

// ui-latency <title> <interval-ms> <duration-ms> [<child> <click-at-ms> <watch-title>]:
// asks the window's thread for an empty reply (WM_NULL through SendMessageTimeout) every
// interval and reports how long the replies took ("all-*"). With a child, a click is posted
// to it at click-at-ms, and the replies are also given by what the window watch-title was
// doing when they were asked for (its place read locally, no message to the program):
//   before   not shown yet (the click and the request)
//   slide    shown, moving in from the right
//   rest     at rest at the screen's right edge: the run, and the second it stays after it
//   after    hidden again (the measurement ends half a second later)
// The five slowest replies are listed as "slowest <at-ms> <reply-ms> <phase>".
int CmdUiLatency(const Args& a) {
  if (a.size() != 3 && a.size() != 6) return kUsage;
  unsigned long interval = 0, duration = 0, click_at = 0;
  if (!ParseUnsigned(a[1].c_str(), interval) || !ParseUnsigned(a[2].c_str(), duration)) return kUsage;
  HWND top = FindTop(a[0]);
  if (!top) return Fail("no window titled %s", Utf8(a[0]).c_str());
  HWND child = nullptr, watch = nullptr;
  if (a.size() == 6) {
    if (!ParseUnsigned(a[4].c_str(), click_at)) return kUsage;
    if (!ResolveChild(a[0], a[3], top, child)) return kNotFound;
    watch = FindTop(a[5]);
    if (!watch) return Fail("no window titled %s", Utf8(a[5]).c_str());
  }
  static const char* const kPhases[] = {"before", "slide", "rest", "after"};
  struct Sample {
    double at, reply;
    int phase;
  };
  std::vector<Sample> samples;
  const double start = NowMs();
  double shown_at = -1, rest_at = -1, hidden_at = -1;
  bool clicked = false;
  for (;;) {
    double now = NowMs() - start;
    if (now >= duration || (hidden_at >= 0 && now >= hidden_at + 500)) break;
    if (child && !clicked && now >= click_at) {
      PostMessageW(child, BM_CLICK, 0, 0);
      clicked = true;
    }
    int phase = 0;
    if (watch) {
      RECT r{};
      GetWindowRect(watch, &r);
      const bool visible = IsWindowVisible(watch) != FALSE;
      if (visible && shown_at < 0) shown_at = now;
      if (visible && rest_at < 0 && r.right <= GetSystemMetrics(SM_CXSCREEN)) rest_at = now;
      if (!visible && shown_at >= 0 && hidden_at < 0) hidden_at = now;
      phase = hidden_at >= 0 ? 3 : rest_at >= 0 ? 2 : shown_at >= 0 ? 1 : 0;
    }
    DWORD_PTR r = 0;
    const double t0 = NowMs();
    if (!SendMessageTimeoutW(top, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &r)) return Fail("no reply within 10 s");
    samples.push_back({now, NowMs() - t0, phase});
    Sleep(interval);
  }
  auto report = [](const std::string& what, std::vector<Sample> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end(), [](const Sample& x, const Sample& y) { return x.reply < y.reply; });
    size_t over = 0;
    for (const Sample& s : v) over += s.reply > 16.0 ? 1 : 0;
    Line("%s-samples\t%u", what.c_str(), static_cast<unsigned>(v.size()));
    Line("%s-median-ms\t%.3f", what.c_str(), v[v.size() / 2].reply);
    Line("%s-p99-ms\t%.3f", what.c_str(), v[std::min(v.size() - 1, v.size() * 99 / 100)].reply);
    Line("%s-max-ms\t%.3f", what.c_str(), v.back().reply);
    Line("%s-max-at-ms\t%.0f", what.c_str(), v.back().at);
    Line("%s-over-16ms\t%u", what.c_str(), static_cast<unsigned>(over));
  };
  report("all", samples);
  if (watch) {
    for (int phase = 0; phase < 4; ++phase) {
      std::vector<Sample> part;
      for (const Sample& s : samples)
        if (s.phase == phase) part.push_back(s);
      report(kPhases[phase], part);
    }
    Line("click-at-ms\t%lu", click_at);
    Line("shown-at-ms\t%.0f", shown_at);
    Line("rest-at-ms\t%.0f", rest_at);
    Line("hidden-at-ms\t%.0f", hidden_at);
  }
  std::sort(samples.begin(), samples.end(),
            [](const Sample& x, const Sample& y) { return x.reply > y.reply; });
  for (size_t i = 0; i < samples.size() && i < 5; ++i)
    Line("slowest\t%.0f\t%.3f\t%s", samples[i].at, samples[i].reply, kPhases[samples[i].phase]);
  return kOk;
}

// ---- holding a run ----------------------------------------------------------------------

std::vector<DWORD> ThreadsOf(DWORD pid) {
  std::vector<DWORD> ids;
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snap) return ids;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snap.h, &entry); more; more = Thread32Next(snap.h, &entry))
    if (entry.th32OwnerProcessID == pid) ids.push_back(entry.th32ThreadID);
  return ids;
}

// One thread of another process held still; let go at the latest when this goes.
class Suspension {
 public:
  explicit Suspension(DWORD tid) : thread_(OpenThread(THREAD_SUSPEND_RESUME, FALSE, tid)) { Hold(); }
  ~Suspension() { Resume(); }
  Suspension(const Suspension&) = delete;
  Suspension& operator=(const Suspension&) = delete;
  bool Hold() {
    if (!held_) held_ = thread_ && SuspendThread(thread_.h) != static_cast<DWORD>(-1);
    return held_;
  }
  bool Held() const { return held_; }
  void Resume() {
    if (held_) ResumeThread(thread_.h);
    held_ = false;
  }

 private:
  Handle thread_;
  bool held_ = false;
};

// The process's commit charge; 0 once it has ended.
SIZE_T CommitOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS mem = {};
  mem.cb = sizeof mem;
  return GetProcessMemoryInfo(process, &mem, sizeof mem) ? mem.PagefileUsage : 0;
}

// Waits (at most timeout_ms) until the commit charge has stayed the same for 60 ms, after
// first waiting up to change_ms for it to move from `commit`. The optimizer's worker claims
// or gives back a block between two hand-overs to the UI thread: with that thread suspended,
// a still figure means the worker waits in its next hand-over. `commit` gets the figure.
bool WaitForStillCommit(HANDLE process, SIZE_T& commit, DWORD change_ms, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  while (CommitOf(process) == commit && GetTickCount() - start < change_ms) Sleep(1);
  SIZE_T last = CommitOf(process);
  DWORD since = GetTickCount();
  while (GetTickCount() - start < timeout_ms) {
    Sleep(5);
    const SIZE_T now = CommitOf(process);
    if (now != last) {
      last = now;
      since = GetTickCount();
    } else if (GetTickCount() - since >= 60) {
      commit = now;
      return true;
    }
  }
  return false;
}

// The program's answer to the hand-over request "ping" that a second start sends its
// application window: 1 while its message loop runs, 0 once it has left it; -1 when no
// window of the process took it.
long Ping(DWORD pid) {
  constexpr ULONG_PTR kRequestTag = 0x4E6D6272;  // the program's tag on a hand-over
  char request[] = "ping";
  for (HWND hwnd : TopLevelWindows()) {
    if (WindowPid(hwnd) != pid || ClassName(hwnd) != L"NimbrelApplication") continue;
    COPYDATASTRUCT data{kRequestTag, 4, request};
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000,
                             &answer))
      return -1;
    return static_cast<long>(answer);
  }
  return -1;
}

// A run that could not be held where it was wanted: it is left to end, for the caller to try again.
int Missed(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
int Missed(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  Emit("missed\t" + Formatted(fmt, args));
  va_end(args);
  return kNotFound;
}

bool BarPosition(HWND bar, DWORD_PTR& pos) {
  return SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 2000, &pos) != 0;
}

// close-held-run <title> <start-child> <progress-title> <bar-child> (with --pid): clicks the
// start button and holds the run in its claims: once the bar shows 2..49 % it suspends the UI
// thread until the worker (the thread the run started) waits in its next hand-over, suspends
// the worker there and lets the UI thread go on. Nothing but a suspension stops the worker, so
// whatever happens next happens while the run is under way. Then it posts WM_CLOSE to the
// window and prints, failing at the first that does not hold:
//   held <position> <commit>   the run held at this bar position; the process's commit charge
//   closed <ms>                the program left its message loop (it answers a hand-over
//                              request no more) while the worker was held
//   waited <ms>                and it did not end meanwhile: it waits for its worker
//   went-on <change>           the worker, let go one hand-over at a time, first changed the
//                              commit by this: gave a block back (< 0), claimed none (> 0 fails)
//   exit-code <code>           the process ended once the worker was let go entirely
// "missed <why>" (exit 1) when the run went past its claims before it could be held (this
// process waited for its turn meanwhile): the run is left to end, and the caller may try again.
int CmdCloseHeldRun(const Args& a) {
  if (a.size() != 4 || !g_pid_filter) return kUsage;
  const DWORD pid = g_pid_filter;
  HWND top, start;
  if (!ResolveChild(a[0], a[1], top, start)) return kNotFound;
  const DWORD ui = GetWindowThreadProcessId(top, nullptr);
  Handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!process) return Fail("cannot open %lu", static_cast<unsigned long>(pid));
  const std::vector<DWORD> before = ThreadsOf(pid);
  if (!SendWait(start, BM_CLICK, 0, 0)) return Fail("click on %s: no answer", HwndText(start).c_str());

  const DWORD clicked = GetTickCount();
  HWND bar = nullptr;
  DWORD_PTR pos = 0;
  for (;;) {
    if (!bar)
      if (HWND window = FindTop(a[2])) bar = FindChild(window, a[3]);
    if (bar && BarPosition(bar, pos)) {
      if (pos >= 50) return Missed("the bar showed %lu %%", static_cast<unsigned long>(pos));
      if (pos >= 2) break;
    }
    if (GetTickCount() - clicked > 60000) return Fail("no run under way within 60 s");
    Sleep(1);
  }

  Suspension ui_held(ui);
  if (!ui_held.Held()) return Fail("cannot suspend the UI thread %lu", static_cast<unsigned long>(ui));
  SIZE_T commit = CommitOf(process.h);
  if (!WaitForStillCommit(process.h, commit, 0, 10000))
    return Fail("the process's memory kept changing with its UI thread suspended");
  std::vector<DWORD> started;
  for (DWORD tid : ThreadsOf(pid))
    if (std::find(before.begin(), before.end(), tid) == before.end()) started.push_back(tid);
  if (started.empty()) return Missed("the worker had ended");
  if (started.size() > 1) return Fail("the run started %u threads", static_cast<unsigned>(started.size()));
  Suspension worker(started[0]);
  if (!worker.Held()) return Fail("cannot suspend the worker %lu", static_cast<unsigned long>(started[0]));
  ui_held.Resume();
  // Where the run stands, read while only the UI thread moves.
  if (!BarPosition(bar, pos)) return Fail("the bar does not answer");
  if (pos < 2 || pos >= 50) return Missed("the bar showed %lu %% once held", static_cast<unsigned long>(pos));
  Line("held\t%lu\t%lu", static_cast<unsigned long>(pos), static_cast<unsigned long>(commit));

  if (Ping(pid) != 1) return Fail("no answer to a hand-over request before the close");
  PostMessageW(top, WM_CLOSE, 0, 0);
  const DWORD posted = GetTickCount();
  for (long answer; (answer = Ping(pid)) != 0;) {
    if (WaitForSingleObject(process.h, 0) == WAIT_OBJECT_0)
      return Fail("the program ended with its worker held");
    if (GetTickCount() - posted > 20000)
      return Fail("the close was not handled while the worker was held (answer %ld)", answer);
    Sleep(10);
  }
  Line("closed\t%lu", static_cast<unsigned long>(GetTickCount() - posted));
  if (WaitForSingleObject(process.h, 1000) == WAIT_OBJECT_0)
    return Fail("the program ended with its worker held: it did not wait for it");
  Line("waited\t1000");

  // The worker let go one hand-over at a time, the UI thread held meanwhile, until its memory
  // moves: a stopped run gives a block back, one going on claims the next. (A worker held
  // short of a hand-over first only comes to one.)
  long change = 0;
  for (int step = 0; step < 3 && change == 0; ++step) {
    if (!ui_held.Hold()) return Fail("cannot suspend the UI thread again");
    SIZE_T after = commit;
    worker.Resume();
    if (!WaitForStillCommit(process.h, after, 1000, 10000))
      return Fail("the worker did not come to its next hand-over");
    change = static_cast<long>(after) - static_cast<long>(commit);
    if (!worker.Hold()) return Fail("cannot suspend the worker again");
    ui_held.Resume();
  }
  Line("went-on\t%ld", change);
  if (change > 0) return Fail("the worker claimed more after the close: the run was not stopped");
  worker.Resume();

  if (WaitForSingleObject(process.h, 30000) != WAIT_OBJECT_0)
    return Fail("the program did not end after its worker");
  DWORD code = 0;
  GetExitCodeProcess(process.h, &code);
  Line("exit-code\t%lu", static_cast<unsigned long>(code));
  return kOk;
}

int CmdSleep(const Args& a) {
  unsigned long ms = 0;
  if (a.size() != 1 || !ParseUnsigned(a[0].c_str(), ms)) return kUsage;
  Sleep(ms);
  return kOk;
}

int RunCommand(const Args& args);

bool AnyLine(const std::string& out, const std::string& wanted, bool whole) {
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(start, end - start);
    if (whole ? line == wanted : line.find(wanted) != std::string::npos) return true;
    start = end + 1;
  }
  return false;
}

// wait-until <timeout-ms> <equals|contains|absent> <text> <command> [args...]: runs the command
// in this process every 100 ms until one of its answer lines equals (or contains) the text, or,
// with "absent", until the command fails or no line contains it. One Wine process for the whole
// wait instead of one per look. Answers with the last run's lines; exit 1 on timeout.
int CmdWaitUntil(const Args& a) {
  if (a.size() < 4) return kUsage;
  unsigned long timeout = 0;
  if (!ParseUnsigned(a[0].c_str(), timeout)) return kUsage;
  const std::wstring& mode = a[1];
  if (mode != L"equals" && mode != L"contains" && mode != L"absent") return kUsage;
  const std::string wanted = Utf8(a[2]);
  const Args command(a.begin() + 3, a.end());
  if (command[0] == L"wait-until") return kUsage;
  const DWORD start = GetTickCount();
  for (;;) {
    std::string out;
    g_capture = &out;
    int rc = RunCommand(command);
    g_capture = nullptr;
    if (rc == kUsage) return kUsage;
    bool done = mode == L"absent" ? rc != kOk || !AnyLine(out, wanted, false)
                                  : rc == kOk && AnyLine(out, wanted, mode == L"equals");
    if (done || GetTickCount() - start >= timeout) {
      if (!out.empty() && out.back() == '\n') out.pop_back();
      if (!out.empty()) Emit(out);
      if (done) return kOk;
      return Fail("timeout: %s %s not seen", Utf8(mode).c_str(), wanted.c_str());
    }
    Sleep(100);
  }
}

struct Command {
  const wchar_t* name;
  int (*run)(const Args&);
  const char* usage;
};

int Close(const Args& a) { return CmdPostMessage(a, WM_CLOSE, "posted"); }
int Minimize(const Args& a) { return CmdPostMessage(a, WM_SYSCOMMAND, "minimized"); }

constexpr Command kCommands[] = {
    {L"launch", CmdLaunch, "launch [--cwd DIR] [--no-wait] <exe> [args...]"},
    {L"wait-window", CmdWaitWindow, "wait-window <title> <timeout-ms>"},
    {L"windows", CmdWindows, "windows [title]"},
    {L"window-info", CmdWindowInfo, "window-info <title>"},
    {L"client-size", CmdClientSize, "client-size <title> (and its origin on the screen)"},
    {L"texts", CmdTexts, "texts <title>"},
    {L"text-fit", CmdTextFit, "text-fit <title>..."},
    {L"control", CmdControl, "control <title> <child>"},
    {L"click", CmdClick, "click <title> <child>"},
    {L"mouse-click", CmdMouseClick, "mouse-click <title> <x> <y> [right|double]"},
    {L"mouse-move", CmdMouseMove, "mouse-move <title> <x> <y>"},
    {L"set-check", CmdSetCheck, "set-check <title> <child> <0|1>"},
    {L"combo-items", CmdComboItems, "combo-items <title> <child>"},
    {L"select-combo", CmdSelectCombo, "select-combo <title> <child> <text|#index>"},
    {L"list-items", CmdListItems, "list-items <title> <child>"},
    {L"list-item-rect", CmdListItemRect, "list-item-rect <title> <child> <row>"},
    {L"list-click", CmdListClick, "list-click <title> <child> <row> [right]"},
    {L"list-column-rect", CmdListColumnRect, "list-column-rect <title> <child> <column>"},
    {L"make-shortcut", CmdMakeShortcut, "make-shortcut <link> <target> [args]"},
    {L"send-keys", CmdSendKeys, "send-keys <title|-> <chord>..."},
    {L"post-close", Close, "post-close <title>"},
    {L"minimize", Minimize, "minimize <title>"},
    {L"wait-exit", CmdWaitExit, "wait-exit <pid|exe> <timeout-ms>"},
    {L"kill", CmdKill, "kill <pid|exe>"},
    {L"process-info", CmdProcessInfo, "process-info <pid|exe>"},
    {L"end-session", CmdEndSession, "end-session <pid|exe>"},
    {L"reg-read", CmdRegRead, "reg-read <HKCU|HKLM> <key> <value>"},
    {L"reg-write", CmdRegWrite, "reg-write <HKCU|HKLM> <key> <value> <REG_SZ|REG_DWORD> <data>"},
    {L"reg-delete", CmdRegDelete, "reg-delete <HKCU|HKLM> <key> [value]"},
    {L"atom-exists", CmdAtomExists, "atom-exists <name>"},
    {L"tray-exists", CmdTrayExists, "tray-exists <pid|exe> [max-id]"},
    {L"tray-notify", CmdTrayNotify, "tray-notify <pid|exe> <right|double|balloon>"},
    {L"file-sha256", CmdFileSha256, "file-sha256 <path>"},
    {L"file-exists", CmdFileExists, "file-exists <path>"},
    {L"file-attributes", CmdFileAttributes, "file-attributes <path> [hex]"},
    {L"exe-resources", CmdExeResources, "exe-resources <exe> <icon-group-name>"},
    {L"watch-window", CmdWatchWindow, "watch-window <title> <timeout-ms>"},
    {L"proc-memory", CmdProcMemory, "proc-memory <pid|exe>"},
    {L"screen", CmdScreen, "screen"},
    {L"ui-latency", CmdUiLatency,
     "ui-latency <title> <interval-ms> <duration-ms> [<child> <click-at-ms> <watch-title>]"},
    {L"close-held-run", CmdCloseHeldRun,
     "close-held-run <title> <start-child> <progress-title> <bar-child> (with --pid)"},
    {L"sleep", CmdSleep, "sleep <ms>"},
    {L"wait-until", CmdWaitUntil,
     "wait-until <timeout-ms> <equals|contains|absent> <text> <command> [args...]"},
};

int Usage() {
  std::fputs("usage: nimbrel_driver [--pid N] <command> ...\n", stderr);
  for (const auto& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return kUsage;
}

int RunCommand(const Args& args) {
  for (const auto& c : kCommands) {
    if (args[0] != c.name) continue;
    int rc = c.run(Args(args.begin() + 1, args.end()));
    if (rc == kUsage) std::fprintf(stderr, "usage: %s\n", c.usage);
    return rc;
  }
  return Usage();
}

}  // namespace

int main() {
  // The display's pixels, as the program (system DPI aware) sees them, at any scale.
  SetProcessDPIAware();
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  Args args(argv + 1, argv + argc);
  LocalFree(argv);
  if (args.size() >= 2 && args[0] == L"--pid") {
    unsigned long pid = 0;
    if (!ParseUnsigned(args[1].c_str(), pid)) return Usage();
    g_pid_filter = pid;
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.empty()) return Usage();
  return RunCommand(args);
}
