#pragma once
// The one RAII holder of the Windows backends: a handle of a kind with a single release
// function (CloseHandle, FindClose, DeleteObject, DestroyIcon...).
#include <windows.h>

#include <utility>

namespace nimbrel::platform::win32 {

// Owns one handle; both NULL and INVALID_HANDLE_VALUE mean none (no valid handle of
// any kind has the latter's value).
template <class H, auto Release>
class Handle {
 public:
  Handle() = default;
  explicit Handle(H h) : h_(h) {}
  ~Handle() { Reset(); }
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  void Reset(H h = nullptr) {
    if (*this) Release(h_);
    h_ = h;
  }
  H Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr && h_ != reinterpret_cast<H>(INVALID_HANDLE_VALUE); }

 private:
  H h_ = nullptr;
};

using UniqueHandle = Handle<HANDLE, &::CloseHandle>;  // kernel objects
using FindHandle = Handle<HANDLE, &::FindClose>;      // FindFirstFile searches

}  // namespace nimbrel::platform::win32
