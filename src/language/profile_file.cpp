#include "language/profile_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/text.h"

namespace nimbrel::language {
namespace {

using platform::CompareNoCase;
using platform::EqualNoCase;

// What the system reader drops around names and values; 0x1A is the old end-of-file mark.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\x1a';
}

void Trim(const char* base, std::size_t& begin, std::size_t& end) {
  while (begin < end && IsBlank(base[begin])) ++begin;
  while (end > begin && IsBlank(base[end - 1])) --end;
}

}  // namespace

void ProfileFile::Parse(std::string text) {
  text_ = std::move(text);
  sections_.clear();
  entries_.clear();
  // Offsets are 32-bit; nothing near 4 GB is a language file.
  if (text_.size() > std::numeric_limits<uint32_t>::max()) text_.resize(std::numeric_limits<uint32_t>::max());

  const char* base = text_.data();
  const std::size_t size = text_.size();
  // An editor saving as UTF-8 may put its mark first; it is no part of the first line.
  std::size_t pos = text_.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (pos < size) {
    const void* nl = std::memchr(base + pos, '\n', size - pos);
    const std::size_t line_end =
        nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : size;
    std::size_t begin = pos;
    std::size_t end = line_end;
    pos = line_end + 1;
    Trim(base, begin, end);
    if (begin == end) continue;

    if (base[begin] == '[') {
      // The name runs to the last ']' of the line; a header without one is an ordinary line.
      std::size_t close = end;
      while (close > begin + 1 && base[close - 1] != ']') --close;
      if (close > begin + 1) {
        std::size_t name_begin = begin + 1;
        std::size_t name_end = close - 1;
        Trim(base, name_begin, name_end);
        Section s;
        s.name = {static_cast<uint32_t>(name_begin), static_cast<uint32_t>(name_end - name_begin)};
        s.first = static_cast<uint32_t>(entries_.size());
        sections_.push_back(s);
        continue;
      }
    }
    // Entries before the first header form a section without a name, as with the system reader.
    if (sections_.empty()) sections_.push_back(Section{{static_cast<uint32_t>(begin), 0}, 0, 0});

    const void* eq = std::memchr(base + begin, '=', end - begin);
    const std::size_t eq_pos =
        eq != nullptr ? static_cast<std::size_t>(static_cast<const char*>(eq) - base) : end;
    std::size_t key_end = eq_pos;
    std::size_t key_begin = begin;
    Trim(base, key_begin, key_end);
    if (key_begin == key_end) continue;

    std::size_t value_begin = end;
    std::size_t value_end = end;
    if (eq != nullptr) {
      value_begin = eq_pos + 1;
      Trim(base, value_begin, value_end);
      if (value_end - value_begin >= 2) {
        const char q = base[value_begin];
        if ((q == '"' || q == '\'') && base[value_end - 1] == q) {
          ++value_begin;
          --value_end;
        }
      }
      // The system reader hands values over as C strings.
      if (const void* nul = std::memchr(base + value_begin, '\0', value_end - value_begin))
        value_end = static_cast<std::size_t>(static_cast<const char*>(nul) - base);
      value_end = std::min(value_end, value_begin + kMaxValueLength);
    }
    entries_.push_back(
        {{static_cast<uint32_t>(key_begin), static_cast<uint32_t>(key_end - key_begin)},
         {static_cast<uint32_t>(value_begin), static_cast<uint32_t>(value_end - value_begin)}});
    ++sections_.back().count;
  }

  // Sort for lookup; stable, so that the first section or key of a name stays in front
  // and the later duplicates, which the system reader never reaches, can be dropped.
  for (const Section& s : sections_) {
    std::stable_sort(
        entries_.begin() + s.first, entries_.begin() + s.first + s.count,
        [this](const Entry& a, const Entry& b) { return CompareNoCase(View(a.key), View(b.key)) < 0; });
  }
  std::stable_sort(sections_.begin(), sections_.end(), [this](const Section& a, const Section& b) {
    return CompareNoCase(View(a.name), View(b.name)) < 0;
  });
  sections_.erase(std::unique(sections_.begin(), sections_.end(),
                              [this](const Section& a, const Section& b) {
                                return EqualNoCase(View(a.name), View(b.name));
                              }),
                  sections_.end());
}

std::string_view ProfileFile::Value(std::string_view section, std::string_view key) const {
  const auto s = std::lower_bound(
      sections_.begin(), sections_.end(), section,
      [this](const Section& a, std::string_view name) { return CompareNoCase(View(a.name), name) < 0; });
  if (s == sections_.end() || !EqualNoCase(View(s->name), section)) return {};
  const auto first = entries_.begin() + s->first;
  const auto last = first + s->count;
  const auto e = std::lower_bound(first, last, key, [this](const Entry& a, std::string_view name) {
    return CompareNoCase(View(a.key), name) < 0;
  });
  if (e == last || !EqualNoCase(View(e->key), key)) return {};
  return View(e->value);
}

int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key) const {
  return ParseInteger(Value(section, key));
}

int32_t ProfileFile::ParseInteger(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return 0;
  // Hexadecimal may use all 32 bits (0xFFFFFFFF is -1); decimal must fit a signed integer.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && platform::LowerCase(c) >= 'a' && platform::LowerCase(c) <= 'f') {
      digit = platform::LowerCase(c) - 'a' + 10;
    } else {
      return 0;
    }
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    if (value > limit) return 0;
  }
  const auto bits = static_cast<uint32_t>(value);
  const uint32_t result = negative ? 0u - bits : bits;
  return static_cast<int32_t>(result);
}

}  // namespace nimbrel::language
