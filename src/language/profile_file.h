#pragma once
// Reads INI-style text the way the system's profile-string reader does, without
// going back to the file for every key: the whole text is parsed once into sections
// and keys, then looked up by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nimbrel::language {

class ProfileFile {
 public:
  // A value longer than this is cut: the system reader hands values over in a
  // buffer of 2048 characters including the terminator.
  static constexpr std::size_t kMaxValueLength = 2047;

  ProfileFile() = default;
  explicit ProfileFile(std::string text) { Parse(std::move(text)); }

  // Replaces the contents with those parsed from `text`.
  void Parse(std::string text);

  // The value of `key` in `section` (names compared without letter case; "" is the
  // section of the lines before the first header, the first section or key of a name
  // wins), with blanks
  // around it and one pair of enclosing matching quotes removed, at most
  // kMaxValueLength characters; empty when the section or key is missing. The view
  // lives as long as this object is neither changed nor destroyed.
  std::string_view Value(std::string_view section, std::string_view key) const;
  std::string ReadString(std::string_view section, std::string_view key) const {
    return std::string(Value(section, key));
  }
  // Decimal, or hexadecimal after "0x"; 0 when missing or not a number.
  int32_t ReadInteger(std::string_view section, std::string_view key) const;

  std::size_t SectionCount() const { return sections_.size(); }
  std::size_t EntryCount() const { return entries_.size(); }

  // The integer rule on its own: decimal with an optional sign, "0x"/"0X" (or "$")
  // for hexadecimal; anything else, or a number out of range, gives 0.
  static int32_t ParseInteger(std::string_view text);

 private:
  // Offsets into text_ rather than views, so the object may be moved or copied.
  struct Span {
    uint32_t offset = 0;
    uint32_t length = 0;
  };
  struct Section {
    Span name;
    uint32_t first = 0;  // its entries are entries_[first, first + count), sorted by key
    uint32_t count = 0;
  };
  struct Entry {
    Span key;
    Span value;
  };

  std::string_view View(Span s) const { return {text_.data() + s.offset, s.length}; }

  std::string text_;
  std::vector<Section> sections_;  // sorted by name; the first of a name kept
  std::vector<Entry> entries_;
};

}  // namespace nimbrel::language
