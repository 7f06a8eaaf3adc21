#include "platform/sim/sim_text.h"

#include <string>

#include "platform/utf.h"

namespace nimbrel::platform::simtext {
namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

bool WildcardMatch(std::string_view pattern_utf8, std::string_view name_utf8) {
  // "*.*" matches names without a dot too, as on Windows.
  if (pattern_utf8 == "*.*") return true;
  // Matched in UTF-16 code units, as Windows matches names: '?' takes one Cyrillic or CJK
  // character, never a piece of its UTF-8 bytes.
  const std::u16string pattern = Utf8ToUtf16(pattern_utf8);
  const std::u16string name = Utf8ToUtf16(name_utf8);
  size_t p = 0, n = 0, star = std::u16string::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || Lower(pattern[p]) == Lower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      star = p++;
      resume = n;
    } else if (star != std::u16string::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

}  // namespace nimbrel::platform::simtext
