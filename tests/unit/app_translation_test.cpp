// The English file against the five real windows: every key of a window section names a
// component and a text it has, and the design texts already read as the file does.
#include <gtest/gtest.h>

#include <sstream>

#include "app_fixture.h"
#include "framework/framework.h"
#include "optimizer/progress_window.h"
#include "optimizer/report_window.h"
#include "processes/process_manager_form.h"
#include "resources/english_lng.h"
#include "startup/startup_manager_form.h"

namespace nimbrel::app::test {
namespace {

// Strips spaces and tabs from the front, and spaces, tabs and carriage returns from the back, so
// the CR left by getline on CRLF text is removed. For example, "  PWind.Caption=PWind\r" becomes
// "PWind.Caption=PWind". A blank line comes out empty because find_first_not_of returns npos.
std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  const auto last = s.find_last_not_of(" \t\r");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// One key=value line of the file, together with the bracketed section that was in force when the
// line was read.
struct Key {
  std::string section, key, value;
};

// Parses the built-in English text line by line. A "[Name]" line switches the current section, and
// every other non-blank line becomes a Key under it. Keys before any header get an empty section.
std::vector<Key> EnglishKeys() {
  std::vector<Key> keys;
  std::istringstream in{std::string(resources::EnglishLng())};
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      // Takes the text between the brackets: "[Form1]" gives "Form1".
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const auto eq = line.find('=');
    keys.push_back({section, line.substr(0, eq), Trim(line.substr(eq + 1))});
  }
  return keys;
}

// The design text a key refers to, or nullopt when no such component or text exists.
std::optional<std::string> DesignText(const fw::Component& window, const std::string& key) {
  std::vector<std::string> parts;
  std::istringstream in(key);
  // Splits on dots. For example, "Form1.ListView1.Columns[3]" gives {"Form1", "ListView1",
  // "Columns[3]"}.
  for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
  // Two parts name a property of the window itself, such as "OWind.Caption".
  if (parts.size() == 2) return window.GetTextProperty(parts[1]);
  // Any other count of parts, such as one part or four, is reported as having no design text.
  if (parts.size() != 3) return std::nullopt;
  const fw::Component* c = window.FindComponent(parts[1]);
  if (c == nullptr) return std::nullopt;
  const std::string& prop = parts[2];
  const auto bracket = prop.find('[');
  if (bracket == std::string::npos) return c->GetTextProperty(prop);
  // For "Columns[3]" the bracket is at 7 and stoi reads "3]" as 3, stopping at the ']'.
  const int index = std::stoi(prop.substr(bracket + 1));
  const std::string list = prop.substr(0, bracket);
  // Indexes past the component's list are reported as missing instead of being read.
  if (index >= c->TextListCount(list)) return std::nullopt;
  // Only a ListView's Columns and a ComboBox's Items are read. Any other indexed list gives
  // nullopt even when its count covers the index.
  if (auto* lv = dynamic_cast<const fw::ListView*>(c); lv && list == "Columns")
    return lv->Columns()[static_cast<size_t>(index)].caption;
  if (auto* cb = dynamic_cast<const fw::ComboBox*>(c); cb && list == "Items")
    return cb->Items()[static_cast<size_t>(index)];
  return std::nullopt;
}

TEST_F(ProgramTest, EveryWindowKeyOfTheEnglishFileNamesAComponentWithThatDesignText) {
  // The windows as created, before any language file is applied.
  app = std::make_unique<fw::Application>();
  // The progress window is created with the report window, and the main form then receives all
  // four windows, so the report window must exist first.
  auto& owind = app->CreateForm<optimizer::TOWind>();
  auto& pwind = app->CreateForm<optimizer::TPWind>(owind);
  auto& form1 = app->CreateForm<processes::TForm1>(program.process_sort);
  auto& form2 = app->CreateForm<startup::TForm2>(program.startup_sort);
  app->SetMainForm(app->CreateForm<TMainForm>(program, TMainForm::Windows{pwind, owind, form1, form2}));

  int checked = 0;
  for (const Key& k : EnglishKeys()) {
    // These two sections hold program-wide entries, not window texts, so they are not checked
    // against components.
    if (k.section == "General" || k.section == "Messages") continue;
    SCOPED_TRACE(k.key);
    // Each key must begin with its section name and a dot. That section name is then looked up as
    // the window.
    ASSERT_EQ(k.key.substr(0, k.section.size() + 1), k.section + ".");
    const fw::Component* window = app->FindComponent(k.section);
    ASSERT_NE(window, nullptr);
    const std::optional<std::string> design = DesignText(*window, k.key);
    ASSERT_TRUE(design.has_value()) << "no such component or text";
    // PWind's title is its own name at design and never translated; the rest reads as the file.
    if (k.key != "PWind.Caption") {
      EXPECT_EQ(*design, k.value);
    }
    ++checked;
  }
  // Keeps the test from passing vacuously if the parse finds few or no window keys.
  EXPECT_GT(checked, 100);
}

TEST_F(ProgramTest, ProgressWindowKeepsItsTitleWhateverTheLanguageFileSays) {
  AddLanguage(
      "Deutsch.lng",
      "[General]\r\nLanguage=Deutsch\r\n[PWind]\r\nPWind.Caption=Fortschritt\r\n"
      "PWind.State.Caption=Optimierung l\xE4uft ...\r\n[OWind]\r\nOWind.Caption=Bericht\r\n");  // code page
  Start();
  // The language is chosen first; ApplyLanguage then translates every window from that file.
  main().Lng1.SetLanguage("Deutsch");
  main().Lng1.ApplyLanguage();
  EXPECT_EQ(windows->PWind.Caption(), "PWind") << "a title equal to the window's name is never translated";
  // The file has no Label1 key, so the label keeps its design text.
  EXPECT_EQ(windows->PWind.Label1.Caption(), "Nimbrel") << "what the user reads";
  // The file stores this byte in its code page. It must come back as the same text the test spells
  // directly.
  EXPECT_EQ(windows->PWind.State.Caption(), "Optimierung läuft ...");
  EXPECT_EQ(windows->OWind.Caption(), "Bericht");
}

TEST_F(ProgramTest, ApplyingEnglishOverTheRealWindowsLeavesTheDesignTexts) {
  Start();
  // Item 2 is selected before the translation re-fills the list. The check below shows the
  // selection survives the re-fill.
  main().ComboBox1.SetItemIndex(2);
  main().Lng1.ApplyLanguage();
  EXPECT_EQ(main().RAMGroupBox.Caption(), "Physical memory");
  EXPECT_EQ(main().ComboBox1.Items()[6], "60 min");
  EXPECT_EQ(main().ComboBox1.ItemIndex(), 2);
  EXPECT_EQ(main().Caption(), "Nimbrel");
  EXPECT_EQ(main().Label1.Caption(), "version 1.30");  // no key: keeps its design text
  EXPECT_EQ(main().RAMTotal.Caption(), "-");
  EXPECT_EQ(windows->OWind.Caption(), "Optimization report");
  EXPECT_EQ(windows->Form1.ListView1.Columns()[3].caption, "Memory");
  EXPECT_EQ(windows->Form2.Deleteentry1.Caption(), "Delete startup entry");
}

// Program Files without administrator rights: no language file, and none can be written.
TEST_F(ProgramTest, WithNoLanguageFileAndAnUnwritableFolderEveryHeaderAndChooserReadsEnglish) {
  // The language folder exists, but every write under the program folder fails, so English.lng
  // cannot be created.
  sim.files.AddFolder(std::string(kLanguageFolder));
  sim.files.FailWritesUnder(kProgramFolder);
  Start();
  ASSERT_FALSE(sim.files.FileExists(std::string(kLanguageFolder) + "English.lng"));

  const std::vector<std::string> intervals{"1 min",  "5 min",  "10 min", "15 min",
                                           "30 min", "45 min", "60 min"};
  // Without a file, both interval choosers still hold their seven English design items.
  EXPECT_EQ(main().ComboBox1.Items(), intervals);
  EXPECT_EQ(main().ComboBox2.Items(), intervals);
  std::vector<std::string> headers;
  for (const auto& column : windows->Form1.ListView1.Columns()) headers.push_back(column.caption);
  for (const auto& column : windows->Form2.ListView1.Columns()) headers.push_back(column.caption);
  EXPECT_EQ(headers, (std::vector<std::string>{"Process name", "Filename", "ID", "Memory", "Entry name",
                                               "Filename", "Parameters", "Status"}));
  // Messages are read from the built-in English text when no file is present.
  EXPECT_EQ(main().Lng1.ReadMessage("MSG5"), "Entries:");
  ShowMain();
  // The language chooser lists only English, and selects it, when the folder holds no file.
  EXPECT_EQ(main().outComboBox3.Items(), std::vector<std::string>{"English"});
  EXPECT_EQ(main().outComboBox3.ItemIndex(), 0);
}

}  // namespace
}  // namespace nimbrel::app::test
