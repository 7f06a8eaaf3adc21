// The translator, the resource extractor and the start-up choice of language against
// the simulated file system and resources.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/bootstrap.h"
#include "language/language.h"
#include "language/resource_file.h"
#include "language_test_components.h"
#include "platform/sim/sim_platform.h"
#include "platform/utf.h"
#include "resources/english_lng.h"

namespace nimbrel::language {
namespace {

using platform::kAttrArchive;
using testing::TextComponent;

// The program folder with its trailing backslash; the language folder and the English.lng path
// below are built from it by concatenation.
const std::string kProgram = "C:\\Program Files\\Nimbrel\\";
const std::string kFolder = kProgram + "Language\\";
const std::string kEnglish = kFolder + "English.lng";
// The English file as the program embeds it; written files are compared against it byte for byte.
const std::string kEnglishText(resources::EnglishLng());

class LanguageFileTest : public ::testing::Test {
 protected:
  // Installs a fresh simulated platform before anything reads files, places the executable in
  // kProgram and gives the component tree design-time texts, so a test can tell which texts a
  // language file replaced and which it left alone.
  LanguageFileTest() : sim(platform::InstallSimPlatform()) {
    sim.files.SetExecutablePath(kProgram + "nimbrel.exe");
    lng.SetApplicationRoot(&root);
    main.Caption("Nimbrel");
    group.Caption("design group");
    button.Caption("design button").Hint("design hint");
    // Seven placeholder items with index 4 selected: a translation replaces the items but must
    // keep the selection.
    combo.Items({"a", "b", "c", "d", "e", "f", "g"}, 4);
    listview.Columns({"x", "y"});
  }

  // Names of every entry in the language folder, to show nothing else was left there.
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& e : sim.files.FindFiles(kFolder + "*")) names.push_back(e.name);
    return names;
  }

  // Initialised first in the constructor's list; the component members below follow in declaration
  // order.
  platform::SimPlatform& sim;
  // Root of the tree ApplyLanguage walks: MainForm and Form2 hang from it, the other controls from
  // those forms, and lng itself is owned by MainForm.
  fw::Component root{nullptr, "Application"};
  TextComponent main{&root, "MainForm"};
  TextComponent group{&main, "RAMGroupBox"};
  TextComponent button{&main, "BitBtn2"};
  TextComponent combo{&main, "ComboBox1"};
  TextComponent form2{&root, "Form2"};
  TextComponent listview{&form2, "ListView1"};
  TLanguage lng{&main, "Lng1"};
};

TEST_F(LanguageFileTest, ApplyLanguageReadsTheFileOfPathAndLanguage) {
  sim.files.AddFile(kEnglish, kEnglishText);
  lng.SetPath(kFolder);
  lng.SetLanguage("english");  // the file system ignores letter case
  lng.ApplyLanguage();

  // Code and Version come from the file's [General] section, the texts from sections keyed by
  // owner-qualified names such as MainForm.RAMGroupBox.Caption.
  EXPECT_EQ(lng.Code(), 1033);
  EXPECT_EQ(lng.Version(), 100);
  EXPECT_EQ(main.caption, "Nimbrel");  // the main window's title has no key
  EXPECT_EQ(group.caption, "Physical memory");
  EXPECT_EQ(button.caption, "Optimize now!");
  EXPECT_EQ(button.hint, "design hint");
  // Seven items replaced while the selected index 4 survives. ListView1 under Form2 is translated
  // too, because the walk starts at the application root and not at lng's owner.
  EXPECT_EQ(*combo.items,
            (std::vector<std::string>{"1 min", "5 min", "10 min", "15 min", "30 min", "45 min", "60 min"}));
  EXPECT_EQ(combo.selected, 4);
  EXPECT_EQ(*listview.columns, (std::vector<std::string>{"Entry name", "Filename"}));
  EXPECT_EQ(lng.Language(), "english");
  EXPECT_EQ(lng.Path(), kFolder);
}

// A user without rights over the program folder may have no language file at all: the
// texts built into the program stand in, so no header or chooser comes up empty.
TEST_F(LanguageFileTest, MissingOrUnreadableFileAppliesTheBuiltInEnglish) {
  // First applies a file with its own code and caption, so the fallback below must visibly replace
  // them.
  sim.files.AddFile(kEnglish,
                    "[General]\nCode=1031\nVersion=7\n[MainForm]\nMainForm.RAMGroupBox.Caption=Speicher\n");
  lng.SetPath(kFolder);
  lng.SetLanguage("English");
  lng.ApplyLanguage();
  ASSERT_EQ(lng.Code(), 1031);
  ASSERT_EQ(group.caption, "Speicher");

  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "unreadable" : "missing");
    // Reset to placeholders each pass, so the built-in English has to fill them again.
    combo.Items({"a", "b", "c", "d", "e", "f", "g"}, 4);
    if (unreadable) {
      // Every read under the folder now fails while the file is still there.
      sim.files.FailReadsUnder(kFolder);
    } else {
      // No Klingon.lng exists.
      lng.SetLanguage("Klingon");
    }
    lng.ApplyLanguage();
    // Either way the texts built into the program apply: code 1033, version 100, every caption,
    // the combo items with the selection kept, and the messages.
    EXPECT_EQ(lng.Code(), 1033);
    EXPECT_EQ(lng.Version(), 100);
    EXPECT_EQ(group.caption, "Physical memory");
    EXPECT_EQ(*combo.items,
              (std::vector<std::string>{"1 min", "5 min", "10 min", "15 min", "30 min", "45 min", "60 min"}));
    EXPECT_EQ(combo.selected, 4);
    EXPECT_EQ(*listview.columns, (std::vector<std::string>{"Entry name", "Filename"}));
    EXPECT_EQ(lng.ReadMessage("MSG5"), "Entries:");
  }
}

TEST_F(LanguageFileTest, WithoutApplicationRootOnlyCodeAndVersionAreRead) {
  sim.files.AddFile(kEnglish, kEnglishText);
  lng.SetPath(kFolder);
  lng.SetLanguage("English");
  // Without a root nothing walks the components, so only the [General] values change.
  lng.SetApplicationRoot(nullptr);
  lng.ApplyLanguage();
  EXPECT_EQ(lng.Code(), 1033);
  EXPECT_EQ(group.caption, "design group");
}

TEST_F(LanguageFileTest, ReadMessageReadsTheCurrentFileEachTime) {
  sim.files.AddFile(kEnglish, kEnglishText);
  lng.SetPath(kFolder);
  lng.SetLanguage("English");
  // Keys match regardless of letter case; an unknown key and a key outside [Messages] both give an
  // empty string.
  EXPECT_EQ(lng.ReadMessage("MSG5"), "Entries:");
  EXPECT_EQ(lng.ReadMessage("msg15"), "Processes:");
  EXPECT_EQ(lng.ReadMessage("MSG99"), "");
  EXPECT_EQ(lng.ReadMessage("Language"), "");  // only [Messages] is searched

  // Overwritten without reapplying: the next ReadMessage already sees the new value, so nothing is
  // cached between calls.
  sim.files.AddFile(kEnglish, "[Messages]\r\nMSG5=Edited:");
  EXPECT_EQ(lng.ReadMessage("MSG5"), "Edited:");
}

TEST_F(LanguageFileTest, ListLanguagesInFileSystemOrderPassingOverFoldersOnly) {
  // Created out of alphabetical order: the list keeps the file system's order.
  sim.files.AddFile(kFolder + "Zulu.lng", "[General]\r\nLanguage=Zulu");
  sim.files.AddFile(kFolder + "English.lng", kEnglishText);
  sim.files.AddFile(kFolder + "Hidden.lng", "[General]\r\nLanguage=Hidden",
                    platform::kAttrHidden | platform::kAttrReadOnly);
  // Bits Windows sets on ordinary files: such files are languages like any other.
  sim.files.AddFile(kFolder + "Temp.lng", "[General]\r\nLanguage=Temp",
                    kAttrArchive | platform::kAttrTemporary);
  sim.files.AddFile(kFolder + "Normal.lng", "[General]\r\nLanguage=Normal", platform::kAttrNormal);
  sim.files.AddFile(kFolder + "Packed.lng", "[General]\r\nLanguage=Packed",
                    kAttrArchive | platform::kAttrCompressed);
  sim.files.AddFile(kFolder + "Unindexed.lng", "[General]\r\nLanguage=Unindexed",
                    kAttrArchive | platform::kAttrNotContentIndexed);
  // No Language= key: listed under its file name.
  sim.files.AddFile(kFolder + "Nameless.lng", "[General]\r\nCode=1");
  // The display name comes from Language=, while the entry keeps the file name used to open it.
  sim.files.AddFile(kFolder + "German.lng", "[General]\r\nLanguage=Deutsch");
  // Not a .lng file, so it is skipped.
  sim.files.AddFile(kFolder + "readme.txt", "[General]\r\nLanguage=Text");
  sim.files.AddFolder(kFolder + "Folder.lng");

  lng.SetPath(kFolder);
  // Seeded with a stale entry: ListLanguages replaces the vector's contents rather than appending
  // to them.
  std::vector<language::LanguageEntry> list{{"stale", "stale"}};
  lng.ListLanguages(list);
  // A nameless file is listed by its file name; a folder named "*.lng" not at all.
  EXPECT_EQ(list, (std::vector<language::LanguageEntry>{{"Zulu", "Zulu"},
                                                        {"English", "English"},
                                                        {"Hidden", "Hidden"},
                                                        {"Temp", "Temp"},
                                                        {"Normal", "Normal"},
                                                        {"Packed", "Packed"},
                                                        {"Unindexed", "Unindexed"},
                                                        {"Nameless", "Nameless"},
                                                        {"German", "Deutsch"}}));

  // Listed under its own name, opened by its file's.
  lng.SetLanguage(list.back().file);
  lng.ApplyLanguage();
  EXPECT_EQ(lng.FileName(), kFolder + "German.lng");
  EXPECT_EQ(lng.Code(), 0);  // the file read is German.lng, which has no code
}

// Without a mark a file is in the ANSI code page (Windows-1252 on the simulated machine), as
// every translation made before; with one it is UTF-8 or UTF-16 and may hold any character.
TEST_F(LanguageFileTest, AFileIsReadInTheEncodingItsMarkNames) {
  // Builds a CRLF language file with the given language name, group caption and MSG5 text, all
  // under code 1049.
  const auto file = [](const std::string& language, const std::string& caption, const std::string& message) {
    return "[General]\r\nLanguage=" + language +
           "\r\nCode=1049\r\n[MainForm]\r\nMainForm.RAMGroupBox.Caption=" + caption +
           "\r\n[Messages]\r\nMSG5=" + message + "\r\n";
  };
  // UTF-8 strings with multi-byte characters that every marked encoding must yield unchanged.
  const std::string russian = "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9";
  const std::string caption = "\xD0\x9F\xD0\xB0\xD0\xBC\xD1\x8F\xD1\x82\xD1\x8C \xE5\x86\x85\xE5\xAD\x98";
  const std::string message = "\xD0\x97\xD0\xB0\xD0\xBF\xD0\xB8\xD1\x81\xD0\xB8 \xF0\x9F\x9A\x80";
  const std::string unicode = file(russian, caption, message);
  // Swapping the two bytes of each 16-bit unit of the little-endian form gives the big-endian
  // form.
  std::string big_endian = platform::Utf8ToUtf16Le(unicode);
  for (size_t i = 0; i + 1 < big_endian.size(); i += 2) std::swap(big_endian[i], big_endian[i + 1]);
  // Each case pairs the file's bytes with the UTF-8 that the language name, caption and message
  // must come out as.
  const struct {
    const char* what;
    std::string bytes;
    std::string language, caption, message;
  } cases[] = {
      {"no mark: the code page",
       file("Fran\xE7"
            "ais",
            "M\xE9moire \x96 \x93vive\x94", "\x80 5"),
       "Fran\xC3\xA7"
       "ais",
       "M\xC3\xA9moire \xE2\x80\x93 \xE2\x80\x9Cvive\xE2\x80\x9D", "\xE2\x82\xAC 5"},
      {"UTF-8 mark", "\xEF\xBB\xBF" + unicode, russian, caption, message},
      {"UTF-16 LE mark", "\xFF\xFE" + platform::Utf8ToUtf16Le(unicode), russian, caption, message},
      {"UTF-16 BE mark", "\xFE\xFF" + big_endian, russian, caption, message},
      // UTF-8 saved without its mark is taken for the code page, as Windows takes it.
      {"UTF-8 without mark", file("\xD0\x9F", "x", "y"), "\xC3\x90\xC5\xB8", "x", "y"},
  };
  lng.SetPath(kFolder);
  lng.SetLanguage("Translation");
  // The same Translation.lng is rewritten for each case, and each read must give code 1049, the
  // caption, the message and a single entry named by the file's Language= value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim.files.AddFile(kFolder + "Translation.lng", c.bytes);
    lng.ApplyLanguage();
    EXPECT_EQ(lng.Code(), 1049);
    EXPECT_EQ(group.caption, c.caption);
    EXPECT_EQ(lng.ReadMessage("MSG5"), c.message);
    std::vector<language::LanguageEntry> list;
    lng.ListLanguages(list);
    EXPECT_EQ(list, (std::vector<language::LanguageEntry>{{"Translation", c.language}}));
  }
}

// A folder that does not exist lists nothing, and the stale entry is still cleared.
TEST_F(LanguageFileTest, ListLanguagesOfMissingFolderIsEmpty) {
  lng.SetPath(kProgram + "Nowhere\\");
  std::vector<language::LanguageEntry> list{{"stale", "stale"}};
  lng.ListLanguages(list);
  EXPECT_TRUE(list.empty());
}

// Each case: a fault to inject, whether the language folder exists beforehand, and whether
// extraction must succeed.
TEST_F(LanguageFileTest, ExtractResourceWritesAllBytesOrNothing) {
  const struct {
    const char* what;
    void (*fault)(platform::SimPlatform&);
    bool folder;
    bool ok;
  } cases[] = {
      {"whole resource written", [](platform::SimPlatform&) {}, true, true},
      {"resource missing", [](platform::SimPlatform& s) { s.resources.Remove("BINRES", "ENGLISH"); }, true,
       false},
      {"write refused", [](platform::SimPlatform& s) { s.files.FailWritesUnder(kFolder); }, true, false},
      {"short write", [](platform::SimPlatform& s) { s.files.SetShortWriteLimit(100); }, true, false},
      {"folder missing, not created", [](platform::SimPlatform&) {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh simulated platform per case, so faults and files from one case cannot reach the
    // next.
    platform::SimPlatform& s = platform::InstallSimPlatform();
    if (c.folder) s.files.AddFolder(kFolder);
    c.fault(s);
    // Resource names and types match regardless of letter case: "english" finds the resource that
    // "ENGLISH" removes above.
    EXPECT_EQ(ExtractResourceToFile("english", kEnglish, "BINRES"), c.ok);
    // Faults are cleared before inspecting, so reading the results is not itself blocked.
    s.files.ClearFaults();
    // All or nothing: the target holds the whole resource or does not exist, no file at
    // TemporaryNameFor's name remains, and extraction never creates the folder.
    EXPECT_EQ(s.files.Contents(kEnglish), c.ok ? std::optional<std::string>(kEnglishText) : std::nullopt);
    EXPECT_FALSE(s.files.Contents(TemporaryNameFor(kEnglish)).has_value());
    EXPECT_EQ(s.files.DirectoryExists(kFolder), c.folder);
  }
}

TEST_F(LanguageFileTest, ExtractResourceReplacesAFileAndKeepsItWhenTheRenameFails) {
  sim.files.AddFile(kEnglish, "old");
  // An existing target is replaced by the resource, with names again matched regardless of letter
  // case.
  EXPECT_TRUE(ExtractResourceToFile("ENGLISH", kEnglish, "binres"));
  EXPECT_EQ(sim.files.Contents(kEnglish), kEnglishText);

  // A read-only target cannot be replaced: the old file stays, the temporary goes.
  sim.files.AddFile(kEnglish, "old", platform::kAttrReadOnly);
  EXPECT_FALSE(ExtractResourceToFile("english", kEnglish, "BINRES"));
  EXPECT_EQ(sim.files.Contents(kEnglish), "old");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"English.lng"});
}

// One start-up scenario: the saved language, the platform setup, the language expected afterwards,
// English.lng's expected contents (nullopt for no file) and whether the folder exists at the end.
struct BootstrapCase {
  const char* what;
  const char* saved_language;
  void (*setup)(platform::SimPlatform&);
  const char* expected_language;
  std::optional<std::string> expected_english;  // contents of English.lng afterwards
  bool folder_exists;
};

// Lets gtest print a case by its description instead of its raw bytes.
void PrintTo(const BootstrapCase& c, std::ostream* os) { *os << c.what; }

// Parameterised on BootstrapCase, reusing LanguageFileTest's simulated platform and component
// tree.
class BootstrapTest : public LanguageFileTest, public ::testing::WithParamInterface<BootstrapCase> {};

TEST_P(BootstrapTest, ChoosesTheFileAndWritesEnglishOnlyWhenNeeded) {
  const BootstrapCase& c = GetParam();
  c.setup(sim);
  const std::string saved = c.saved_language;
  // The saved string must come back unchanged, and the path is always kProgram followed by the
  // Language folder, whatever the case.
  BootstrapLanguage(lng, kProgram, saved);

  EXPECT_EQ(saved, c.saved_language);
  EXPECT_EQ(lng.Path(), kFolder);
  EXPECT_EQ(lng.Language(), c.expected_language);
  // Faults are cleared before reading, as in the extraction test.
  sim.files.ClearFaults();
  EXPECT_EQ(sim.files.Contents(kEnglish), c.expected_english);
  EXPECT_EQ(sim.files.DirectoryExists(kFolder), c.folder_exists);
  EXPECT_FALSE(sim.files.Contents(TemporaryNameFor(kEnglish)).has_value());
}

// A saved language found in any letter case is kept as spelled; when it is missing, an existing
// English.lng is used untouched; English.lng is written from the resource only when absent, and
// every failure still chooses English without leaving a file. Test names are case0, case1 and so
// on, by index, as the descriptions hold spaces gtest does not allow in names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BootstrapTest,
    ::testing::Values(
        BootstrapCase{"empty folder: English written from the resource", "English",
                      [](platform::SimPlatform& s) { s.files.AddFolder(kFolder); }, "English", kEnglishText,
                      true},
        BootstrapCase{"folder missing: created, then written", "English", [](platform::SimPlatform&) {},
                      "English", kEnglishText, true},
        BootstrapCase{"saved language present: used, nothing written", "Deutsch",
                      [](platform::SimPlatform& s) { s.files.AddFile(kFolder + "Deutsch.lng", "[General]"); },
                      "Deutsch", std::nullopt, true},
        BootstrapCase{"saved language found without letter case", "deutsch",
                      [](platform::SimPlatform& s) { s.files.AddFile(kFolder + "Deutsch.lng", "[General]"); },
                      "deutsch", std::nullopt, true},
        BootstrapCase{
            "saved language missing, edited English present: kept", "Deutsch",
            [](platform::SimPlatform& s) { s.files.AddFile(kEnglish, "[General]\r\nLanguage=English"); },
            "English", "[General]\r\nLanguage=English", true},
        BootstrapCase{"saved language and English missing: English written", "Deutsch",
                      [](platform::SimPlatform& s) { s.files.AddFolder(kFolder); }, "English", kEnglishText,
                      true},
        BootstrapCase{"no saved language yet", "", [](platform::SimPlatform&) {}, "English", kEnglishText,
                      true},
        BootstrapCase{"folder creation refused", "English",
                      [](platform::SimPlatform& s) { s.files.RefuseFoldersUnder(kProgram); }, "English",
                      std::nullopt, false},
        BootstrapCase{"write refused: no file left", "English",
                      [](platform::SimPlatform& s) {
                        // The folder exists, but every write into it fails.
                        s.files.AddFolder(kFolder);
                        s.files.FailWritesUnder(kFolder);
                      },
                      "English", std::nullopt, true},
        BootstrapCase{"short write: no file left", "English",
                      [](platform::SimPlatform& s) { s.files.SetShortWriteLimit(10); }, "English",
                      std::nullopt, true},
        BootstrapCase{"resource missing", "English",
                      [](platform::SimPlatform& s) { s.resources.SetMissing(true); }, "English", std::nullopt,
                      true}),
    [](const ::testing::TestParamInfo<BootstrapCase>& p) { return "case" + std::to_string(p.index); });

TEST_F(LanguageFileTest, FirstStartShowsEnglishAndAFailedWriteIsRetriedNextStart) {
  // First start: the write fails halfway; the program goes on without a file, in the
  // built-in English.
  sim.files.SetShortWriteLimit(1000);
  // A write cut off at 1000 bytes leaves no English.lng, and ApplyLanguage falls back to the
  // built-in English texts.
  BootstrapLanguage(lng, kProgram, "English");
  lng.ApplyLanguage();
  EXPECT_EQ(group.caption, "Physical memory");
  EXPECT_EQ(combo.items->at(6), "60 min");
  EXPECT_FALSE(sim.files.FileExists(kEnglish));
  // Design texts restored so the second start has to translate them again.
  group.Caption("design group");
  combo.Items({"a", "b", "c", "d", "e", "f", "g"}, 4);

  // Next start: nothing truncated was taken for the English file, so it is written now.
  sim.files.ClearFaults();
  // A new TLanguage with no owner plays the next start; the application root alone lets it apply
  // texts.
  TLanguage next(nullptr, "Lng1");
  next.SetApplicationRoot(&root);
  BootstrapLanguage(next, kProgram, "English");
  next.ApplyLanguage();
  // With the fault cleared, the bootstrap writes the whole file this time.
  EXPECT_EQ(sim.files.Contents(kEnglish), kEnglishText);
  EXPECT_EQ(group.caption, "Physical memory");
  EXPECT_EQ(combo.items->at(6), "60 min");
  EXPECT_EQ(next.Code(), 1033);
}

}  // namespace
}  // namespace nimbrel::language
