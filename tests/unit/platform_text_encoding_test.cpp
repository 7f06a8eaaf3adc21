// UTF-8 and UTF-16 as the program converts them, and the simulated machine's ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_platform.h"
#include "platform/utf.h"

namespace nimbrel::platform {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(TextEncoding, EveryCharacterRoundTripsThroughUtf16) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"Tool.exe", u"Tool.exe"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\xC3\xA9\xC3\xBF", u"\u00E9\u00FF"},                              // Latin-1
      {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3", u"\u041F\u0440\u043E\u0433"},  // Cyrillic
      {"\xE5\xB7\xA5\xE5\x85\xB7", u"\u5DE5\u5177"},                      // CJK
      {"\xEF\xBF\xBF", u"\uFFFF"},                                        // last of the basic plane
      {"\xF0\x9F\x9A\x80", u"\xD83D\xDE80"},                              // astral: a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},                              // the last code point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(ValidUtf8(c.utf8), c.utf8);
  }
  EXPECT_EQ(Utf8ToUtf16Le("\xC3\xA9\xF0\x9F\x9A\x80"), std::string("\xE9\x00\x3D\xD8\x80\xDE", 6));
  EXPECT_EQ(Utf16LeToUtf8(std::string("\xE9\x00\x3D\xD8\x80\xDE", 6)), "\xC3\xA9\xF0\x9F\x9A\x80");
  EXPECT_EQ(Utf16BeToUtf8(std::string("\x00\xE9\xD8\x3D\xDE\x80", 6)), "\xC3\xA9\xF0\x9F\x9A\x80");
}

TEST(TextEncoding, DamagedTextKeepsWhatIsWholeAndMarksTheRest) {
  const struct {
    std::string in;
    std::string out;
  } utf8[] = {
      {"\xFF", kFffd},
      {"a\xC3", "a" + kFffd},                               // cut short at the end
      {"\xF0\x9F\x9Ax", kFffd + "x"},                       // cut short before an ASCII byte
      {"\xC0\xAF", kFffd + kFffd},                          // overlong
      {"\xE0\x80\x80", kFffd + kFffd + kFffd},              // overlong
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // a surrogate written as UTF-8
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // beyond U+10FFFF
      {"\x80z", kFffd + "z"},                               // a continuation byte alone
  };
  for (const auto& c : utf8) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(ValidUtf8(c.in), c.out);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.in)), c.out);
  }
  const struct {
    std::u16string in;
    std::string out;
  } utf16[] = {
      {u"\xD800x", kFffd + "x"},
      {u"x\xDC00", "x" + kFffd},
      {u"\xDE80\xD83D", kFffd + kFffd},  // the pair in the wrong order
      {u"\xD83D", kFffd},
  };
  for (const auto& c : utf16) EXPECT_EQ(Utf16ToUtf8(c.in), c.out);
  EXPECT_EQ(Utf16LeToUtf8(std::string("a\x00z", 3)), "a" + kFffd);  // a last odd byte
}

TEST(TextEncoding, SimulatedCodePageIsWindows1252AsWindowsMapsIt) {
  SimPlatform& sim = InstallSimPlatform();
  CodePage& cp = sim.platform().code_page;
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::u16string wide = Utf8ToUtf16(cp.AnsiToUtf8(all));
  ASSERT_EQ(wide.size(), 256u);  // every byte is one character, NUL included
  const struct {
    int byte;
    char16_t code;
  } cases[] = {{0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
               {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x93, 0x201C},
               {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
  for (const auto& c : cases) EXPECT_EQ(wide[static_cast<size_t>(c.byte)], c.code) << c.byte;
}

}  // namespace
}  // namespace nimbrel::platform
