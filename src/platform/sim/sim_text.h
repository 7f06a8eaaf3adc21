#pragma once
// Letter-case helpers for the simulation's case-insensitive names (ASCII, like the
// names the program uses).
#include <string>
#include <string_view>

namespace nimbrel::platform::simtext {

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Windows wildcard match: '*' any run, '?' one character, letter case ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace nimbrel::platform::simtext
