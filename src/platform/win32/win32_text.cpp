// The ANSI code page through the system's own tables, so a file reads as other programs of
// the same machine read it (a double-byte code page included).
#include <algorithm>
#include <limits>
#include <string>

#include "platform/utf.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {

std::string Win32CodePage::AnsiToUtf8(std::string_view text) {
  if (text.empty()) return {};
  // Nothing of ours comes near 2 GB; a longer text is cut rather than overflow the count.
  const int size = static_cast<int>(std::min<size_t>(text.size(), std::numeric_limits<int>::max() / 2));
  // No MB_ERR_INVALID_CHARS: a byte without a character becomes the code page's default
  // character instead of losing the whole text.
  const int wide_length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (wide_length <= 0) return {};
  std::u16string wide(static_cast<size_t>(wide_length), u'\0');
  if (::MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(wide.data()),
                            wide_length) != wide_length)
    return {};
  return Utf16ToUtf8(wide);
}

}  // namespace nimbrel::platform::win32
