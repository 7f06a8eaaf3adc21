#pragma once
// The system's ANSI code page: the encoding of text files written without a byte-order mark
// (language files, REGEDIT4 registry files) on the user's Windows.
#include <string>
#include <string_view>

namespace nimbrel::platform {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // `text` as UTF-8, every byte kept as some character (NUL too): a byte the code page leaves
  // undefined arrives as Windows maps it, never dropped, so nothing read this way goes missing.
  virtual std::string AnsiToUtf8(std::string_view text) = 0;
};

}  // namespace nimbrel::platform
