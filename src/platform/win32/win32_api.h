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

#include "platform/win32/handle.h"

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

}  // namespace nimbrel::platform::win32
