#pragma once
// The simulated machine's ANSI code page: Windows-1252, as in the Wine test prefix.
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace nimbrel::platform {

// The character Windows gives for one byte of Windows-1252; the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same
// number, as MultiByteToWideChar maps them.
char32_t Windows1252ToUnicode(unsigned char byte);

class SimCodePage : public CodePage {
 public:
  std::string AnsiToUtf8(std::string_view text) override;
};

}  // namespace nimbrel::platform
