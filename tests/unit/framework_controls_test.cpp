/*
 * Unit tests for the framework's controls, checking which changes fire events and how values are
 * clamped, sorted and looked up by name. Each test builds controls on the fixture's form, records
 * callbacks into local counters or vectors, and compares the record with the expected sequence.
 * Program-driven calls (Set*, Click) and simulated user input (User*) are checked separately,
 * because their event and enabled-state rules differ from control to control. Later tests cover
 * list sorting with selection and greyed flags, notebook page visibility, text properties by name,
 * gauge clamping and font inheritance.
 */
#include <string>
#include <vector>

#include "framework_fixture.h"

namespace nimbrel::fw::testing {
namespace {

class ControlsTest : public FrameworkTest {
 protected:
  // Each test gets a fresh fixture, so every test starts from a new form, whose Caption reads back
  // as "MainForm".
  Form form{Design("MainForm", 360, 460)};
};

TEST_F(ControlsTest, CheckBoxRunsOnClickOnlyWhenItsTickChanges) {
  CheckBox box(form, {"option2", {24, 110, 200, 17}, "Show icon in system tray"});
  int clicks = 0;
  box.OnClick = [&](Component& sender) {
    EXPECT_EQ(&sender, &box);
    ++clicks;
  };
  // A new box starts unchecked, so setting false is no change and fires nothing. The second
  // SetChecked(true) below is also no change.
  box.SetChecked(false);
  EXPECT_EQ(clicks, 0);
  box.SetChecked(true);
  box.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box.UserToggle();
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 2);
  box.SetEnabled(false);
  box.UserToggle();
  // UserToggle is refused on a disabled box, while SetChecked below still changes the tick and
  // fires OnClick.
  EXPECT_FALSE(box.Checked()) << "the user cannot toggle a disabled box";
  box.SetChecked(true);
  EXPECT_EQ(clicks, 3) << "the program can";
}

TEST_F(ControlsTest, RadioButtonsGroupByParent) {
  Panel page(form, {"", {0, 0, 100, 100}});
  RadioButton a(page, {"RadioButton1", {}, "a"});
  RadioButton b(page, {"RadioButton2", {}, "b"});
  CheckBox unrelated(page, {"option3", {}, "c"});
  RadioButton elsewhere(form, {"RadioButton9", {}, "z"});
  std::vector<std::string> clicks;
  // The lambda captures clicks by reference, and each radio button logs its own name through the
  // sender.
  for (RadioButton* r : {&a, &b, &elsewhere}) r->OnClick = [&](Component& s) { clicks.push_back(s.Name()); };
  // These run before a or b is checked, so "RadioButton9" is the first entry. The checkbox is not
  // a radio button and stays out of any group.
  unrelated.SetChecked(true);
  elsewhere.SetChecked(true);

  a.SetChecked(true);
  // Checking b unchecks a, but only the newly checked button fires OnClick. A sibling being
  // unchecked adds no entry, so "RadioButton1" appears only once.
  b.UserClick();
  b.UserClick();  // already checked: nothing
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_TRUE(unrelated.Checked());
  EXPECT_TRUE(elsewhere.Checked()) << "another parent is another group";
  EXPECT_EQ(clicks, (std::vector<std::string>{"RadioButton9", "RadioButton1", "RadioButton2"}));
}

TEST_F(ControlsTest, ButtonClickRunsEvenWhenDisabledButUserClickDoesNot) {
  Panel panel(form, {"", {}});
  BitBtn button(panel, {"BitBtn2", {}, "Optimize now!"});
  int clicks = 0;
  button.OnClick = [&](Component&) { ++clicks; };
  panel.SetEnabled(false);  // a disabled parent disables its children for the user
  button.UserClick();
  EXPECT_EQ(clicks, 0);
  // Click() is the program's call and ignores the enabled state, unlike UserClick.
  button.Click();
  EXPECT_EQ(clicks, 1);
  panel.SetEnabled(true);
  button.UserClick();
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, TrackBarClampsAndRefusesInvertedRanges) {
  TrackBar bar(form, {"MemoryBar", {}});
  std::vector<int> changes;
  bar.OnChange = [&](Component&) { changes.push_back(bar.Position()); };
  // Each step calls one setter through a member pointer, then gives the expected Min, Max and
  // Position afterwards.
  struct Step {
    const char* what;
    void (TrackBar::*set)(int);
    int value;
    int min, max, position;
  };
  // OnChange records the position whenever it moves, whether the program or the user moved it.
  // Position 9000 clamps to 4096, lowering Max to 2048 drags the position down, -3 clamps up to
  // 10, and SetMin(100) pushes it to 100. Steps that leave the position alone, including the two
  // refused inverted ranges, add nothing.
  const Step steps[] = {
      {"max", &TrackBar::SetMax, 4096, 0, 4096, 0},
      {"position", &TrackBar::SetPosition, 9000, 0, 4096, 4096},
      {"min below max", &TrackBar::SetMin, 10, 10, 4096, 4096},
      {"min above max refused", &TrackBar::SetMin, 5000, 10, 4096, 4096},
      {"max below min refused", &TrackBar::SetMax, 5, 10, 4096, 4096},
      {"max moves position", &TrackBar::SetMax, 2048, 10, 2048, 2048},
      {"position below min", &TrackBar::SetPosition, -3, 10, 2048, 10},
      {"min moves position", &TrackBar::SetMin, 100, 100, 2048, 100},
      {"user drag", &TrackBar::UserSetPosition, 500, 100, 2048, 500},
  };
  for (const Step& s : steps) {
    (bar.*s.set)(s.value);
    EXPECT_EQ(bar.Min(), s.min) << s.what;
    EXPECT_EQ(bar.Max(), s.max) << s.what;
    EXPECT_EQ(bar.Position(), s.position) << s.what;
  }
  EXPECT_EQ(changes, (std::vector<int>{4096, 2048, 10, 100, 500}));
}

TEST_F(ControlsTest, ComboBoxRunsOnChangeForTheUserOnly) {
  ComboBox combo(form, {"ComboBox1", {}});
  combo.SetItems({"1 min", "5 min", "10 min"});
  int changes = 0;
  combo.OnChange = [&](Component&) { ++changes; };
  // An index past the last item clears the selection to -1 rather than keeping the old one.
  // Program-set indexes never fire OnChange.
  combo.SetItemIndex(2);
  combo.SetItemIndex(7);
  EXPECT_EQ(combo.ItemIndex(), -1);
  combo.SetItemIndex(1);
  EXPECT_EQ(changes, 0);
  combo.UserSelect(2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(combo.Text(), "10 min");

  // The translator replaces items by index; the selection stays.
  ASSERT_EQ(combo.TextListCount("Items"), 3);
  // The selection index is unchanged and Text follows the new item text. TextListCount gives -1
  // for a list name the control lacks.
  combo.SetTextListItem("Items", 2, "10 Minuten");
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(combo.Text(), "10 Minuten");
  EXPECT_EQ(combo.TextListCount("Columns"), -1);
}

TEST_F(ControlsTest, HotKeyEditRunsOnChangeForTheUserOnly) {
  HotKeyEdit editor(form, {"HotKey1", {}});
  int changes = 0;
  editor.OnChange = [&](Component&) { ++changes; };
  // A hot key is modifier flags OR-ed with a character code. Setting it from code fires nothing,
  // and repeating the same user value is no change.
  editor.SetHotKey(kScCtrl | kScAlt | 'O');
  EXPECT_EQ(changes, 0);
  editor.UserSetHotKey(kScCtrl | kScShift | 'M');
  editor.UserSetHotKey(kScCtrl | kScShift | 'M');
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(editor.HotKey(), kScCtrl | kScShift | 'M');
}

TEST_F(ControlsTest, UpDownWritesItsPositionThroughTheEdit) {
  Edit edit(form, {"Edit1", {40, 340, 41, 21}, "0"});
  UpDown arrows(form, {"UpDown1", {}});
  std::vector<std::string> texts;
  edit.OnChange = [&](Component&) { texts.push_back(edit.Text()); };
  arrows.SetRange(0, 60);
  // The associate's text is already "0", and the edit's OnChange fires only when its text really
  // differs.
  arrows.SetAssociate(&edit);  // writes "0" again: no change
  arrows.SetPosition(5);
  arrows.SetPosition(5);  // the same text again: no change
  // 99 clamps to the range's top, so "60" is written.
  arrows.SetPosition(99);
  EXPECT_EQ(texts, (std::vector<std::string>{"5", "60"}));

  // UserUp reads the edit's current number first, so 7 becomes 8, not the last written 60 plus
  // one.
  edit.SetText("7");  // typed: the arrows start from the edit's number
  arrows.UserUp();
  EXPECT_EQ(edit.Text(), "8");
  edit.SetText("x");
  // Position is taken from the edit while it holds a number, falling back to the last position
  // written when it does not.
  EXPECT_EQ(arrows.Position(), 8) << "no number in the edit: the last written position";
}

TEST_F(ControlsTest, ACharacterKeyConsumedOnItsWayDownDoesNotAlsoType) {
  // As Windows delivers a key: the key-down, then the character it queued before that ran.
  Edit edit(form, {"Edit1", {}, "5"});
  edit.OnKeyDown = [&](Component&, uint16_t& key, uint8_t) {
    if (key == kVkBack && edit.Text().size() == 1) {
      key = 0;
      edit.SetText("0");
    }
  };
  // The handler zeroes the key, so UserKeyDown reports it consumed with true.
  EXPECT_TRUE(edit.UserKeyDown(kVkBack));
  // The Backspace character that was queued earlier still arrives but is dropped, so the text
  // stays "0" instead of becoming empty.
  EXPECT_TRUE(edit.UserKeyPress(8));
  EXPECT_EQ(edit.Text(), "0");
  EXPECT_FALSE(edit.UserKeyDown('7'));  // not consumed: its character types
  EXPECT_TRUE(edit.UserKeyPress('7'));
  EXPECT_EQ(edit.Text(), "07");
  EXPECT_FALSE(edit.UserKeyDown(kVkBack));  // two characters: an ordinary Backspace
  EXPECT_TRUE(edit.UserKeyPress(8));
  EXPECT_EQ(edit.Text(), "0");
}

TEST_F(ControlsTest, EditTypingGoesThroughItsKeyHandlers) {
  Edit edit(form, {"Edit1", {}, "5"});
  std::vector<std::string> texts;
  edit.OnChange = [&](Component&) { texts.push_back(edit.Text()); };
  edit.OnKeyPress = [](Component&, char& key) {
    // Digits and Backspace (8) pass; any other character is zeroed and not typed, so "1a" adds
    // only "1".
    if ((key < '0' || key > '9') && key != 8) key = 0;
  };
  edit.OnKeyDown = [&](Component&, uint16_t& key, uint8_t) {
    if (key == kVkDelete && edit.Text().size() == 1) {
      key = 0;
      edit.SetText("0");
    }
  };
  edit.UserType("1a");
  EXPECT_EQ(edit.Text(), "51");
  EXPECT_TRUE(edit.UserKeyPress(8));
  EXPECT_EQ(edit.Text(), "5");
  // The Delete handler's own SetText fires OnChange, giving the "0" entry.
  EXPECT_TRUE(edit.UserKeyDown(kVkDelete));
  EXPECT_EQ(edit.Text(), "0");
  edit.SelectAll();
  // With everything selected, typing replaces the selection, so the first character gives "4".
  edit.UserType("42");
  EXPECT_EQ(texts, (std::vector<std::string>{"51", "5", "0", "4", "42"}));
  edit.SelectAll();
  // Backspace with everything selected empties the edit.
  edit.UserKeyPress(8);
  EXPECT_EQ(edit.Text(), "");
}

TEST_F(ControlsTest, ListViewKeepsSortedRowsAndReportsSelectionChanges) {
  ListView list(form, {"ListView1", {}});
  list.AddColumn({"Entry name", 170});
  list.AddColumn({"Filename", 280});
  // Text sorting keeps rows in ascending caption order as they are added.
  list.SetSortType(SortType::Text);
  std::vector<std::string> events;
  list.OnSelectItem = [&](Component&, int item, bool selected) {
    events.push_back((selected ? "+" : "-") + list.Item(item).caption);
  };
  for (const char* name : {"delta", "alpha", "charlie", "bravo"})
    list.AddItem({name, {std::string(name) + ".exe"}});
  auto captions = [&] {
    std::string all;
    for (const ListItem& item : list.Items()) all += item.caption + " ";
    return all;
  };
  EXPECT_EQ(captions(), "alpha bravo charlie delta ");

  // SetSelected fires OnSelectItem too, giving "+alpha". UserSelect(2) then gives "-alpha" and
  // "+charlie".
  list.SetSelected(0);
  list.UserSelect(2);
  // Renaming alpha to echo moves it to the end, and the selection follows charlie from index 2 to
  // index 1.
  list.SetCaption(0, "echo");  // re-sorted at once
  EXPECT_EQ(captions(), "bravo charlie delta echo ");
  EXPECT_EQ(list.Item(list.Selected()).caption, "charlie");
  // The comparator returns compare's sign, and b before a gives descending order.
  list.CustomSort([](const ListItem& a, const ListItem& b) { return b.caption.compare(a.caption); });
  EXPECT_EQ(captions(), "echo delta charlie bravo ");
  EXPECT_EQ(list.Item(list.Selected()).caption, "charlie") << "sorting keeps the selected row";
  // -1 clears the selection and reports the old row as deselected.
  list.UserSelect(-1);
  EXPECT_EQ(events, (std::vector<std::string>{"+alpha", "-alpha", "+charlie", "-charlie"}));

  list.SetSelected(3);
  // After the descending sort, index 3 is bravo, the selected row. Deleting it leaves no
  // selection.
  list.DeleteItem(3);
  EXPECT_EQ(list.Selected(), -1);
  // Column 0 is the caption and column 1 the first subitem. A column past the row's data reads as
  // empty.
  EXPECT_EQ(list.Item(1).ColumnText(1), "delta.exe");
  EXPECT_EQ(list.Item(1).ColumnText(5), "");

  int clicked = -1;
  list.OnColumnClick = [&](Component&, int column) { clicked = column; };
  list.UserColumnClick(1);
  EXPECT_EQ(clicked, 1);
  ASSERT_EQ(list.TextListCount("Columns"), 2);
  // Column captions are rewritten by index, as the translator does, and an empty caption is kept.
  list.SetTextListItem("Columns", 1, "");
  EXPECT_EQ(list.Columns()[1].caption, "");
}

// A greyed row stays greyed wherever sorting or deleting moves it, and only it.
TEST_F(ControlsTest, ListViewGreyedRowsKeepTheirFlagAsRowsMove) {
  ListView list(form, {"ListView1", {}});
  list.SetSortType(SortType::Text);
  for (const char* name : {"delta", "alpha", "charlie", "bravo"}) list.AddItem({name});
  list.AddItem({.caption = "echo", .greyed = true});
  auto greyed = [&] {
    std::string all;
    for (const ListItem& item : list.Items())
      if (item.greyed) all += item.caption + " ";
    return all;
  };
  EXPECT_EQ(greyed(), "echo ");
  // Sorted, the rows are alpha bravo charlie delta echo, so index 2 is charlie and index 4 is
  // echo.
  list.SetItemGreyed(2, true);  // charlie
  list.SetItemGreyed(4, false);
  EXPECT_EQ(greyed(), "charlie ");
  list.SetItemGreyed(0, true);    // alpha
  list.SetCaption(0, "foxtrot");  // re-sorted to the end
  EXPECT_EQ(list.Item(4).caption, "foxtrot");
  EXPECT_EQ(greyed(), "charlie foxtrot ");
  list.CustomSort([](const ListItem& a, const ListItem& b) { return b.caption.compare(a.caption); });
  // Descending order is foxtrot echo delta charlie bravo, and the flags moved with their rows.
  EXPECT_EQ(greyed(), "foxtrot charlie ");
  list.DeleteItem(0);  // foxtrot, before charlie
  list.DeleteItem(3);  // bravo, after it
  EXPECT_EQ(greyed(), "charlie ");
  // The remaining rows are echo delta charlie.
  EXPECT_EQ(list.Item(2).caption, "charlie");

  // Rows the list does not have: nothing happens.
  for (int index : {-1, list.ItemCount(), 1000}) list.SetItemGreyed(index, true);
  EXPECT_EQ(greyed(), "charlie ");
  EXPECT_EQ(list.ItemCount(), 3);
}

TEST_F(ControlsTest, NotebookShowsOnlyTheActivePagesChildren) {
  Notebook book(form, {"PageZone", {103, 65, 257, 395}}, {"MemoryInfo", "Defragment", "Options"});
  CheckBox on_options(book.Page(2), {"option1", {}, "Start when Windows starts"});
  form.Show();
  // The first page is active by default, so a control on page 2 is not showing after the form is
  // shown.
  EXPECT_EQ(book.ActivePage(), "MemoryInfo");
  EXPECT_FALSE(on_options.Showing());
  book.SetActivePage("Options");
  EXPECT_EQ(book.PageIndex(), 2);
  EXPECT_TRUE(on_options.Showing());
  // A page index with no page is ignored and the active page stays.
  book.SetPageIndex(9);
  EXPECT_EQ(book.PageIndex(), 2);
  // Pages are unnamed and not the form's; controls on them are the form's.
  EXPECT_EQ(on_options.Owner(), &form);
  EXPECT_EQ(book.Page(0).Name(), "");
  EXPECT_EQ(book.Page(0).Owner(), &book);
  EXPECT_EQ(form.FindComponent("option1"), &on_options);
}

TEST_F(ControlsTest, TextPropertiesByName) {
  Label label(form, {"Label5", {}, "Refresh interval:"});
  Edit edit(form, {"Edit1", {}, "5"});
  PopupMenu menu(&form, "TrayMenu");
  MenuItem item(menu, "Exit1", "Exit");
  MenuItem separator(menu, "N3", "-");
  Timer timer(&form, "Timer1", 0, false);

  EXPECT_EQ(label.GetTextProperty("Caption"), "Refresh interval:");
  // GetTextProperty gives an empty string for a property the control has but never set, and
  // nullopt for one it lacks.
  EXPECT_EQ(label.GetTextProperty("Hint"), "");
  EXPECT_EQ(edit.GetTextProperty("Caption"), std::nullopt);
  EXPECT_EQ(edit.GetTextProperty("Hint"), "");
  // Setting an absent property returns false and leaves the edit's Text untouched.
  EXPECT_FALSE(edit.SetTextProperty("Caption", "x"));
  EXPECT_EQ(edit.Text(), "5");
  EXPECT_EQ(timer.GetTextProperty("Caption"), std::nullopt);
  EXPECT_TRUE(item.SetTextProperty("Caption", "Beenden"));
  EXPECT_EQ(item.Caption(), "Beenden");
  // A "-" caption makes the menu item a separator.
  EXPECT_TRUE(separator.IsSeparator());
  EXPECT_EQ(form.GetTextProperty("Caption"), "MainForm");
  // The translator walks the form's components in creation order.
  std::vector<std::string> names;
  for (Component* c : form.Components()) names.push_back(c->Name());
  // Menu items made on the menu still appear among the form's components, in creation order.
  EXPECT_EQ(names, (std::vector<std::string>{"Label5", "Edit1", "TrayMenu", "Exit1", "N3", "Timer1"}));
}

TEST_F(ControlsTest, GaugeAndProgressBarClamp) {
  Gauge gauge(form, {"uRAM1", {8, 280, 82, 3}});
  Gauge vertical(form, {"uRAM2", {237, 11, 3, 19}});
  vertical.SetKind(GaugeKind::Vertical);
  ProgressBar bar(form, {"IProgress", {}});
  // Each row holds the input, the progress clamped to 0..100, and the filled length. On the
  // 82-pixel-wide gauge, 50 gives 41 and 100 gives 82.
  const int cases[][3] = {{-5, 0, 0}, {50, 50, 41}, {140, 100, 82}};
  for (const auto& c : cases) {
    gauge.SetProgress(c[0]);
    EXPECT_EQ(gauge.Progress(), c[1]);
    EXPECT_EQ(gauge.FilledLength(), c[2]);
    bar.SetPosition(c[0]);
    EXPECT_EQ(bar.Position(), c[1]);
  }
  vertical.SetProgress(50);
  // The vertical gauge fills along its 19-pixel height: 19*50/100 truncates to 9.
  EXPECT_EQ(vertical.FilledLength(), 9);
}

TEST_F(ControlsTest, FontComesFromTheParentUntilSet) {
  // A default-constructed Font holds the default name for comparison below.
  Font tahoma;
  Panel panel(form, {"", {}});
  Label inherits(panel, {"oOption2", {}, "Optimize now"});
  Label own(panel, {"oOption1", {}, "Memory info"});
  // own starts from the font it would inherit, made bold and set, so it keeps the default name.
  Font bold = own.GetFont();
  bold.bold = true;
  own.SetFont(bold);
  Font arial{"Arial", 12};
  form.SetFont(arial);
  // The form's Arial reaches the label through the panel because neither has set its own font.
  EXPECT_EQ(inherits.GetFont(), arial);
  EXPECT_TRUE(own.GetFont().bold);
  EXPECT_EQ(own.GetFont().name, tahoma.name);
}

}  // namespace
}  // namespace nimbrel::fw::testing
