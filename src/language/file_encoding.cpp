#include "language/file_encoding.h"

#include <algorithm>
#include <string_view>

#include "platform/platform.h"
#include "platform/utf.h"

namespace nimbrel::language {

std::string LanguageFileText(std::string bytes) {
  const std::string_view view(bytes);
  if (view.starts_with("\xEF\xBB\xBF")) return platform::ValidUtf8(view.substr(3));
  if (view.starts_with("\xFF\xFE")) return platform::Utf16LeToUtf8(view.substr(2));
  if (view.starts_with("\xFE\xFF")) return platform::Utf16BeToUtf8(view.substr(2));
  // Plain ASCII reads the same in every ANSI code page: the built-in English file and most
  // files need no conversion.
  if (std::all_of(view.begin(), view.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return bytes;
  return platform::Current().code_page.AnsiToUtf8(view);
}

}  // namespace nimbrel::language
