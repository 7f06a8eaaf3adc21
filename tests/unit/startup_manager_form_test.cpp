// The startup manager window as the program starts it: filling after showing, name order,
// the source panel, sorting, deleting, and the error box for a value that is not text.
#include "startup/startup_manager_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;
using startup::TForm2;

// Registry paths below a root; the root picks the source, so LocalMachine Run shows as "Registry:
// All Users - Run" and CurrentUser RunOnce as "Registry: Current User - RunOnce".
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// The per-user startup folder of the simulated machine; shortcuts created here are listed by file
// name and shown as "Folder: Current User".
constexpr const char* kUserStartup =
    "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";

// Each helper reads the window's controls the way a user sees them, so every check is on the
// visible list and status bar.
class StartupManagerTest : public ProgramTest {
 protected:
  TForm2& form() { return windows->Form2; }
  // Shows the window and lets its timer start the first refresh.
  void Open() {
    form().Show();
    // One tick of the simulated backend lets the window's timer fire; without it the list stays
    // empty, as the first test checks right after Show.
    backend.Advance(1);
  }
  // Collects one column's text from every row in display order, so a whole sort order compares as
  // one vector: column 0 holds the name, 1 the file and 2 the parameters.
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    for (const fw::ListItem& row : form().ListView1.Items()) out.push_back(row.ColumnText(column));
    return out;
  }
  // A negative Selected() means no row is selected, and "(none)" turns that case into a string
  // that can be compared.
  std::string SelectedName() {
    const int i = form().ListView1.Selected();
    return i < 0 ? std::string("(none)") : form().ListView1.Item(i).caption;
  }
};

// Four entries from four sources (two registry roots, two keys, one folder) are merged into one
// list.
TEST_F(StartupManagerTest, ShowingEmptiesTheListThenFillsItInNameOrder) {
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "zeta", "z.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRunOnce, "Beta", "b.exe");
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "alpha", "a.exe");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Mid.lnk", "C:\\m.exe", "");
  Start();
  form().Show();
  // Right after Show, before any tick, the list and both status panels are empty: the fill is
  // started by the timer, not by Show.
  EXPECT_EQ(form().ListView1.ItemCount(), 0);
  EXPECT_EQ(form().StatusBar1.PanelText(0), "");
  EXPECT_EQ(form().StatusBar1.PanelText(1), "");
  // One tick fills the list from every source.
  backend.Advance(1);
  // Locale order: letters before letter case.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"alpha", "Beta", "Mid.lnk", "zeta"}));
  // After a fill the first row in name order is selected.
  EXPECT_EQ(SelectedName(), "alpha");
  EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: 4");
  // Panel 1 names the selected row's source: "alpha" is under LocalMachine Run, shown as All
  // Users.
  EXPECT_EQ(form().StatusBar1.PanelText(1), "Registry: All Users - Run");
  form().ListView1.UserSelect(1);
  EXPECT_EQ(form().StatusBar1.PanelText(1), "Registry: Current User - RunOnce");
  form().ListView1.UserSelect(2);
  EXPECT_EQ(form().StatusBar1.PanelText(1), "Folder: Current User");
  // A click on empty space leaves the source of the row that lost the selection.
  form().ListView1.UserSelect(-1);
  EXPECT_EQ(form().StatusBar1.PanelText(1), "Folder: Current User");

  // Closing hides; showing again reads anew.
  form().BitBtn1.UserClick();
  EXPECT_FALSE(form().Visible());
  // A value added while the window is hidden only appears if reopening reads the registry again.
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Added", "n.exe");
  Open();
  // Five rows, the four from before plus "Added", so nothing was kept from the first fill.
  EXPECT_EQ(form().ListView1.ItemCount(), 5);
}

// Checks that a refresh asked for in the middle of a fill neither doubles rows nor sorts half a
// list.
TEST_F(StartupManagerTest, ShownAgainDuringARefreshTheWindowEndsWithEveryEntryOnce) {
  for (const char* name : {"a", "b", "c", "d"})
    sim.registry.SetString(RegRoot::CurrentUser, kRun, name, "x.exe");
  Start();
  // With two rows in, the user closes and reopens the window and clicks a header. The window's
  // timer asks for a refresh at the fill's next pump, as on Windows, where the fill lets
  // messages run and each row takes a moment.
  bool done = false;
  // BeforeCall runs before each simulated platform call; once two rows are in, it closes, reopens
  // and clicks a header inside the running fill, and the done flag limits this to one time.
  sim.faults.BeforeCall = [&](std::string_view) {
    if (done || form().ListView1.ItemCount() < 2) return;
    done = true;
    form().BitBtn1.UserClick();
    form().Show();
    form().ListView1.UserColumnClick(0);
  };
  sim.faults.FailCall(0);  // count only, so the moment can be caught
  // One unit of work between pumps makes the fill let messages run between rows, so the timer can
  // fire inside it.
  backend.SetWorkBetweenPumps(1);
  Open();
  ASSERT_TRUE(done);
  // A timer that is still enabled would mean the reopen's request was never taken up during the
  // fill.
  EXPECT_FALSE(form().Timer1.Enabled()) << "the timer did not fire inside the refresh";
  // Each of the four names appears once and in name order, although a second refresh was asked for
  // halfway.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: 4");
  // The header click during the fill left the sort state at its ascending default.
  EXPECT_TRUE(program.startup_sort.ascending) << "no sort while rows still come in";
}

TEST_F(StartupManagerTest, RowIconsComeFromTheShellWithDefaultsForRegistryEntries) {
  sim.files.AddFile("C:\\Tools\\has.exe", "");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "b-with", "C:\\Tools\\has.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "c-without", "missing.exe");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\a.lnk", "C:\\Tools\\has.exe", "");
  // The shell gives no icon for this shortcut, so the row must do without one.
  sim.shell.SetNoIcon(std::string(kUserStartup) + "\\a.lnk");
  Start();
  Open();
  ASSERT_EQ(Column(0), (std::vector<std::string>{"a.lnk", "b-with", "c-without"}));
  const auto& rows = form().ListView1.Items();
  // The first shortcut without an icon has none to borrow.
  EXPECT_EQ(rows[0].image_index, -1);
  // "b-with" names an existing file, so its icon comes from the shell and is the first image
  // added.
  EXPECT_EQ(rows[1].image_index, 0);
  // "c-without" names a missing file and gets the default image, added second.
  EXPECT_EQ(rows[2].image_index, 1);
  // Only two images: the shortcut without an icon added none.
  ASSERT_EQ(form().ImageList1.Count(), 2);
  // The default image is a copy of the first image in ImageList2.
  EXPECT_EQ(form().ImageList1.Image(1).Pixels(), form().ImageList2.Image(0).Pixels());
  // The shell's icon differs from the default, so image 0 is not the default image.
  EXPECT_NE(form().ImageList1.Image(0).Pixels(), form().ImageList2.Image(0).Pixels());
}

// The data is chosen so that every column gives a different order: names a, b, c; files c, a, b;
// parameters differ only in letter case for two rows.
TEST_F(StartupManagerTest, ColumnClicksSortAndTheStateOutlivesRefreshes) {
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "b", "C:\\a.exe /Y");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "a", "C:\\c.exe /x");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "c", "C:\\b.exe /y");
  Start();
  Open();
  auto& list = form().ListView1;
  // The list already stands in ascending name order, so a click on that column turns it to
  // descending.
  list.UserColumnClick(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "a"}));
  list.UserColumnClick(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  // A click on a different column starts ascending.
  list.UserColumnClick(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"C:\\a.exe", "C:\\b.exe", "C:\\c.exe"}));
  // A second click on the same column turns it descending.
  list.UserColumnClick(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"C:\\c.exe", "C:\\b.exe", "C:\\a.exe"}));
  // "/Y" and "/y" are equal when sorting by parameters: the sort keeps their order.
  list.UserColumnClick(2);
  // Before this click the rows are c.exe, b.exe, a.exe, that is names a, c, b with "/x", "/y",
  // "/Y"; ascending puts "/x" first and keeps "/y" before "/Y" as they stood.
  EXPECT_EQ(Column(2), (std::vector<std::string>{"/x", "/y", "/Y"}));
  // A refresh puts name order back but keeps the state: "Parameters" again goes descending.
  form().BitBtn2.UserClick();
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b", "c"}));
  // The state is still column 2 ascending, so this click goes descending: from a, b, c with "/x",
  // "/Y", "/y", the equal "/Y" (b) and "/y" (c) keep their order ahead of "/x" (a), giving b, c,
  // a.
  list.UserColumnClick(2);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(program.startup_sort.column, 2);
  // The sort state lives in the program, not in the list, which is why a refresh does not reset
  // it.
  EXPECT_FALSE(program.startup_sort.ascending);
}

// The toolbar button and the menu item both delete the selected row; afterwards the neighbour is
// selected and the count is written again.
TEST_F(StartupManagerTest, DeletingSelectsTheNextRowAndCountsAgain) {
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "a", "a.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "b", "b.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "c", "c.exe");
  Start();
  Open();
  form().ListView1.UserSelect(2);
  form().BitBtn3.UserClick();  // the last row: the new last one is selected
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(SelectedName(), "b");
  EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: 2");
  form().ListView1.UserSelect(0);
  form().Deleteentry1.UserClick();  // the first: the row now in its place
  EXPECT_EQ(SelectedName(), "b");
  form().BitBtn3.UserClick();  // the only row
  EXPECT_EQ(form().ListView1.ItemCount(), 0);
  EXPECT_EQ(SelectedName(), "(none)");
  EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: 0");
  // Deleting a row also removed its registry value.
  EXPECT_TRUE(sim.registry.ValueNames(RegRoot::CurrentUser, kRun).empty());
  // Nothing selected: only the count again.
  form().BitBtn3.UserClick();
  EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: 0");
}

TEST_F(StartupManagerTest, ADeleteThatDoesNotTakeEffectKeepsItsRowAndSaysWhy) {
  // One delete per case: the fault set up before the click, whether the row disappears, and the
  // box text and kind expected, if any.
  struct Case {
    const char* entry;
    std::function<void()> fault;
    bool row_goes;
    const char* box;  // part of the box's text; nullptr: no box
    fw::BoxKind kind;
  };
  const Case cases[] = {
      {"Deleted", [] {}, true, nullptr, fw::BoxKind::Information},
      {"NoRights",
       [this] { sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", platform::KeyAccess::ReadOnly); }, false,
       "needs administrator rights", fw::BoxKind::Warning},
      {"Gone",
       [this] {
         // The value is deleted straight through the simulated registry while it is still listed,
         // so the window's delete finds nothing.
         platform::RegKey key = 0;
         ASSERT_TRUE(sim.registry.OpenKeyForValues(RegRoot::LocalMachine, kRun, key));
         sim.registry.DeleteValue(key, "Gone");
         sim.registry.CloseKey(key);
       },
       true, "gone already", fw::BoxKind::Information},
      {"NoBackup",
       [this] {
         // Both backup locations refuse writes, so no copy can be kept anywhere.
         sim.files.FailWritesUnder("C:\\Program Files\\Nimbrel");
         sim.files.FailWritesUnder("C:\\Users\\User\\AppData");
       },
       false, "backup copy could not be written", fw::BoxKind::Warning},
  };
  // One LocalMachine Run value per case, named after the case.
  for (const Case& c : cases) sim.registry.SetString(RegRoot::LocalMachine, kRun, c.entry, "x.exe");
  Start();
  Open();
  ASSERT_EQ(form().ListView1.ItemCount(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::vector<std::string> before = Column(0);
    // The row is looked up by name in each round because earlier deletions shift the rows.
    const int row = static_cast<int>(std::find(before.begin(), before.end(), c.entry) - before.begin());
    form().ListView1.SetSelected(row);
    // Boxes already shown are counted first so that each case checks only the box its own click
    // raised.
    const size_t boxes = backend.MessageBoxes().size();
    // The fault is applied after selecting and just before the click.
    c.fault();
    form().BitBtn3.UserClick();
    std::vector<std::string> expected = before;
    // Only "Deleted" and "Gone" lose their rows; for "Gone" the list follows the registry even
    // though there was nothing left to delete.
    if (c.row_goes) expected.erase(expected.begin() + row);
    EXPECT_EQ(Column(0), expected);
    EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: " + std::to_string(expected.size()));
    if (c.box == nullptr) {
      EXPECT_EQ(backend.MessageBoxes().size(), boxes);
    } else {
      ASSERT_EQ(backend.MessageBoxes().size(), boxes + 1);
      EXPECT_NE(backend.MessageBoxes().back().text.find(c.box), std::string::npos)
          << backend.MessageBoxes().back().text;
      EXPECT_EQ(backend.MessageBoxes().back().kind, c.kind);
    }
    // Faults are undone after every case so that the next one sees only its own.
    sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", platform::KeyAccess::Full);
    sim.files.ClearFaults();
  }
  // What was kept comes back at a refresh too; nothing else is listed.
  form().Refresh1.UserClick();
  // The two deletes that were refused left their values in the registry, and a fresh read lists
  // just those two, in name order.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"NoBackup", "NoRights"}));
}

// Values that are not text are left out of the list, and their names are reported together.
TEST_F(StartupManagerTest, ValuesThatAreNotTextAreNamedInOneBoxAndHideNoOtherEntry) {
  sim.registry.SetOther(RegRoot::CurrentUser, kRun, "Binary", "\x01\x02");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Good", "g.exe");
  sim.registry.SetDword(RegRoot::CurrentUser, kRunOnce, "Number", 7);
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Later", "l.exe");
  Start();
  Open();
  // One error box per refresh, one line per value, in the order the sources are read.
  ASSERT_EQ(backend.ErrorBoxes(),
            std::vector<std::string>{"Invalid data type for 'Binary'\nInvalid data type for 'Number'"});
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Good", "Later"}));
  // The selection goes to the first listed row; the values left out do not count as rows.
  EXPECT_EQ(SelectedName(), "Good");
  EXPECT_EQ(form().StatusBar1.PanelText(0), "Entries: 2");
  form().Refresh1.Click();  // once per refresh
  // The second refresh raised a second box, so there are two in all.
  EXPECT_EQ(backend.ErrorBoxes().size(), 2u);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"Good", "Later"}));
}

// The stored value uses an environment variable and an ExpandString type, so display and file
// actions must differ.
TEST_F(StartupManagerTest, MenuFileActionsUseTheSelectedRowsFileExpanded) {
  sim.files.AddFile("C:\\Program Files\\Tool\\tool.exe", "");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Tool", "\"%ProgramFiles%\\Tool\\tool.exe\" /start",
                         platform::RegType::ExpandString);
  Start();
  Open();
  // The list shows the file name as stored, with the variable unexpanded.
  EXPECT_EQ(Column(1), std::vector<std::string>{"%ProgramFiles%\\Tool\\tool.exe"}) << "listed as stored";
  // "Open folder location" is the popup menu's default item.
  ASSERT_EQ(form().ListView1.GetPopupMenu()->DefaultItem(), &form().Openfolderlocation1);
  form().Openfolderlocation1.UserClick();
  form().Fileproperties3.UserClick();
  form().SearchtheInternet1.UserClick();
  ASSERT_EQ(sim.shell.executed().size(), 2u);
  // The folder is opened by executing its expanded path, which ends in a backslash.
  EXPECT_EQ(sim.shell.executed()[0].file, "C:\\Program Files\\Tool\\");
  // The search executes a text whose part after its last '=' is the file's bare name.
  EXPECT_EQ(sim.shell.executed()[1].file.substr(sim.shell.executed()[1].file.rfind('=') + 1), "tool.exe");
  // Properties are shown for the expanded full path.
  EXPECT_EQ(sim.shell.properties_shown(), std::vector<std::string>{"C:\\Program Files\\Tool\\tool.exe"});
  // Nothing selected: nothing happens.
  form().ListView1.UserSelect(-1);
  form().Openfolderlocation1.UserClick();
  form().Fileproperties3.UserClick();
  form().SearchtheInternet1.UserClick();
  // With nothing selected the counts stay at two executions and one properties call.
  EXPECT_EQ(sim.shell.executed().size(), 2u);
  EXPECT_EQ(sim.shell.properties_shown().size(), 1u);
}

}  // namespace
}  // namespace nimbrel::app::test
