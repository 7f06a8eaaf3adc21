// The translator's rules on windows built from stand-in components, with the file
// given as parsed text (the file system is covered by language_file_test.cpp).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "language/language.h"
#include "language_test_components.h"

namespace nimbrel::language {
namespace {

using testing::TextComponent;

// Seven items, with index 3 ("15 min") as the selection; the file below gives items 0-2 and 4-6
// and one beyond the count, leaving the selected index without a key.
const std::vector<std::string> kMinutes = {"1 min",  "5 min",  "10 min", "15 min",
                                           "30 min", "45 min", "60 min"};

// Two windows shaped like the program's: the main window with the kinds of components
// the rules tell apart, and the progress window whose title equals its name.
class TranslatorTest : public ::testing::Test {
 protected:
  // Each component exercises one rule. N1 is a menu separator and EmptyCaption has an empty
  // caption. SameName's caption equals its name. The out-prefixed ones are passed over, while
  // OutUpper shows that the prefix is case-sensitive. NoKey and EmptyValue keep their captions,
  // and the unnamed one is passed over. Panel1 holds a child one level deeper.
  TranslatorTest() {
    main.Caption("Nimbrel");
    Add(main, "Label1").Caption("Label1 old");
    Add(main, "N1").Caption("-");
    Add(main, "EmptyCaption").Caption("");
    Add(main, "SameName").Caption("SameName");
    Add(main, "outLabel").Caption("run-time text").Hint("run-time hint");
    Add(main, "outComboBox3").Items({"English", "Deutsch"}, 1);
    Add(main, "OutUpper").Caption("upper old");
    Add(main, "NoKey").Caption("kept");
    Add(main, "EmptyValue").Caption("kept");
    Add(main, "RAMGroupBox").Caption("group old");
    Add(main, "Quoted").Caption("quoted old");
    Add(main, "BitBtn1").Caption("button old").Hint("hint old");
    Add(main, "NoHint").Hint("");
    Add(main, "HintNoKey").Hint("hint kept");
    Add(main, "ComboBox1").Items(kMinutes, 3);
    Add(main, "ListView1").Columns({"a", "b", "c", "d"});
    Add(main, "").Caption("unnamed page");
    auto& panel = Add(main, "Panel1").Caption("panel old");
    // Owned outside `owned`, with Panel1 as its parent, so it sits two levels below the window.
    nested = std::make_unique<TextComponent>(&panel, "Nested");
    nested->Caption("nested old");

    // The title equals the window's name, so the file's PWind.Caption must not replace it.
    pwind.Caption("PWind");
    Add(pwind, "State").Caption("state old");
  }

  // Components keep only a pointer to their owner; the fixture owns them through unique_ptr, so
  // the returned reference stays valid as the vector grows.
  TextComponent& Add(TextComponent& window, const char* name) {
    owned.push_back(std::make_unique<TextComponent>(&window, name));
    return *owned.back();
  }
  // Looks the child up by name under the window; the downcast holds because every child built here
  // is a TextComponent.
  TextComponent& Get(TextComponent& window, const char* name) {
    return static_cast<TextComponent&>(*window.FindComponent(name));
  }
  TextComponent& M(const char* name) { return Get(main, name); }

  static ProfileFile File(std::string text) { return ProfileFile(std::move(text)); }

  // Declared before main and pwind because they take &root when constructed, and members
  // initialize in declaration order. They are destroyed in reverse order, so children go before
  // the windows that own them.
  fw::Component root{nullptr, "Application"};
  TextComponent main{&root, "MainForm"};
  TextComponent pwind{&root, "PWind"};
  std::vector<std::unique_ptr<TextComponent>> owned;
  std::unique_ptr<TextComponent> nested;
};

// The file also holds traps: MainForm.State.Caption sits under MainForm although State belongs to
// PWind, MainForm..Caption names the unnamed component, NoHint has a key for its empty hint, and
// ComboBox1.Items[7] lies beyond its seven items.
const char* const kFullFile =
    "[General]\r\nLanguage=Test\r\nCode=1031\r\nVersion=7\r\n\r\n"
    "[MainForm]\r\n"
    "MainForm.Caption=Main title\r\n"
    "MainForm.Label1.Caption=Label1 new\r\n"
    "MainForm.N1.Caption=separator text\r\n"
    "MainForm.EmptyCaption.Caption=filled\r\n"
    "MainForm.SameName.Caption=renamed\r\n"
    "MainForm.outLabel.Caption=translated\r\n"
    "MainForm.outLabel.Hint=translated\r\n"
    "MainForm.outComboBox3.Items[0]=x\r\n"
    "MainForm.outComboBox3.Items[1]=y\r\n"
    "MainForm.OutUpper.Caption=upper new\r\n"
    "MainForm.EmptyValue.Caption=\r\n"
    "MainForm.RAMGroupBox.Caption= Physical memory \r\n"
    "MainForm.Quoted.Caption=\"  spaced  \"\r\n"
    "MainForm.BitBtn1.Caption=button new\r\n"
    "MainForm.BitBtn1.Hint=hint new\r\n"
    "MainForm.NoHint.Hint=should not appear\r\n"
    "MainForm.ComboBox1.Items[0]=eins\r\n"
    "MainForm.ComboBox1.Items[1]=fuenf\r\n"
    "MainForm.ComboBox1.Items[2]=zehn\r\n"
    "MainForm.ComboBox1.Items[4]=dreissig\r\n"
    "MainForm.ComboBox1.Items[5]=fuenfundvierzig\r\n"
    "MainForm.ComboBox1.Items[6]=sechzig\r\n"
    "MainForm.ComboBox1.Items[7]=beyond the count\r\n"
    "MainForm.ListView1.Columns[0]=A\r\n"
    "MainForm.ListView1.Columns[1]=B\r\n"
    "MainForm.ListView1.Columns[2]=C\r\n"
    "MainForm..Caption=unnamed\r\n"
    "MainForm.Panel1.Caption=panel new\r\n"
    "MainForm.Nested.Caption=nested new\r\n"
    "MainForm.State.Caption=wrong window\r\n\r\n"
    "[PWind]\r\n"
    "PWind.Caption=Progress title\r\n"
    "PWind.State.Caption=state new";

TEST_F(TranslatorTest, CaptionAndHintRules) {
  ApplyTexts(File(kFullFile), root);

  const struct {
    TextComponent* c;
    const char* property;
    std::string expected;
    const char* why;
  } cases[] = {
      {&main, "Caption", "Main title", "window title differs from its name"},
      {&pwind, "Caption", "PWind", "window title equal to its name is kept"},
      {&M("Label1"), "Caption", "Label1 new", "plain caption"},
      {&M("N1"), "Caption", "-", "menu separator is never looked up"},
      {&M("EmptyCaption"), "Caption", "", "empty caption is never looked up"},
      {&M("SameName"), "Caption", "SameName", "caption equal to own name is never looked up"},
      {&M("outLabel"), "Caption", "run-time text", "\"out\" components are skipped"},
      {&M("outLabel"), "Hint", "run-time hint", "\"out\" components are skipped"},
      {&M("OutUpper"), "Caption", "upper new", "the \"out\" prefix is case-sensitive"},
      {&M("NoKey"), "Caption", "kept", "missing key keeps the caption"},
      {&M("EmptyValue"), "Caption", "kept", "empty value keeps the caption"},
      {&M("RAMGroupBox"), "Caption", "Physical memory", "blanks around the value dropped"},
      {&M("Quoted"), "Caption", "  spaced  ", "enclosing quotes removed, blanks inside kept"},
      {&M("BitBtn1"), "Caption", "button new", "caption and hint on one component"},
      {&M("BitBtn1"), "Hint", "hint new", "caption and hint on one component"},
      {&M("NoHint"), "Hint", "", "empty hint is never looked up"},
      {&M("HintNoKey"), "Hint", "hint kept", "missing hint key keeps the hint"},
      {&M(""), "Caption", "unnamed page", "unnamed components are passed over"},
      {&M("Panel1"), "Caption", "panel new", "component on the window"},
      {nested.get(), "Caption", "nested old", "only one level below the window is walked"},
      {&Get(pwind, "State"), "Caption", "state new", "keys come from the component's own window"},
  };
  // GetTextProperty returns an optional; comparing it with a string compares the contained value
  // and fails if it is empty.
  for (const auto& c : cases) EXPECT_EQ(c.c->GetTextProperty(c.property), c.expected) << c.why;
}

TEST_F(TranslatorTest, ListsAreReplacedEvenWhenEmptyAndKeepTheirSelection) {
  ApplyTexts(File(kFullFile), root);

  // Item 3 has no key yet becomes "" instead of keeping "15 min", so every list entry is
  // rewritten; Items[7] changes nothing.
  EXPECT_EQ(*M("ComboBox1").items, (std::vector<std::string>{"eins", "fuenf", "zehn", "", "dreissig",
                                                             "fuenfundvierzig", "sechzig"}));
  EXPECT_EQ(M("ComboBox1").selected, 3);
  // Column 3 has no key and is cleared like the missing combo item.
  EXPECT_EQ(*M("ListView1").columns, (std::vector<std::string>{"A", "B", "C", ""}));
  // The out-prefixed combo box keeps both its items and its selection.
  EXPECT_EQ(*M("outComboBox3").items, (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_EQ(M("outComboBox3").selected, 1);
}

TEST_F(TranslatorTest, NamesMatchWithoutLetterCase) {
  // Section, window, component and property names are all written in a different case from the
  // components.
  ApplyTexts(File("[mainform]\r\nmainform.caption=lower title\r\nMAINFORM.LABEL1.CAPTION=upper key\r\n"
                  "mainform.combobox1.items[0]=lower item"),
             root);
  EXPECT_EQ(main.caption, "lower title");
  EXPECT_EQ(M("Label1").caption, "upper key");
  EXPECT_EQ(M("ComboBox1").items->at(0), "lower item");
}

TEST_F(TranslatorTest, SwitchingLanguageKeepsCaptionsWhoseKeysAreMissing) {
  ApplyTexts(File(kFullFile), root);
  // The second file has only two keys: captions and hints it lacks keep the first language's text,
  // but lists are rewritten in full.
  ApplyTexts(File("[MainForm]\r\nMainForm.Label1.Caption=second\r\nMainForm.ComboBox1.Items[0]=one"), root);

  EXPECT_EQ(M("Label1").caption, "second");
  EXPECT_EQ(M("BitBtn1").caption, "button new");  // the first language's text stays
  EXPECT_EQ(M("BitBtn1").hint, "hint new");
  EXPECT_EQ(main.caption, "Main title");
  // Only item 0 has a key, so the other six items that the first file had filled are now empty.
  EXPECT_EQ(*M("ComboBox1").items, (std::vector<std::string>{"one", "", "", "", "", "", ""}));
  EXPECT_EQ(*M("ListView1").columns, (std::vector<std::string>(4, "")));
}

TEST_F(TranslatorTest, AnEmptyFileChangesOnlyTheLists) {
  // A default-constructed file has no keys at all: every caption and hint stays, every list item
  // is emptied, and the selection and the out-prefixed list stay untouched.
  ApplyTexts(ProfileFile(), root);

  EXPECT_EQ(main.caption, "Nimbrel");
  EXPECT_EQ(M("Label1").caption, "Label1 old");
  EXPECT_EQ(M("BitBtn1").hint, "hint old");
  EXPECT_EQ(*M("ComboBox1").items, (std::vector<std::string>(7, "")));
  EXPECT_EQ(M("ComboBox1").selected, 3);
  EXPECT_EQ(*M("ListView1").columns, (std::vector<std::string>(4, "")));
  EXPECT_EQ(*M("outComboBox3").items, (std::vector<std::string>{"English", "Deutsch"}));
}

}  // namespace
}  // namespace nimbrel::language
