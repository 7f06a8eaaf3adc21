// The registry file that keeps deleted startup values: regedit's format (version 5, UTF-16),
// every name and data read back as written, and the older REGEDIT4 read in the code page.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "startup/reg_file.h"

namespace nimbrel::startup {
namespace {

using platform::RegRoot;
using platform::RegValue;

// Builds a byte string from ints so that zero bytes and bytes above 127 can be written plainly;
// each int is cut to a char.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The registry keeps texts with a terminator, and an import adds one that is missing.
RegValue Stored(RegValue v) {
  // Only the three text types get a terminator; binary, number and other types keep their bytes
  // exactly.
  const bool text =
      v.type == platform::kRegSz || v.type == platform::kRegExpandSz || v.type == platform::kRegMultiSz;
  // Both an empty text and "abc" gain one '\0', while text that already ends in '\0' is left
  // alone.
  if (text && (v.data.empty() || v.data.back() != '\0')) v.data += '\0';
  return v;
}

// Cyrillic, CJK and an astral character (an emoji), in UTF-8 as the program holds texts.
const std::string kCyrillic = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0";
const std::string kCjk = "\xE5\xB7\xA5\xE5\x85\xB7";
const std::string kEmoji = "\xF0\x9F\x9A\x80";

// Written as a whole file, in bytes, and read back from them.
std::vector<RegValue> RoundTrip(const std::vector<RegValue>& values) {
  // A whole file: the version 5 header, a blank line, one key line and then every value's lines.
  std::string file(kRegFileHeader);
  file += "\r\n" + RegKeyLine(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  for (const RegValue& v : values) file += RegValueLines(v);
  std::vector<RegFileKey> keys;
  // The text goes through RegFileBytes and RegFileText, so the UTF-16 encoding is part of each
  // round trip.
  EXPECT_TRUE(ParseRegFile(RegFileText(RegFileBytes(file)), keys)) << file;
  // Anything other than exactly one key gives an empty result, so ExpectSame fails on the size
  // instead of reading past the end.
  if (keys.size() != 1) return {};
  EXPECT_EQ(keys[0].name, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  return keys[0].values;
}

// Compares value by value in order, against the form the registry would store for what was
// written.
void ExpectSame(const std::vector<RegValue>& written, const std::vector<RegValue>& read) {
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    SCOPED_TRACE(i);
    const RegValue want = Stored(written[i]);
    EXPECT_EQ(read[i].name, want.name);
    EXPECT_EQ(read[i].type, want.type);
    EXPECT_EQ(read[i].data, want.data);
  }
}

TEST(RegFile, WritesRegeditsForms) {
  EXPECT_EQ(RegKeyLine(RegRoot::LocalMachine, "Software\\X"), "[HKEY_LOCAL_MACHINE\\Software\\X]\r\n");
  // Each case pairs a value with the exact lines written for it: the DWORD bytes 78,56,34,12 are
  // read little-endian and written as dword:12345678, an empty name becomes "@", a plain text
  // loses its terminator inside the quotes, and the hex forms keep it.
  const struct {
    RegValue value;
    std::string line;
  } cases[] = {
      {{"Tool", platform::kRegSz, std::string("\"C:\\a b\\t.exe\" /s") + '\0'},
       "\"Tool\"=\"\\\"C:\\\\a b\\\\t.exe\\\" /s\"\r\n"},
      {{"", platform::kRegSz, std::string("x\0", 2)}, "@=\"x\"\r\n"},
      {{"Empty", platform::kRegSz, ""}, "\"Empty\"=\"\"\r\n"},
      {{"n", platform::kRegDword, Bytes({0x78, 0x56, 0x34, 0x12})}, "\"n\"=dword:12345678\r\n"},
      // Text types other than plain strings go as UTF-16 LE bytes, as regedit 5 writes them.
      {{"e", platform::kRegExpandSz, std::string("%a%\0", 4)}, "\"e\"=hex(2):25,00,61,00,25,00,00,00\r\n"},
      {{"m", platform::kRegMultiSz, std::string("a\0b\0\0", 5)},
       "\"m\"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"},
      {{kCyrillic, platform::kRegSz, kCjk + '\0'}, "\"" + kCyrillic + "\"=\"" + kCjk + "\"\r\n"},
      {{"u", platform::kRegExpandSz, "\xD0\x9F" + kEmoji + '\0'}, "\"u\"=hex(2):1f,04,3d,d8,80,de,00,00\r\n"},
      {{"b", platform::kRegBinary, Bytes({0, 255})}, "\"b\"=hex:00,ff\r\n"},
      {{"q", platform::kRegQword, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
       "\"q\"=hex(b):01,00,00,00,00,00,00,00\r\n"},
      // A line break in a text goes as bytes; in a name, escaped.
      {{"a\nb", platform::kRegSz, std::string("1\r\n2\0", 5)},
       "\"a\\nb\"=hex(1):31,00,0d,00,0a,00,32,00,00,00\r\n"},
      // A DWORD of the wrong size keeps its bytes.
      {{"d", platform::kRegDword, Bytes({1, 2})}, "\"d\"=hex(4):01,02\r\n"},
  };
  // The trace shows the expected lines when a case fails.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(RegValueLines(c.value), c.line);
  }
}

TEST(RegFile, LongDataContinuesOnIndentedLinesWithinTheWidth) {
  // The data is 100 characters plus a terminator, written as hex(2): 202 UTF-16 bytes of three
  // characters each ("xx,"), about 600 characters, so the line must wrap several times.
  const RegValue value{"Long", platform::kRegExpandSz, std::string(100, 'A') + '\0'};
  const std::string lines = RegValueLines(value);
  size_t start = 0, count = 0;
  while (start < lines.size()) {
    const size_t end = lines.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = lines.substr(start, end - start);
    // Every line, continuation lines included, stays under 80 characters.
    EXPECT_LT(line.size(), 80u) << line;
    if (count > 0) {
      // Each continuation line starts with two blanks.
      EXPECT_EQ(line.rfind("  ", 0), 0u) << line;
    }
    start = end + 2;
    ++count;
  }
  // More than three lines, so the wrapping really happened.
  EXPECT_GT(count, 3u);
  // The wrapped lines read back as the value that was written.
  ExpectSame({value}, RoundTrip({value}));
}

TEST(RegFile, EveryNameAndDataReadsBackAsWritten) {
  // Each value exercises its own case: quotes and backslashes in names and data, line breaks,
  // leading and trailing blanks, text that looks like a key line or a comment, a missing
  // terminator, an inner '\0', an empty name, empty binary data, an unknown type number and the
  // none type.
  const std::vector<RegValue> values = {
      {"quote\"in\"name", platform::kRegSz, std::string("say \"hi\"\0", 10)},
      {"back\\slash\\", platform::kRegSz, std::string("C:\\dir\\\0", 8)},
      {"\\\"", platform::kRegSz, std::string("\\\0", 2)},
      {"line\r\nbreak", platform::kRegSz, std::string("one\ntwo\rthree\0", 15)},
      {"ends with blank ", platform::kRegSz, std::string(" lead and trail \0", 17)},
      {"semi;colon=[x]", platform::kRegSz, std::string("[HKEY_CURRENT_USER\\x]\0", 22)},
      {"no terminator", platform::kRegSz, "abc"},
      {"inner nul", platform::kRegSz, std::string("a\0b\0", 4)},
      {"latin1 \xC3\xA9\xC3\xBC", platform::kRegSz, std::string("\xC3\xA4\xC3\xB6\0", 5)},
      {kCyrillic + kCjk + kEmoji, platform::kRegSz,
       "\"C:\\" + kCyrillic + "\\" + kCjk + ".exe\" /" + kEmoji + '\0'},
      {kEmoji, platform::kRegExpandSz, "%" + kCyrillic + "%\\" + kEmoji + '\0'},
      {kCjk, platform::kRegMultiSz, kCyrillic + '\0' + kEmoji + '\0' + '\0'},
      {"unterminated " + kEmoji, platform::kRegSz, kCjk + "\r\n"},
      {"", platform::kRegExpandSz, std::string("%SystemRoot%\\x.exe\0", 19)},
      {"multi", platform::kRegMultiSz, std::string("a\0\"b\"\0\0", 7)},
      {"bin", platform::kRegBinary, ""},
      {"odd type", 0x20000, Bytes({9, 8, 7})},
      {"none", platform::kRegNone, Bytes({0})},
  };
  ExpectSame(values, RoundTrip(values));
}

TEST(RegFile, RandomNamesAndDataReadBack) {
  // A fixed seed makes every run draw the same values, so a failing round can be repeated.
  std::mt19937 rng(20261213);
  // Whole characters: names and texts are UTF-8, so a piece is never cut in two.
  const std::vector<std::string> alphabet = {"a",
                                             "b",
                                             "\\",
                                             "\"",
                                             "\r",
                                             "\n",
                                             " ",
                                             ";",
                                             "[",
                                             "]",
                                             "=",
                                             "@",
                                             ",",
                                             "\t",
                                             "\xC3\xBF",
                                             kCyrillic,
                                             kCjk,
                                             kEmoji,
                                             "\xEF\xBF\xBD",
                                             std::string(1, '\0')};
  // The six types drawn cover the text forms, raw bytes and both number forms.
  const uint32_t types[] = {platform::kRegSz,     platform::kRegExpandSz, platform::kRegMultiSz,
                            platform::kRegBinary, platform::kRegDword,    platform::kRegQword};
  for (int round = 0; round < 200; ++round) {
    std::vector<RegValue> values;
    for (int v = 0; v < 3; ++v) {
      RegValue value;
      // Names are 0 to 7 pieces long and data 0 to 119 pieces, so empty names and empty data both
      // occur.
      const int name_len = static_cast<int>(rng() % 8);
      for (int i = 0; i < name_len; ++i) {
        value.name += alphabet[rng() % (alphabet.size() - 1)];  // names hold no terminator
      }
      value.type = types[rng() % 6];
      const int data_len = static_cast<int>(rng() % 120);
      // Data may draw the last piece, the '\0', which names never do.
      for (int i = 0; i < data_len; ++i) value.data += alphabet[rng() % alphabet.size()];
      values.push_back(value);
    }
    // The trace names the round, which the fixed seed makes repeatable.
    SCOPED_TRACE(round);
    ExpectSame(values, RoundTrip(values));
  }
}

TEST(RegFile, ReadingRefusesWhatItCannotRead) {
  std::vector<RegFileKey> keys;
  // Each text is refused for its own reason: empty, an unknown header, the version 4.00 header, a
  // value before any key, an unclosed name, a bad hex digit, a continuation at the end of the
  // file, a DWORD of nine digits, text after the data, and an unclosed key line.
  const char* bad[] = {
      "",
      "REGEDIT5\r\n",
      "Windows Registry Editor Version 4.00\r\n[HKEY_CURRENT_USER\\x]\r\n",
      "REGEDIT4\r\n\"orphan\"=\"x\"\r\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"unclosed=\"x\"\r\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=hex:0g\r\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=hex:01,\\\r\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=dword:123456789\r\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"a\"=\"x\" trailing\r\n",
      "REGEDIT4\r\n[HKEY_CURRENT_USER\\x\r\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // The same vector is reused; the result alone tells whether the text was read.
    EXPECT_FALSE(ParseRegFile(text, keys));
  }
  // Accepted: line ends without '\r', a comment line, a blank line, a default value and hex data
  // continued on an indented line.
  ASSERT_TRUE(
      ParseRegFile("REGEDIT4\n; note\n\n[HKEY_CURRENT_USER\\x]\n@=\"d\"\n\"h\"=hex:01,\\\n  02\n", keys));
  ASSERT_EQ(keys.size(), 1u);
  ASSERT_EQ(keys[0].values.size(), 2u);
  // The second value joins its hex bytes across the continuation: 01 and 02.
  EXPECT_EQ(keys[0].values[1].data, Bytes({1, 2}));
}

TEST(RegFile, TheFileIsUtf16LittleEndianAfterItsMark) {
  // The bytes start with the mark FF FE, and every following unit is little-endian, including the
  // emoji's two units.
  EXPECT_EQ(RegFileBytes("W\xD0\x9F" + kEmoji + "\r\n"),
            std::string("\xFF\xFEW\x00\x1F\x04\x3D\xD8\x80\xDE\r\x00\n\x00", 14));
  // Reading the bytes drops the mark and gives back the UTF-8 text.
  EXPECT_EQ(RegFileText(std::string("\xFF\xFEW\x00\x1F\x04\x3D\xD8\x80\xDE", 10)), "W\xD0\x9F" + kEmoji);
  // The header already ends its line; RoundTrip and the backup file add the blank line after it.
  EXPECT_EQ(kRegFileHeader, "Windows Registry Editor Version 5.00\r\n");
}

// Copies made before the backup kept every character: text in the ANSI code page
// (Windows-1252 on the simulated machine), hex data of the text types too.
TEST(RegFile, Regedit4IsReadInTheCodePage) {
  // Installing the simulated platform gives the conversion its code page.
  platform::InstallSimPlatform();
  const std::string bytes =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xE9]\r\n"
      "\"Na\xEFve\"=\"\x80 5\"\r\n"
      "\"e\"=hex(2):25,e9,25,00\r\n"
      "\"m\"=hex(7):61,00,9c,00,00\r\n"
      "\"odd\"=hex(1):81,8d\r\n"
      "\"b\"=hex:e9\r\n";
  std::vector<RegFileKey> keys;
  // Bytes without the UTF-16 mark go through RegFileText too, the same path a read from disk
  // takes.
  ASSERT_TRUE(ParseRegFile(RegFileText(bytes), keys));
  ASSERT_EQ(keys.size(), 1u);
  // The key name arrives in UTF-8.
  EXPECT_EQ(keys[0].name, "HKEY_CURRENT_USER\\Software\\Caf\xC3\xA9");
  // ExpectSame adds the terminator an import adds, so the first value, written without one, must
  // read back with one; the hex data of the text types is converted from the code page as well,
  // while the binary byte stays as it was.
  ExpectSame(
      {
          {"Na\xC3\xAFve", platform::kRegSz, "\xE2\x82\xAC 5"},
          {"e", platform::kRegExpandSz, std::string("%\xC3\xA9%\0", 5)},
          {"m", platform::kRegMultiSz, std::string("a\0\xC5\x93\0\0", 6)},
          {"odd", platform::kRegSz, "\xC2\x81\xC2\x8D"},  // undefined bytes kept as Windows maps them
          {"b", platform::kRegBinary, "\xE9"},            // bytes stay bytes
      },
      keys[0].values);
}

}  // namespace
}  // namespace nimbrel::startup
