#pragma once
// The Windows headers for the platform backend, and the RAII holders it uses.
// The platform's operations have names of their own, which no Windows macro renames;
// the backend calls the wide ("W") functions by their real names, texts converted by
// Widen and Narrow (wide.h). The build defines UNICODE, so a name without its letter
// is the wide one too.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>
// clang-format on

#include <utility>

#include "platform/file_system.h"
#include "platform/win32/handle.h"
#include "platform/win32/wide.h"

namespace nimbrel::platform::win32 {

// One COM interface pointer, released when it goes.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  void** out() { return reinterpret_cast<void**>(&p_); }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// COM on this thread for the lifetime of the object (balanced only when it succeeded).
class ComScope {
 public:
  ComScope() : hr_(::CoInitialize(nullptr)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

// A function of a loaded library by name, typed; nullptr when missing.
template <class Fn>
Fn GetProc(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// This 32-bit program runs on 64-bit Windows, which shows it 32-bit views of the registry
// and the system folder (IsWow64Process: XP SP2 and later; missing means a 32-bit system).
inline bool RunsOnWow64() {
  static const bool wow64 = [] {
    using IsWow64 = BOOL(WINAPI*)(HANDLE, PBOOL);
    BOOL result = FALSE;
    const auto is_wow64 = GetProc<IsWow64>(::GetModuleHandleW(L"kernel32.dll"), "IsWow64Process");
    return is_wow64 != nullptr && is_wow64(::GetCurrentProcess(), &result) && result != FALSE;
  }();
  return wow64;
}

// A file the program itself reads: one of the system folder through the alias that reaches
// the real file on 64-bit Windows (SysnativePath); every other path as it is.
inline std::string ReadableFile(const std::string& path) {
  if (!RunsOnWow64()) return path;
  static const std::string windows = [] {
    wchar_t buf[MAX_PATH + 1] = {};
    const UINT n = ::GetSystemWindowsDirectoryW(buf, MAX_PATH + 1);
    return n > 0 && n <= MAX_PATH ? Narrow(std::wstring_view(buf, n)) : std::string();
  }();
  return SysnativePath(path, windows);
}

}  // namespace nimbrel::platform::win32
