// The process manager window over a simulated process table: fill, selection, terminate,
// sorting, the pop-up menu, and fills that must not run nested.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "framework/headless/headless_backend.h"
#include "language/english_extras.h"
#include "platform/sim/sim_platform.h"
#include "processes/process_manager_form.h"
#include "state/program_state.h"

namespace nimbrel::processes {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

class ProcessFormTest : public ::testing::Test {
 protected:
  ProcessFormTest() {
    // As the translator answers: the English of a key the built-in file lacks.
    form.ReadMessage = [](std::string_view key) {
      return key == "MSG15" ? std::string("Processes:") : std::string(language::ExtraEnglish(key));
    };
    // NT 6: the idle process is first in sorted order and never shown.
    sim.processes.SetVersion({2, 6, 1});
    sim.processes.Add(0, "[System Process]", "");
    sim.processes.Add(4, "System", "");
  }

  void AddProgram(uint32_t id, const std::string& name, const std::string& path, uint64_t working_set,
                  const std::string& product = {}) {
    sim.files.AddFile(path, "MZ");
    sim.processes.Add(id, name, path, working_set);
    if (!product.empty()) sim.processes.SetVersionInfo(path, {{"ProductName", product}});
  }
  // Shows the window and lets its deferred first fill run.
  void ShowAndFill() {
    form.Show();
    backend.Advance(1);
  }
  std::vector<std::string> Column(int column) const {
    std::vector<std::string> texts;
    for (const fw::ListItem& row : form.ListView1.Items()) texts.push_back(row.ColumnText(column));
    return texts;
  }
  std::string Count() const { return form.StatusBar1.PanelText(0); }
  std::string Path() const { return form.StatusBar1.PanelText(1); }
  void SelectId(const std::string& id) {
    for (int i = 0; i < form.ListView1.ItemCount(); ++i)
      if (form.ListView1.Item(i).ColumnText(2) == id) form.ListView1.UserSelect(i);
  }

  platform::SimPlatform& sim = platform::InstallSimPlatform();  // outlives the window's icons
  fw::HeadlessBackend& backend = fw::InstallHeadlessBackend();
  state::SortState sort;  // the program state's, fresh for each test
  fw::Application app;
  // The main window comes first, as at program start: closing Form1 only hides it.
  fw::Form& main_window = app.CreateForm<fw::Form>(fw::FormDesign{.name = "MainForm"});
  TForm1& form = app.CreateForm<TForm1>(sort);
};

class ProcessFormWithProgramsTest : public ProcessFormTest {
 protected:
  ProcessFormWithProgramsTest() {
    AddProgram(1200, "notepad.exe", "C:\\Windows\\notepad.exe", 3 * kMiB, "Notepad");
    AddProgram(1300, "notepad.exe", "C:\\Windows\\notepad.exe", 4 * kMiB, "Notepad");  // a second copy
    AddProgram(640, "explorer.exe", "C:\\Windows\\Explorer.EXE", 20 * kMiB, "Shell");
    AddProgram(88, "calc.exe", "C:\\Windows\\System32\\calc.exe", 512 * 1024, "calculator");
    AddProgram(2000, "tool.exe", "C:\\Tools\\tool.exe", kMiB);  // no version texts
  }
};

TEST_F(ProcessFormWithProgramsTest, FirstFillWaitsForTheWindowThenListsOneRowPerProgram) {
  form.Show();
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_EQ(form.ListView1.ItemCount(), 0) << "the window shows before the fill";
  backend.Advance(1);
  EXPECT_FALSE(form.Timer1.Enabled());
  // By caption with letter case: upper case after lower case only where all else is equal.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"calculator", "Notepad", "Shell", "System", "tool.exe"}));
  EXPECT_EQ(Column(1),
            (std::vector<std::string>{"calc.exe", "notepad.exe", "Explorer.EXE", "System", "tool.exe"}));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"88", "1200", "640", "4", "2000"}));
  EXPECT_EQ(Column(3), (std::vector<std::string>{"512 KB", "3 MB", "20 MB", "0 Bytes", "1024 KB"}));
  EXPECT_EQ(Count(), "Processes: 5") << "rows, not processes";
  EXPECT_EQ(form.ListView1.Selected(), 0);
  EXPECT_EQ(Path(), "c:\\windows\\system32\\calc.exe");
}

TEST_F(ProcessFormWithProgramsTest, WithoutAnIdleProcessTheFirstNameIsAProgramAndListed) {
  sim.processes.Remove(0);  // 9x and Wine have no idle pseudo-process
  ShowAndFill();
  EXPECT_EQ(Column(1).front(), "calc.exe") << "first in sorted order, and still shown";
  EXPECT_EQ(Count(), "Processes: 5");
}

TEST_F(ProcessFormWithProgramsTest, RowsGetTheirFilesIconOrTheStandInPicture) {
  sim.shell.SetNoIcon("C:\\Tools\\tool.exe");
  ShowAndFill();
  ASSERT_EQ(form.ImageList1.Count(), 4) << "three icons and one stand-in that two rows share";
  for (int i = 0; i < form.ListView1.ItemCount(); ++i) {
    const fw::ListItem& row = form.ListView1.Item(i);
    ASSERT_GE(row.image_index, 0);
    const fw::Bitmap& image = form.ImageList1.Image(row.image_index);
    const bool stand_in = image.Pixels() == form.ImageList2.Image(0).Pixels();
    // "System" has no file and tool.exe no icon: both show the stand-in.
    EXPECT_EQ(stand_in, row.caption == "System" || row.caption == "tool.exe") << row.caption;
  }
  // Every row's own icon went back once copied (the snapshot's bare names give no icons).
  EXPECT_EQ(sim.shell.live_icons(), 0u);
  EXPECT_EQ(sim.shell.invalid_icon_releases(), 0);
}

TEST_F(ProcessFormWithProgramsTest, AProcessThatCannotBeOpenedShowsItsNameAndNoMemory) {
  sim.processes.SetCannotOpen(2000);
  ShowAndFill();
  SelectId("2000");
  const fw::ListItem& row = form.ListView1.Item(form.ListView1.Selected());
  EXPECT_EQ(row.caption, "tool.exe");
  EXPECT_EQ(row.ColumnText(1), "tool.exe");
  EXPECT_EQ(row.ColumnText(3), "");
  EXPECT_EQ(Path(), "tool.exe");
}

TEST_F(ProcessFormTest, ASnapshotOfOneEntryShowsNoRows) {
  sim.processes.Remove(4);
  ShowAndFill();
  EXPECT_EQ(form.ListView1.ItemCount(), 0);
  EXPECT_EQ(Count(), "Processes: 0");
  EXPECT_EQ(Path(), "");
}

TEST_F(ProcessFormWithProgramsTest, TerminateRemovesTheRowAndSelectsTheOneNowInItsPlace) {
  ShowAndFill();
  SelectId("1200");  // "Notepad", row 1
  form.BitBtn3.UserClick();
  EXPECT_EQ(sim.processes.terminated(), std::vector<uint32_t>{1200});
  EXPECT_EQ(sim.processes.terminate_waits(), std::vector<uint32_t>{kKillWaitMs});
  EXPECT_EQ(Column(0), (std::vector<std::string>{"calculator", "Shell", "System", "tool.exe"}));
  EXPECT_EQ(form.ListView1.Selected(), 1);
  EXPECT_EQ(Path(), "c:\\windows\\explorer.exe");
  EXPECT_EQ(Count(), "Processes: 4");

  SelectId("2000");  // the last row: the new last row takes the selection
  form.erminateprocess1.UserClick();
  EXPECT_EQ(form.ListView1.Selected(), 2);
  EXPECT_EQ(Column(0).back(), "System");
  EXPECT_EQ(Count(), "Processes: 3");
}

TEST_F(ProcessFormWithProgramsTest, TerminateEndsOnlyTheProgramTheRowShows) {
  ShowAndFill();
  // Notepad ended after the fill and an editor got its ID.
  sim.processes.Remove(1200);
  AddProgram(1200, "editor.exe", "C:\\Tools\\editor.exe", kMiB);
  SelectId("1200");
  form.BitBtn3.UserClick();
  EXPECT_TRUE(sim.processes.terminated().empty()) << "the editor holding the ID now runs on";
  EXPECT_EQ(Count(), "Processes: 4") << "the stale row goes";
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].text, "The process has ended already.");

  // Nimbrel's own row: it closes as the user closes it, so its settings are kept.
  sim.processes.SetCurrentProcessId(2000);
  SelectId("2000");
  form.BitBtn3.UserClick();
  EXPECT_TRUE(sim.processes.terminated().empty());
  EXPECT_TRUE(app.Terminated());
}

TEST_F(ProcessFormTest, ARefusedTerminateKeepsItsRowAndSaysWhyAProcessGoneTakesItsRow) {
  AddProgram(700, "guard.exe", "C:\\Guard\\guard.exe", kMiB);
  AddProgram(800, "service.exe", "C:\\Service\\service.exe", kMiB);
  sim.processes.SetCannotOpen(4);       // the system process: not even a query
  sim.processes.SetLimitedAccess(800);  // a limited query granted, the end refused: an elevated program
  ShowAndFill();
  ASSERT_EQ(Column(2), (std::vector<std::string>{"700", "800", "4"}));
  const std::string refused = "The process was not terminated: Windows refused it.";
  for (const char* id : {"4", "800"}) {
    SCOPED_TRACE(id);
    const size_t boxes = backend.MessageBoxes().size();
    SelectId(id);
    form.BitBtn3.UserClick();
    EXPECT_TRUE(sim.processes.terminated().empty());
    EXPECT_EQ(Column(2), (std::vector<std::string>{"700", "800", "4"})) << "the row stays";
    EXPECT_EQ(Count(), "Processes: 3");
    ASSERT_EQ(backend.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(backend.MessageBoxes().back().text.rfind(refused, 0), 0u) << backend.MessageBoxes().back().text;
    EXPECT_EQ(backend.MessageBoxes().back().kind, fw::BoxKind::Warning);
  }
  // Ended by itself since the fill: its row goes, and the box says so.
  sim.processes.Remove(800);
  SelectId("800");
  form.BitBtn3.UserClick();
  EXPECT_EQ(Column(2), (std::vector<std::string>{"700", "4"}));
  EXPECT_EQ(backend.MessageBoxes().back().kind, fw::BoxKind::Information);
  // Ended by this Terminate: no box; the last row goes with its path.
  const size_t boxes = backend.MessageBoxes().size();
  SelectId("700");
  form.BitBtn3.UserClick();
  EXPECT_EQ(sim.processes.terminated(), std::vector<uint32_t>{700});
  EXPECT_EQ(backend.MessageBoxes().size(), boxes);
  sim.processes.SetCannotOpen(4, false);
  SelectId("4");
  form.BitBtn3.UserClick();
  EXPECT_EQ(form.ListView1.ItemCount(), 0);
  EXPECT_EQ(form.ListView1.Selected(), -1);
  EXPECT_EQ(Count(), "Processes: 0");
  EXPECT_EQ(Path(), "") << "no row, no path";
  form.BitBtn3.UserClick();  // nothing selected: only the count
  EXPECT_EQ(Count(), "Processes: 0");
}

TEST_F(ProcessFormWithProgramsTest, ColumnsSortAndTheStateOutlivesTheWindow) {
  sim.processes.SetCannotOpen(2000);  // its working set cannot be read: below every figure
  ShowAndFill();
  form.ListView1.UserColumnClick(2);  // "ID": ascending as numbers
  EXPECT_EQ(Column(2), (std::vector<std::string>{"4", "88", "640", "1200", "2000"}));
  form.ListView1.UserColumnClick(2);  // again: descending
  EXPECT_EQ(Column(2), (std::vector<std::string>{"2000", "1200", "640", "88", "4"}));
  form.ListView1.UserColumnClick(3);  // "Memory" by bytes, not as text ("20 KB" before "100 KB")
  EXPECT_EQ(Column(3), (std::vector<std::string>{"", "0 Bytes", "512 KB", "3 MB", "20 MB"}));
  form.ListView1.UserColumnClick(3);
  EXPECT_EQ(Column(3), (std::vector<std::string>{"20 MB", "3 MB", "512 KB", "0 Bytes", ""}));
  form.ListView1.UserColumnClick(1);  // "Filename" without letter case
  EXPECT_EQ(Column(1),
            (std::vector<std::string>{"calc.exe", "Explorer.EXE", "notepad.exe", "System", "tool.exe"}));

  // A fill brings caption order back but leaves the state: the next "Filename" click inverts.
  form.Close();
  ShowAndFill();
  EXPECT_EQ(Column(0).front(), "calculator");
  form.ListView1.UserColumnClick(1);
  EXPECT_EQ(Column(1).front(), "tool.exe");
  EXPECT_EQ(sort.column, 1);
  EXPECT_FALSE(sort.ascending);
}

TEST_F(ProcessFormWithProgramsTest, TheFirstClickOnProcessNameSortsDescending) {
  ShowAndFill();
  const int selected_pid = 88;
  form.ListView1.UserColumnClick(0);
  EXPECT_EQ(Column(0), (std::vector<std::string>{"tool.exe", "System", "Shell", "Notepad", "calculator"}));
  EXPECT_EQ(form.ListView1.Item(form.ListView1.Selected()).ColumnText(2), std::to_string(selected_pid))
      << "the selected row stays selected";
}

TEST_F(ProcessFormWithProgramsTest, FileActionsOfTheSelectedRow) {
  ShowAndFill();
  SelectId("640");
  form.Openfilelocation1.UserClick();
  form.Fileproperties2.UserClick();
  form.Searchforfileontheinternet1.UserClick();
  ASSERT_EQ(sim.shell.executed().size(), 2u);
  EXPECT_EQ(sim.shell.executed()[0].file, "C:\\Windows\\");
  EXPECT_EQ(sim.shell.executed()[1].file, "https://www.google.com/search?q=Explorer.EXE");
  EXPECT_EQ(sim.shell.properties_shown(), std::vector<std::string>{"C:\\Windows\\Explorer.EXE"});
  EXPECT_EQ(form.ProcessPopup.DefaultItem(), &form.Openfilelocation1);

  // A process whose path cannot be found at all: empty folder and properties path.
  sim.processes.Remove(640);
  form.Openfilelocation1.UserClick();
  form.Fileproperties2.UserClick();
  EXPECT_EQ(sim.shell.executed().back().file, "");
  EXPECT_EQ(sim.shell.properties_shown().back(), "");

  form.ListView1.UserSelect(-1);  // no row: nothing at all
  form.Openfilelocation1.UserClick();
  form.Fileproperties2.UserClick();
  form.Searchforfileontheinternet1.UserClick();
  EXPECT_EQ(sim.shell.executed().size(), 3u);
  EXPECT_EQ(sim.shell.properties_shown().size(), 2u);
}

TEST_F(ProcessFormWithProgramsTest, ARefreshReadsNoProgramFileAgainUntilTheWindowShowsAgain) {
  ShowAndFill();
  const std::vector<std::string> names = Column(0);
  sim.processes.SetVersionInfo("C:\\Tools\\tool.exe", {{"ProductName", "Tool"}});
  sim.faults.FailCall(0);  // count only
  form.BitBtn2.UserClick();
  for (const std::string& call : sim.faults.names())
    EXPECT_TRUE(call != "Processes.VersionStrings" && call != "Shell.SmallFileIcon") << call;
  EXPECT_EQ(Column(0), names);
  EXPECT_EQ(form.ImageList1.Count(), 5);
  for (const fw::ListItem& row : form.ListView1.Items()) EXPECT_LT(row.image_index, 5);

  form.BitBtn1.UserClick();
  ShowAndFill();  // shown anew: the files are read again
  EXPECT_EQ(Column(0), (std::vector<std::string>{"calculator", "Notepad", "Shell", "System", "Tool"}));
}

TEST_F(ProcessFormWithProgramsTest, ARefreshDuringAFillRunsOnceAfterIt) {
  form.Show();
  backend.Advance(1);
  int requests = 0;
  // Arrives while the fill yields to messages: a second fill must not start inside it.
  backend.Post([&] {
    ++requests;
    EXPECT_TRUE(form.Filling());
    // The half-built list takes no clicks: the window may still show the rows of before.
    EXPECT_FALSE(form.ListView1.Enabled());
    form.ListView1.UserSelect(0);
    EXPECT_EQ(form.ListView1.Selected(), -1);
    AddProgram(3000, "late.exe", "C:\\Tools\\late.exe", kMiB);
    form.BitBtn2.UserClick();
    form.Refresh2.UserClick();
    form.ListView1.UserColumnClick(2);
  });
  form.BitBtn2.UserClick();
  EXPECT_EQ(requests, 1);
  EXPECT_FALSE(form.Filling());
  EXPECT_TRUE(form.ListView1.Enabled());
  // The second fill ran after the first and saw the new process; no row twice.
  EXPECT_EQ(Column(0),
            (std::vector<std::string>{"calculator", "late.exe", "Notepad", "Shell", "System", "tool.exe"}));
  EXPECT_EQ(form.ImageList1.Count(), 6);
  EXPECT_EQ(Count(), "Processes: 6");
}

TEST_F(ProcessFormWithProgramsTest, ClosingAndShowingAgainDuringAFillEndsWithOneFullList) {
  ShowAndFill();
  backend.Post([&] {
    form.BitBtn1.UserClick();
    EXPECT_FALSE(form.Visible());
    form.Show();  // clears the list and asks for a fill through the timer
  });
  backend.SetWorkBetweenPumps(1);  // each row takes a moment: the timer fires inside the fill
  form.BitBtn2.UserClick();
  EXPECT_FALSE(form.Timer1.Enabled()) << "the timer did not fire inside the fill";
  EXPECT_FALSE(form.Filling());
  EXPECT_EQ(form.ListView1.ItemCount(), 5);
  EXPECT_EQ(form.ImageList1.Count(), 5);
  for (const fw::ListItem& row : form.ListView1.Items()) EXPECT_LT(row.image_index, 5);
  EXPECT_EQ(Count(), "Processes: 5");
}

}  // namespace
}  // namespace nimbrel::processes
