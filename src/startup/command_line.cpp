/*
 * Splits a startup command line into program and parameters by trying three rules in order: a
 * leading quoted path, a known program extension followed by a blank, then the first slash.
 */
#include "startup/command_line.h"

#include <array>

namespace nimbrel::startup {
namespace {

std::string_view TrimLeadingBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Position just after the first program extension that a blank follows; npos when none.
size_t EndOfProgram(std::string_view text) {
  static constexpr std::array<std::string_view, 4> kExtensions{".exe", ".com", ".bat", ".cmd"};
  // The bound keeps one character after the extension, so a line ending in ".exe" with nothing
  // after it is not matched here.
  for (size_t i = 0; i + 4 < text.size(); ++i) {
    if (text[i] != '.' || (text[i + 4] != ' ' && text[i + 4] != '\t')) continue;
    for (std::string_view ext : kExtensions) {
      bool same = true;
      // Only the three letters after the dot are compared, case-folded: "x.EXE -q" ends the
      // program at 5 and gives the parameters "-q".
      for (size_t k = 1; k < 4 && same; ++k) same = Lower(text[i + k]) == ext[k];
      if (same) return i + 4;
    }
  }
  return std::string_view::npos;
}

}  // namespace

CommandLineParts SplitCommandLine(std::string_view text) {
  if (!text.empty() && text.front() == '"') {
    text.remove_prefix(1);
    const size_t close = text.find('"');
    if (close == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, close)), std::string(TrimLeadingBlanks(text.substr(close + 1)))};
  }
  if (const size_t end = EndOfProgram(text); end != std::string_view::npos)
    return {std::string(text.substr(0, end)), std::string(TrimLeadingBlanks(text.substr(end)))};
  const size_t slash = text.find('/');
  if (slash == std::string_view::npos) return {std::string(text), {}};
  size_t file_end = slash;
  // Only one blank is dropped: "prog /start" gives "prog" and "/start".
  if (file_end > 0 && text[file_end - 1] == ' ') --file_end;
  return {std::string(text.substr(0, file_end)), std::string(text.substr(slash))};
}

}  // namespace nimbrel::startup
