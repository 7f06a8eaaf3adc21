// One program per session: the named mutex, the request to the first program's window,
// and the console of the command that started this one.
#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {

// Held until the process ends; the system releases it then, however the process ends.
UniqueHandle g_instance_mutex;

// The first top-level window of the class that belongs to another process.
HWND OtherProcessWindow(const std::string& window_class) {
  const std::wstring name = Widen(window_class);
  HWND window = nullptr;
  while ((window = ::FindWindowExW(nullptr, window, name.c_str(), nullptr)) != nullptr) {
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    if (process != ::GetCurrentProcessId()) return window;
  }
  return nullptr;
}

HANDLE OutputHandle() {
  HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  return out == INVALID_HANDLE_VALUE ? nullptr : out;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && ::GetConsoleMode(handle, &mode) != 0;
}

// The code page the console of the command that started us writes in, as its own
// programs write into a file or pipe; without one, the system's OEM code page (what a
// new console would use).
UINT ParentConsoleCodePage() {
  UINT page = ::GetConsoleOutputCP();
  if (page == 0 && ::AttachConsole(ATTACH_PARENT_PROCESS)) {
    page = ::GetConsoleOutputCP();
    ::FreeConsole();  // only asked: a Ctrl+C there is no business of this program
  }
  return page != 0 ? page : ::GetOEMCP();
}

// `text` (UTF-8) in code page `page`; characters it lacks become the page's default.
std::string InCodePage(const std::string& text, UINT page) {
  if (page == CP_UTF8) return text;
  const std::wstring wide = Widen(text);
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(page, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

InstanceClaim Win32Instances::Claim(const std::string& name) {
  const std::string full = "Local\\" + name;
  UniqueHandle mutex(::CreateMutexW(nullptr, FALSE, Widen(full).c_str()));
  // A program of another integrity level (one elevated by an installer) holds an object this
  // one may not open: that too is a program running.
  if (!mutex) return ::GetLastError() == ERROR_ACCESS_DENIED ? InstanceClaim::Running : InstanceClaim::Failed;
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  if (existed) return InstanceClaim::Running;
  g_instance_mutex = std::move(mutex);
  return InstanceClaim::First;
}

bool Win32Instances::SendRequest(const std::string& window_class, const std::string& request,
                                 uint32_t timeout_ms, uint32_t& reply) {
  HWND window = OtherProcessWindow(window_class);
  if (window == nullptr) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  ::AllowSetForegroundWindow(process);  // "Show program" may bring its window forward
  COPYDATASTRUCT data{kRequestTag, static_cast<DWORD>(request.size()), const_cast<char*>(request.data())};
  DWORD_PTR result = 0;
  // The request is the program's own bytes (UTF-8) between two copies of the program.
  if (::SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                            timeout_ms, &result) == 0)
    return false;
  reply = static_cast<uint32_t>(result);
  return true;
}

bool Win32Instances::AttachParentConsole() {
  // Output redirected by the caller (a pipe, a file) goes there, in the code page of the
  // caller's console; a console window of the parent otherwise, written in its own way.
  if (HANDLE out = OutputHandle(); out != nullptr && !IsConsole(out)) {
    code_page_ = ParentConsoleCodePage();
    console_ = true;
    return true;
  }
  console_ = OutputHandle() != nullptr || ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  return console_;
}

void Win32Instances::WriteConsoleLine(const std::string& line) {
  if (!console_) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  HANDLE out = OutputHandle();
  UniqueHandle conout;
  if (out == nullptr) {
    conout.Reset(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    out = conout.Get();
  }
  if (IsConsole(out)) {
    // A console shows any character, whatever its code page.
    const std::wstring wide = Widen(text);
    ::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  if (out == nullptr) return;
  if (code_page_ == 0) code_page_ = ParentConsoleCodePage();
  const std::string bytes = InCodePage(text, code_page_);
  ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace nimbrel::platform::win32
