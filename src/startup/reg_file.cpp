/*
 * Converts registry values to and from the text regedit writes and reads. For writing,
 * RegValueLines picks a quoted string, a dword or hex bytes, HexLines wraps long hex with
 * backslash continuations, and RegFileBytes puts the text into UTF-16 LE after the mark. For
 * reading, RegFileText decodes the bytes, ParseRegFile walks the lines through a Cursor, ParseData
 * recognises each data form, and HexBytes takes continuation lines from the same Cursor. Quoted
 * and Unquote handle the same escapes, so a written name or text reads back unchanged.
 */
#include "startup/reg_file.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/utf.h"

namespace nimbrel::startup {
namespace {

using platform::RegValue;

constexpr std::string_view kRegedit4Header = "REGEDIT4";

// The three types whose data is text: converted to UTF-16 LE when written as hex, and decoded back
// to UTF-8 when read.
bool TextType(uint32_t type) {
  return type == platform::kRegSz || type == platform::kRegExpandSz || type == platform::kRegMultiSz;
}

constexpr size_t kLineWidth = 80;  // regedit continues hex data before this column

// Escapes backslash, quote, CR and LF; every other byte, a NUL included, is copied as it is.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out + '"';
}

// An empty name is the key's default value, written as @; ParseRegFile reads @ back as an empty
// name.
std::string NamePart(const std::string& name) { return name.empty() ? std::string("@") : Quoted(name); }

// A text regedit writes as a quoted string: no terminator inside, one at the end (or none,
// for an empty value), and no line break, which other importers do not read back.
bool PlainText(std::string_view data) {
  if (!data.empty()) {
    if (data.back() != '\0') return false;
    data.remove_suffix(1);
  }
  // A text with one terminator at its end, or an empty value, passes; a text without its
  // terminator or with one inside fails and is written as hex bytes.
  return data.find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

std::string HexLines(std::string head, std::string_view data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  std::string line = std::move(head);
  for (size_t i = 0; i < data.size(); ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    line += kDigits[byte >> 4];
    line += kDigits[byte & 15];
    if (i + 1 == data.size()) break;
    line += ',';
    // Each further byte needs three columns (two digits and a comma), so the line is closed with a
    // backslash before it would pass the width; the next one starts with two blanks.
    if (line.size() + 3 >= kLineWidth - 1) {
      out += line + "\\\r\n";
      line = "  ";
    }
  }
  return out + line + "\r\n";
}

// ---- reading ----

struct Cursor {
  std::string_view rest;
  bool AtEnd() const { return rest.empty(); }
  // The next physical line without its line end.
  std::string_view Line() {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
};

std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A quoted string at the start of `s` (after its opening quote); the rest after the closing one.
bool Unquote(std::string_view& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    // An escaped n or r becomes a line break, an escaped 0 fails, and any other escaped character
    // stands for itself, which undoes Quoted.
    if (c == '\\') {
      if (++i == s.size()) return false;
      c = s[i];
      if (c == 'n')
        c = '\n';
      else if (c == 'r')
        c = '\r';
      else if (c == '0')
        return false;
    }
    out += c;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Comma-separated bytes, continued on the next lines after a trailing backslash.
bool HexBytes(std::string_view s, Cursor& cursor, std::string& out) {
  for (;;) {
    s = TrimRight(TrimLeft(s));
    bool more = false;
    if (!s.empty() && s.back() == '\\') {
      more = true;
      s.remove_suffix(1);
    }
    while (!s.empty()) {
      s = TrimLeft(s);
      if (s.empty()) break;
      const int hi = HexDigit(s[0]);
      // A lone last digit gives lo -1 and is read as a one-digit byte, so "a,1f" yields 0x0a and
      // 0x1f.
      const int lo = s.size() > 1 ? HexDigit(s[1]) : -1;
      if (hi < 0) return false;
      if (lo < 0) {
        out += static_cast<char>(hi);
        s.remove_prefix(1);
      } else {
        out += static_cast<char>(hi * 16 + lo);
        s.remove_prefix(2);
      }
      s = TrimLeft(s);
      if (s.empty()) break;
      // A comma may end the line, as before a continuation backslash; anything else after a byte
      // fails.
      if (s.front() != ',') return false;
      s.remove_prefix(1);
    }
    if (!more) return true;
    // A backslash on the file's last line has nothing to continue with and fails.
    if (cursor.AtEnd()) return false;
    s = cursor.Line();
  }
}

// `unicode`: the file is version 5, whose hex data of the text types is UTF-16 LE.
bool ParseData(std::string_view s, Cursor& cursor, bool unicode, RegValue& value) {
  if (!s.empty() && s.front() == '"') {
    s.remove_prefix(1);
    std::string text;
    // Only blanks may follow the closing quote; the text gains the terminator the registry stores.
    if (!Unquote(s, text) || !TrimRight(s).empty()) return false;
    value.type = platform::kRegSz;
    value.data = text + '\0';
    return true;
  }
  if (s.rfind("dword:", 0) == 0) {
    s = TrimRight(s.substr(6));
    if (s.empty() || s.size() > 8) return false;
    uint32_t n = 0;
    for (char c : s) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      n = n * 16 + static_cast<uint32_t>(d);
    }
    value.type = platform::kRegDword;
    value.data.assign(4, '\0');
    // One to eight hex digits, stored low byte first: dword:0000012c gives 300, stored as bytes 2c
    // 01 00 00.
    for (int i = 0; i < 4; ++i) value.data[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return true;
  }
  if (s.rfind("hex:", 0) == 0) {
    value.type = platform::kRegBinary;
    return HexBytes(s.substr(4), cursor, value.data);
  }
  if (s.rfind("hex(", 0) == 0) {
    s.remove_prefix(4);
    const size_t close = s.find("):");
    // At most eight type digits, so the type fits in 32 bits.
    if (close == std::string_view::npos || close == 0 || close > 8) return false;
    uint32_t type = 0;
    for (char c : s.substr(0, close)) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      type = type * 16 + static_cast<uint32_t>(d);
    }
    value.type = type;
    if (!HexBytes(s.substr(close + 2), cursor, value.data)) return false;
    if (!TextType(type)) return true;
    value.data =
        unicode ? platform::Utf16LeToUtf8(value.data) : platform::Current().code_page.AnsiToUtf8(value.data);
    // The registry keeps texts with a terminator; an importer adds one that is missing.
    if (value.data.empty() || value.data.back() != '\0') value.data += '\0';
    return true;
  }
  return false;
}

}  // namespace

std::string RegKeyLine(platform::RegRoot root, std::string_view path) {
  const char* root_name = root == platform::RegRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
  return RegKeyLine(std::string(root_name) + "\\" + std::string(path));
}

std::string RegKeyLine(std::string_view name) { return "[" + std::string(name) + "]\r\n"; }

std::string RegValueLines(const RegValue& value) {
  const std::string name = NamePart(value.name) + "=";
  std::string_view data = value.data;
  // Checked in order: a REG_SZ that reads back unchanged as a quoted string, then a REG_DWORD of
  // exactly four bytes, then hex for everything else, texts with line breaks included.
  if (value.type == platform::kRegSz && PlainText(data)) {
    if (!data.empty()) data.remove_suffix(1);
    return name + Quoted(data) + "\r\n";
  }
  if (value.type == platform::kRegDword && data.size() == 4) {
    uint32_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(data[static_cast<size_t>(i)]);
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", n);
    return name + "dword:" + digits + "\r\n";
  }
  if (value.type == platform::kRegBinary) return HexLines(name + "hex:", data);
  char type[16];
  std::snprintf(type, sizeof type, "hex(%x):", value.type);
  // Text types go out in UTF-16 LE, which is how version-5 reading decodes hex data of these
  // types.
  return HexLines(name + type, TextType(value.type) ? platform::Utf8ToUtf16Le(data) : std::string(data));
}

std::string RegFileBytes(std::string_view text) {
  return std::string(kRegFileMark) + platform::Utf8ToUtf16Le(text);
}

std::string RegFileText(std::string_view bytes) {
  if (bytes.starts_with(kRegFileMark)) return platform::Utf16LeToUtf8(bytes.substr(kRegFileMark.size()));
  return platform::Current().code_page.AnsiToUtf8(bytes);
}

bool ParseRegFile(std::string_view text, std::vector<RegFileKey>& keys) {
  keys.clear();
  Cursor cursor{text};
  if (cursor.AtEnd()) return false;
  const std::string_view header = TrimRight(cursor.Line());
  // The header is compared without its line end; trailing blanks were trimmed, so a header
  // followed by them still counts.
  const bool unicode = header == kRegFileHeader.substr(0, kRegFileHeader.size() - 2);
  if (!unicode && header != kRegedit4Header) return false;
  while (!cursor.AtEnd()) {
    std::string_view line = TrimLeft(cursor.Line());
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      line = TrimRight(line);
      if (line.size() < 2 || line.back() != ']') return false;
      keys.push_back({std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    // A value before any key line has no key to belong to and fails.
    if (keys.empty()) return false;
    RegValue value;
    if (line.front() == '@') {
      line.remove_prefix(1);
    } else if (line.front() == '"') {
      line.remove_prefix(1);
      if (!Unquote(line, value.name)) return false;
    } else {
      return false;
    }
    line = TrimLeft(line);
    if (line.empty() || line.front() != '=') return false;
    line = TrimLeft(line.substr(1));
    if (!ParseData(line, cursor, unicode, value)) return false;
    keys.back().values.push_back(std::move(value));
  }
  return true;
}

}  // namespace nimbrel::startup
