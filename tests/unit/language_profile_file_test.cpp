/*
 * Checks the profile-file reader against the rules of a system reader. A table of text, section,
 * key and expected-value rows goes through ReadString one row at a time via a parameterized test.
 * Separate tests cover empty and sectionless texts, random binary input, copies and moves, the
 * integer rule of ParseInteger and ReadInteger, and the built-in English file's counts and sample
 * values. Each test builds a ProfileFile from one whole text and then only reads from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "language/profile_file.h"
#include "resources/english_lng.h"

namespace nimbrel::language {
namespace {

// One table row: what names the row in failure output, text is the whole file, section and key are
// the lookup, and expected is what ReadString must return.
struct ValueCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  std::string expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing row prints its description
// rather than the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.what; }

class ProfileValueTest : public ::testing::TestWithParam<ValueCase> {};

// Each row builds its own file from its text, so no row can see another's sections.
TEST_P(ProfileValueTest, ReadsAsTheSystemReaderDoes) {
  const ValueCase& c = GetParam();
  const ProfileFile file(c.text);
  EXPECT_EQ(file.ReadString(c.section, c.key), c.expected) << c.what;
}

// Longer than the 2047-character cut, so the cut row can show the truncation.
const std::string kLong3000(3000, 'v');

// Enough duplicates that an unstable sort of the keys would reorder them.
std::string ManyDuplicates() {
  // The 100 iterations alternate "K=" for even i and "k=" for odd i, each followed by a distinct
  // A<i> key, giving 50 K and 50 k entries whose value is i. Only an order that keeps equal keys
  // (case ignored) in file order leaves K=0 first, which is why the row expects "0".
  std::string text = "[S]\n";
  for (int i = 0; i < 100; ++i)
    text += (i % 2 ? "k=" : "K=") + std::to_string(i) + "\nA" + std::to_string(i) + "=x\n";
  return text;
}
// What the reader keeps of a longer value; a quoted value of exactly this length must also survive
// quote removal whole.
const std::string kLong2047(2047, 'v');

// Rows are named case0, case1 and so on by index, because gtest test names must be identifiers and
// the descriptions contain blanks and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileValueTest,
    ::testing::Values(
        ValueCase{"plain", "[S]\r\nK=v\r\n", "S", "K", "v"},
        ValueCase{"section and key without letter case", "[MainForm]\r\nMainForm.Label1.Caption=x",
                  "mainform", "MAINFORM.LABEL1.CAPTION", "x"},
        ValueCase{"blanks around key and value", "[S]\r\n \t K \t=  two words \t\r\n", "S", "K", "two words"},
        ValueCase{"blanks around section name and header", "  [ S ]  \r\nK=v", "S", "K", "v"},
        ValueCase{"double quotes removed", "[S]\nK=\"quoted\"", "S", "K", "quoted"},
        ValueCase{"single quotes removed, blanks inside kept", "[S]\nK=' x '", "S", "K", " x "},
        ValueCase{"only one pair removed", "[S]\nK=\"\"x\"\"", "S", "K", "\"x\""},
        ValueCase{"unmatched quotes kept", "[S]\nK=\"x'", "S", "K", "\"x'"},
        ValueCase{"a lone quote kept", "[S]\nK=\"", "S", "K", "\""},
        ValueCase{"empty quotes give empty", "[S]\nK=\"\"", "S", "K", ""},
        ValueCase{"equals sign inside the value", "[S]\nK=a=b", "S", "K", "a=b"},
        ValueCase{"key without equals sign reads empty", "[S]\nK\nL=1", "S", "K", ""},
        ValueCase{"missing key", "[S]\nK=v", "S", "X", ""},
        ValueCase{"missing section", "[S]\nK=v", "T", "K", ""},
        ValueCase{"key belongs to its own section only", "[S]\nK=v\n[T]\nL=w", "T", "K", ""},
        ValueCase{"first of duplicate keys wins", "[S]\nK=first\nk=second", "S", "K", "first"},
        ValueCase{"first of many duplicate keys wins", ManyDuplicates(), "S", "K", "0"},
        ValueCase{"first of duplicate sections wins", "[S]\nK=first\n[s]\nK=second\nL=only-later", "S", "K",
                  "first"},
        ValueCase{"a later duplicate section is not read", "[S]\nK=first\n[s]\nL=only-later", "S", "L", ""},
        ValueCase{"keys before any section are not in the first one", "K=v\n[S]\nL=w", "S", "K", ""},
        ValueCase{"keys before any section form a nameless one", "K=v\n[S]\nL=w", "", "K", "v"},
        ValueCase{"a UTF-8 mark before the first section", "\xEF\xBB\xBF[General]\r\nLanguage=Deutsch",
                  "General", "Language", "Deutsch"},
        ValueCase{"LF line ends", "[S]\nA=1\nB=2\n", "S", "B", "2"},
        ValueCase{"CR LF without final line break", "[S]\r\nA=1\r\nB=2", "S", "B", "2"},
        ValueCase{"blank lines and blank-only lines", "\r\n[S]\r\n\r\n   \r\nB=2\r\n\r\n", "S", "B", "2"},
        ValueCase{"header without closing bracket is no header", "[S]\nK=v\n[T\nL=w", "S", "L", "w"},
        ValueCase{"value cut at 2047 characters", "[S]\nK=" + kLong3000, "S", "K", kLong2047},
        ValueCase{"quotes removed before the cut", "[S]\nK=\"" + kLong2047 + "\"", "S", "K", kLong2047},
        ValueCase{"100,000-character line does not stop the reader",
                  "[S]\nK=" + std::string(100000, 'x') + "\n" + std::string(100000, '#') + "\nL=after", "S",
                  "L", "after"},
        ValueCase{"value ends at an embedded NUL", std::string("[S]\nK=ab\0cd\n", 12), "S", "K", "ab"}),
    [](const ::testing::TestParamInfo<ValueCase>& p) { return "case" + std::to_string(p.index); });

// The three texts are empty, only line breaks, and keys with no header; sectionless keys land in
// the nameless section, so a "General" lookup finds nothing and a missing integer reads 0.
TEST(ProfileFileTest, EmptyAndSectionlessTextsReadEmpty) {
  for (const std::string& text :
       {std::string(), std::string("\r\n\r\n"), std::string("Language=English\r\nCode=7")}) {
    const ProfileFile file(text);
    EXPECT_EQ(file.Value("General", "Language"), "");
    EXPECT_EQ(file.ReadInteger("General", "Code"), 0);
  }
}

// 200,000 pseudo-random bytes come first, then a real section, so the reader must get past
// arbitrary bytes and long or odd lines and still find it.
TEST(ProfileFileTest, BinaryGarbageIsReadWithoutHarm) {
  std::string text;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    // A linear congruential step; unsigned overflow wraps modulo 2^32, which is defined behaviour,
    // and the top byte is taken because the low bits of such a generator repeat with short
    // periods.
    x = x * 1103515245u + 12345u;
    text.push_back(static_cast<char>(x >> 24));
  }
  // The leading line break makes the header start its own line whatever the last random byte was;
  // 0x409 is hex and reads as 1033.
  text += "\n[General]\nCode=0x409\n";
  const ProfileFile file(text);
  EXPECT_EQ(file.ReadInteger("General", "Code"), 0x409);
  EXPECT_EQ(file.Value("Messages", "MSG1"), "");
}

TEST(ProfileFileTest, CopiesAndMovesKeepTheirValues) {
  // Short texts live inside the string object itself; values must not point into a moved-from one.
  ProfileFile a("[S]\nK=v");
  ProfileFile b = a;
  ProfileFile c = std::move(a);
  EXPECT_EQ(b.Value("S", "K"), "v");
  EXPECT_EQ(c.Value("S", "K"), "v");
}

TEST(ProfileFileTest, IntegerRule) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"1033", 1033},
      {"100", 100},
      {"-5", -5},
      {"+7", 7},
      {"0x10", 16},
      {"0X1f", 31},
      {"$FF", 255},
      {"0xFFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"0x100000000", 0},
      {"", 0},
      {"abc", 0},
      {"12abc", 0},
      {"0x", 0},
      {"-", 0},
      {"1 2", 0},
      {"1.5", 0},
      {"007", 7},
  };
  // ParseInteger gets the text untouched, so the whole text must be a number: "12abc", "1 2" and
  // "1.5" give 0. "0xFFFFFFFF" fills 32 bits and reads as -1, but decimal "2147483648" and
  // "0x100000000" overflow and give 0. "$FF" is hex too, and "007" is decimal 7.
  for (const auto& c : cases)
    EXPECT_EQ(ProfileFile::ParseInteger(c.text), c.expected) << '"' << c.text << '"';

  // Through the reader, the blanks around a number are gone before it is converted.
  const ProfileFile file("[General]\r\nCode = 1031 \r\nVersion=\"0x20\"\r\nBad=1O");
  // Section and key match regardless of case, and the reader has trimmed " 1031 " before
  // conversion.
  EXPECT_EQ(file.ReadInteger("general", "code"), 1031);
  // The quotes are removed first, leaving 0x20, which is 32.
  EXPECT_EQ(file.ReadInteger("General", "Version"), 32);
  // "1O" ends in the letter O, not a zero, so it is no number and reads 0.
  EXPECT_EQ(file.ReadInteger("General", "Bad"), 0);
  EXPECT_EQ(file.ReadInteger("General", "Missing"), 0);
}

TEST(ProfileFileTest, ReadsTheBuiltInEnglishFile) {
  const ProfileFile file{std::string(resources::EnglishLng())};
  // The seven sections; the entry count is the sum of their per-section counts, 136 in all.
  EXPECT_EQ(file.SectionCount(), 7u);
  EXPECT_EQ(file.EntryCount(), 3u + 77u + 11u + 2u + 13u + 12u + 18u);
  EXPECT_EQ(file.Value("General", "Language"), "English");
  EXPECT_EQ(file.ReadInteger("General", "Code"), 1033);
  EXPECT_EQ(file.ReadInteger("General", "Version"), 100);
  EXPECT_EQ(file.Value("MainForm", "MainForm.RAMGroupBox.Caption"), "Physical memory");
  EXPECT_EQ(file.Value("MainForm", "MainForm.ClipGroupBox.Caption"), "Clipboard contents");
  // Brackets inside a key name are plain characters of the key.
  EXPECT_EQ(file.Value("MainForm", "MainForm.ComboBox2.Items[6]"), "60 min");
  EXPECT_EQ(file.Value("Form2", "Form2.ListView1.Columns[2]"), "Parameters");
  EXPECT_EQ(file.Value("PWind", "PWind.FAbort.Hint"), "Abort optimization");
  EXPECT_EQ(file.Value("Messages", "MSG4"), "Memory optimization in progress ...");
  EXPECT_EQ(file.Value("Messages", "MSG22"), "Warning");  // the last line, without a line break
  EXPECT_EQ(file.Value("Messages", "MSG23"), "") << "later keys live in the program, not in this file";
  // Keys of one window are not found under another.
  EXPECT_EQ(file.Value("Form1", "Form2.Caption"), "");
}

}  // namespace
}  // namespace nimbrel::language
