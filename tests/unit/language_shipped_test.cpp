// The translations shipped in src/resources/languages, one table row each: every file parses,
// carries every key the program reads (those of the built-in English file and the messages
// added beyond it, english_extras.h) and no other, and keeps the English text's format
// directives and accelerators.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "language/english_extras.h"
#include "language/file_encoding.h"
#include "language/profile_file.h"
#include "platform/sim/sim_platform.h"
#include "platform/text.h"
#include "platform/utf.h"
#include "resources/english_lng.h"

namespace nimbrel::language {
namespace {

// The folder of the shipped files, in the source tree (tests/CMakeLists.txt).
const std::filesystem::path kShipped = std::filesystem::path(NIMBREL_SOURCE_DIR) / "src/resources/languages";

struct Shipped {
  const char* file;      // the base name: ASCII, so that every unzip tool and file system keeps it
  const char* language;  // [General] Language: the chooser's entry, in the language's own words
  int code;              // [General] Code: the Windows language identifier the installer matches
};
constexpr Shipped kShippedLanguages[] = {
    {"German", "Deutsch", 1031},
    {"French", "Fran\u00e7ais", 1036},
    {"Spanish", "Espa\u00f1ol", 3082},
    {"Italian", "Italiano", 1040},
    {"PortugueseBrazil", "Portugu\u00eas (Brasil)", 1046},
    {"Polish", "Polski", 1045},
    {"Russian", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439", 1049},
    {"Ukrainian", "\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043a\u0430", 1058},
    {"Turkish", "T\u00fcrk\u00e7e", 1055},
    {"ChineseSimplified", "\u7b80\u4f53\u4e2d\u6587", 2052},
    {"Japanese", "\u65e5\u672c\u8a9e", 1041},
};

struct Line {
  std::string section, key, value;  // the value as written, before the reader trims it
};

// The file's lines, strictly: blank lines, "[Section]" headers, "key=value" inside a section.
// Anything else is reported in `errors`.
std::vector<Line> StrictLines(const std::string& text, std::vector<std::string>& errors) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line, section;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.front() == '[') {
      if (line.back() != ']') errors.push_back("line " + std::to_string(number) + ": a header without ']'");
      section = line.substr(1, line.size() - 2);
      continue;
    }
    const auto eq = line.find('=');
    if (eq == std::string::npos || eq == 0 || section.empty()) {
      errors.push_back("line " + std::to_string(number) + ": not key=value in a section: " + line);
      continue;
    }
    lines.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
  }
  return lines;
}

// Section and key of every key the program reads, upper-cased (the reader ignores case), with
// its English text.
std::map<std::pair<std::string, std::string>, std::string> ProgramKeys() {
  std::vector<std::string> errors;
  const std::string english(resources::EnglishLng());
  const ProfileFile file(english);
  std::map<std::pair<std::string, std::string>, std::string> keys;
  for (const Line& l : StrictLines(english, errors))
    keys[{platform::LowerCase(l.section), platform::LowerCase(l.key)}] = file.ReadString(l.section, l.key);
  for (const ExtraMessage& m : kExtraMessages)
    keys[{"messages", platform::LowerCase(m.key)}] = std::string(m.english);
  EXPECT_TRUE(errors.empty());
  return keys;
}

// The format directives of a text, sorted: "%1".."%9" (the program's FillIn) and printf's.
std::vector<std::string> Directives(const std::string& text) {
  static const std::regex directive("%(\\d+|[-+ #0]*\\d*(\\.\\d+)?[sdiuxXfgGcp%])");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), directive); it != std::sregex_iterator();
       ++it)
    found.push_back(it->str());
  std::sort(found.begin(), found.end());
  return found;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedLanguages, EachFileIsCompleteAndKeepsTheEnglishDirectives) {
  // The ANSI code page is the simulated machine's: a file without its mark would read wrong.
  platform::InstallSimPlatform();
  const auto program_keys = ProgramKeys();
  ASSERT_GT(program_keys.size(), 150u);

  std::set<std::string> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(kShipped))
    if (entry.path().extension() == ".lng") on_disk.insert(entry.path().stem().string());
  std::set<std::string> listed;
  for (const Shipped& s : kShippedLanguages) listed.insert(s.file);
  EXPECT_EQ(on_disk, listed) << "every shipped file has its row here, and every row its file";

  for (const Shipped& s : kShippedLanguages) {
    SCOPED_TRACE(s.file);
    const std::string bytes = ReadBytes(kShipped / (std::string(s.file) + ".lng"));
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << "saved as UTF-8 with its mark";
    EXPECT_EQ(platform::ValidUtf8(std::string_view(bytes).substr(3)), bytes.substr(3)) << "valid UTF-8";
    EXPECT_TRUE(std::all_of(s.file, s.file + std::char_traits<char>::length(s.file),
                            [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }));

    // Read as the program reads it.
    const std::string text = LanguageFileText(bytes);
    const ProfileFile file(text);
    EXPECT_EQ(file.ReadString("General", "Language"), s.language);
    EXPECT_EQ(file.ReadInteger("General", "Code"), s.code);

    std::vector<std::string> errors;
    const std::vector<Line> lines = StrictLines(text, errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    std::set<std::pair<std::string, std::string>> seen;
    for (const Line& l : lines) {
      const std::pair<std::string, std::string> id{platform::LowerCase(l.section),
                                                   platform::LowerCase(l.key)};
      SCOPED_TRACE(l.key);
      EXPECT_TRUE(seen.insert(id).second) << "twice";
      const auto english = program_keys.find(id);
      if (english == program_keys.end()) {
        ADD_FAILURE() << "a key the program does not read (or in the wrong section: [" << l.section << "])";
        continue;
      }
      const std::string value = file.ReadString(l.section, l.key);
      EXPECT_FALSE(value.empty()) << "no text";
      EXPECT_LE(value.size(), ProfileFile::kMaxValueLength);
      EXPECT_EQ(Directives(value), Directives(english->second)) << value;
      EXPECT_EQ(std::count(value.begin(), value.end(), '&'),
                std::count(english->second.begin(), english->second.end(), '&'))
          << "accelerators as in English: " << value;
      // A text that begins with blanks keeps them only in quotes, as English's usage lines do.
      EXPECT_EQ(value.starts_with(' '), english->second.starts_with(' ')) << value;
    }
    for (const auto& [id, english] : program_keys)
      EXPECT_TRUE(seen.count(id)) << "missing: [" << id.first << "] " << id.second;
  }
}

}  // namespace
}  // namespace nimbrel::language
