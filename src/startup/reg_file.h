#pragma once
// Registry files as regedit writes and imports them. Written as version 5.00, UTF-16 LE
// after the mark FF FE, so every character of a name or text is kept; read in that form and
// in the older REGEDIT4 (text in the system's ANSI code page), which earlier copies used.
// Texts here are UTF-8; so is the data of the text types (REG_SZ, REG_EXPAND_SZ,
// REG_MULTI_SZ), with its terminators. Writing keeps every value name and data exactly;
// reading takes what writing makes and the usual hand-made forms.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace nimbrel::startup {

inline constexpr std::string_view kRegFileHeader = "Windows Registry Editor Version 5.00\r\n";
inline constexpr std::string_view kRegFileMark = "\xFF\xFE";

// "[HKEY_CURRENT_USER\path]" and its line end.
std::string RegKeyLine(platform::RegRoot root, std::string_view path);
// The same for a key named as a registry file names it ("HKEY_CURRENT_USER\path").
std::string RegKeyLine(std::string_view name);
// One value line (continued over several lines for long hex data), with its line end:
// texts as quoted strings, REG_DWORD as dword:, everything else as hex(type): bytes, the
// text types among them in UTF-16 LE.
std::string RegValueLines(const platform::RegValue& value);

// The bytes of a file holding `text`: the mark, then the text in UTF-16 LE.
std::string RegFileBytes(std::string_view text);
// The text of a file's bytes: UTF-16 LE after the mark, else the ANSI code page.
std::string RegFileText(std::string_view bytes);

struct RegFileKey {
  std::string name;  // as written between the brackets
  std::vector<platform::RegValue> values;
};

// The keys and values of a registry file's text (as RegFileText gives it), texts with their
// one terminator as the registry stores them; hex data of the text types is read as its
// header says (UTF-16 LE in version 5, the ANSI code page in REGEDIT4). False (with what was
// read so far) at the first line it cannot read.
bool ParseRegFile(std::string_view text, std::vector<RegFileKey>& keys);

}  // namespace nimbrel::startup
