#pragma once
// Registry files as regedit imports them (REGEDIT4: text in the system code page).
// Writing keeps every value name and data exactly; reading takes what writing makes and
// the usual hand-made forms.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace nimbrel::startup {

inline constexpr std::string_view kRegFileHeader = "REGEDIT4\r\n";

// "[HKEY_CURRENT_USER\path]" and its line end.
std::string RegKeyLine(platform::RegRoot root, std::string_view path);
// One value line (continued over several lines for long hex data), with its line end:
// texts as quoted strings, REG_DWORD as dword:, everything else as hex(type): bytes.
std::string RegValueLines(const platform::RegValue& value);

struct RegFileKey {
  std::string name;  // as written between the brackets
  std::vector<platform::RegValue> values;
};

// The keys and values of a registry file, texts with their one terminator as the registry
// stores them. False (with what was read so far) at the first line it cannot read.
bool ParseRegFile(std::string_view text, std::vector<RegFileKey>& keys);

}  // namespace nimbrel::startup
