#pragma once
// Letter case as the program's names are compared: registry values, files, atoms, key
// names, language file sections and keys. ASCII only, like those names.
#include <cstddef>
#include <string>
#include <string_view>

namespace nimbrel::platform {

inline char LowerCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerCase(c);
  return out;
}

// <0, 0 or >0 as `a` sorts before, with or after `b` when case is ignored.
inline int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(LowerCase(a[i]));
    const auto y = static_cast<unsigned char>(LowerCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace nimbrel::platform
