// One program per session: the named mutex, the request to the first program's window,
// and the console of the command that started this one.
#include <string>

#include "platform/win32/handle.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {

// Held until the process ends; the system releases it then, however the process ends.
UniqueHandle g_instance_mutex;

// The first top-level window of the class that belongs to another process.
HWND OtherProcessWindow(const std::string& window_class) {
  HWND window = nullptr;
  while ((window = ::FindWindowExA(nullptr, window, window_class.c_str(), nullptr)) != nullptr) {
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

}  // namespace

InstanceClaim Win32Instances::Claim(const std::string& name) {
  const std::string full = "Local\\" + name;
  UniqueHandle mutex(::CreateMutexA(nullptr, FALSE, full.c_str()));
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
  if (::SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                            timeout_ms, &result) == 0)
    return false;
  reply = static_cast<uint32_t>(result);
  return true;
}

bool Win32Instances::AttachParentConsole() {
  // Output redirected by the caller (a pipe, a file) goes there; a console window of the
  // parent otherwise.
  console_ = OutputHandle() != nullptr || ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
  return console_;
}

void Win32Instances::WriteConsoleLine(const std::string& line) {
  if (!console_) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  if (HANDLE out = OutputHandle()) {
    ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  UniqueHandle conout(::CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (conout) ::WriteFile(conout.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace nimbrel::platform::win32
