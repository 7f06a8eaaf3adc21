#pragma once
// The one crossing between the program's text (UTF-8 in std::string) and Windows' (UTF-16
// in the "W" functions). The platform's and the framework's Win32 sides convert here and
// nowhere else; nothing inside the program sees a wide string or the ANSI code page.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace nimbrel::platform::win32 {

// Malformed UTF-8 becomes U+FFFD, as Windows converts it.
inline std::wstring Widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

// A lone surrogate becomes U+FFFD.
inline std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

// A zero-terminated wide text of at most `capacity` units (a fixed field of a system
// record), up to its first terminator.
inline std::string NarrowField(const wchar_t* field, size_t capacity) {
  size_t n = 0;
  while (n < capacity && field[n] != L'\0') ++n;
  return Narrow(std::wstring_view(field, n));
}

// The text of a call that fills a buffer and answers how many units it wrote, or how many it
// needs when the buffer is too small (with or without the terminator; GetModuleFileName
// answers the buffer's size when it cut the text short). Grows until the text fits: no
// fixed limit of MAX_PATH. Empty when the call failed (answered 0).
template <class Fill>
std::wstring GrowingText(Fill&& fill, size_t first = MAX_PATH + 1) {
  std::wstring buf(first, L'\0');
  for (int attempt = 0; attempt < 16; ++attempt) {
    const DWORD n = fill(buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      return buf;
    }
    buf.assign(std::max<size_t>(static_cast<size_t>(n) + 1, buf.size() * 2), L'\0');
  }
  return {};
}

}  // namespace nimbrel::platform::win32
