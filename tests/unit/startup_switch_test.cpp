// Windows' own on/off switch of startup entries (the StartupApproved values that Task Manager and
// the Settings app write): read into each row, switched by the startup manager as Windows
// switches it, and kept with the entry's backup when it is deleted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "startup/reg_file.h"
#include "startup/startup_manager_form.h"
#include "startup/startup_sources.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;
using startup::TForm2;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
// The trailing backslash lets callers append the place name directly, such as "Run" or
// "StartupFolder", to reach the approval key for that source.
constexpr const char* kApproved = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\";
constexpr const char* kUserStartup =
    "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";

// Each int is narrowed to one char, so tests can spell binary registry data byte by byte,
// including embedded zeros.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

// Per these cases only the first byte decides: 2 and 6 run, 3 and 7 do not, whatever follows or is
// missing after it, and an empty value counts as running.
TEST(StartupSwitchTest, TheFirstByteSaysWhetherTheEntryRuns) {
  struct Case {
    std::string data;
    bool runs;
  };
  const Case cases[] = {
      {"", true},  // a value too short to say anything
      {Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true},
      {Bytes({6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), true},
      {Bytes({3, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01}), false},
      {Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), false},
      {Bytes({3}), false},  // cut short, but its first byte is there
  };
  // The size is printed instead of the data because the data is binary.
  for (const Case& c : cases) EXPECT_EQ(startup::ApprovedToRun(c.data), c.runs) << c.data.size() << " bytes";
  EXPECT_EQ(startup::ApprovalOnBytes(), Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The off value is 03 00 00 00 followed by the 64-bit time in little-endian order, so
  // 0x0102030405060708 becomes 08 07 06 05 04 03 02 01.
  EXPECT_EQ(startup::ApprovalOffBytes(0x0102030405060708ULL), Bytes({3, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}));
}

class StartupSwitchFormTest : public ProgramTest {
 protected:
  TForm2& form() { return windows->Form2; }
  // Showing alone is not enough: the backend is advanced one step after Show, and only then do the
  // tests read the list.
  void Open() {
    form().Show();
    backend.Advance(1);
  }
  int Row(const std::string& name) {
    for (int i = 0; i < form().ListView1.ItemCount(); ++i)
      if (form().ListView1.Item(i).caption == name) return i;
    return -1;
  }
  // Column 3 is the one captioned "Status", as the first form test checks.
  std::string Status(const std::string& name) { return form().ListView1.Item(Row(name)).ColumnText(3); }
  // "(none)" marks a missing value, so it cannot be mistaken for an empty binary value.
  std::string Approval(RegRoot root, const std::string& place, const std::string& name) {
    const auto value = sim.registry.GetRaw(root, kApproved + place, name);
    return value ? value->data : "(none)";
  }
};

// "On" and "Once" have no approval value and so count as enabled, "Off" carries 03, and the
// shortcut carries 07.
TEST_F(StartupSwitchFormTest, RowsShowWindowsStateAndTheSwitchWritesWhatWindowsWrites) {
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "On", "on.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Off", "off.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRunOnce, "Once", "once.exe");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Link.lnk", "C:\\l.exe", "");
  sim.registry.SetRaw(RegRoot::CurrentUser, std::string(kApproved) + "Run", "Off", platform::kRegBinary,
                      Bytes({3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // Startup-folder shortcuts are switched under StartupFolder and keyed by their file name, not by
  // the target.
  sim.registry.SetRaw(RegRoot::CurrentUser, std::string(kApproved) + "StartupFolder", "Link.lnk",
                      platform::kRegBinary, Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  Start();
  Open();
  EXPECT_EQ(form().ListView1.Columns()[3].caption, "Status");
  EXPECT_EQ(Status("On"), "Enabled");
  EXPECT_EQ(Status("Off"), "Disabled");
  EXPECT_EQ(Status("Link.lnk"), "Disabled");
  EXPECT_EQ(Status("Once"), "Enabled");
  // A row is greyed exactly when its entry is disabled.
  EXPECT_FALSE(form().ListView1.Item(Row("On")).greyed);
  EXPECT_TRUE(form().ListView1.Item(Row("Off")).greyed);

  // The button follows the row; a source without a switch has none.
  form().ListView1.UserSelect(Row("Once"));
  // RunOnce rows have no switch, so the button is disabled for them.
  EXPECT_FALSE(form().outBitBtn4.Enabled());
  form().ListView1.UserSelect(Row("Off"));
  EXPECT_TRUE(form().outBitBtn4.Enabled());
  // The button and the menu item name the action that would flip the current state.
  EXPECT_EQ(form().outBitBtn4.Caption(), "Enable");
  EXPECT_EQ(form().outSwitchentry1.Caption(), "Enable startup entry");

  form().outBitBtn4.UserClick();  // on: 02 and eleven zeros
  EXPECT_EQ(Approval(RegRoot::CurrentUser, "Run", "Off"), startup::ApprovalOnBytes());
  EXPECT_EQ(Status("Off"), "Enabled");
  EXPECT_FALSE(form().ListView1.Item(Row("Off")).greyed);
  EXPECT_EQ(form().outBitBtn4.Caption(), "Disable");

  form().ListView1.UserSelect(Row("On"));
  // The clock is moved first so that the time stored in the off value is a known one, read just
  // before the click.
  sim.clock.Advance(5000);
  const uint64_t now = sim.clock.FileTimeNow();
  // The menu item switches the same way the button does.
  form().outSwitchentry1.Click();  // off from the menu: 03 00 00 00 and the time
  EXPECT_EQ(Approval(RegRoot::CurrentUser, "Run", "On"), startup::ApprovalOffBytes(now));
  EXPECT_EQ(Status("On"), "Disabled");
  // Switching only writes the approval value and never touches the Run value.
  EXPECT_EQ(sim.registry.GetString(RegRoot::CurrentUser, kRun, "On"), "on.exe") << "the entry itself stays";

  // Refreshing rereads the registry, so the states shown come from the stored values and not from
  // the form's memory.
  form().Refresh1.Click();  // what Windows has is what is shown
  EXPECT_EQ(Status("On"), "Disabled");
  EXPECT_EQ(Status("Off"), "Enabled");
  EXPECT_TRUE(backend.MessageBoxes().empty());
}

TEST_F(StartupSwitchFormTest, ASwitchWindowsRefusesKeepsTheStateAndSaysWhy) {
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Machine", "m.exe");
  // The empty path applies read-only access to the whole machine root.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", platform::KeyAccess::ReadOnly);
  Start();
  Open();
  form().ListView1.UserSelect(Row("Machine"));
  ASSERT_TRUE(form().outBitBtn4.Enabled());
  form().outBitBtn4.UserClick();
  EXPECT_EQ(Status("Machine"), "Enabled");
  // Nothing was written to the machine's approval key in the 64-bit view, and the row keeps its
  // old state.
  EXPECT_EQ(Approval(RegRoot::LocalMachine64, "Run", "Machine"), "(none)");
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_NE(backend.MessageBoxes()[0].text.find("administrator rights"), std::string::npos);
}

TEST_F(StartupSwitchFormTest, ADeleteTakesTheStateAlongAndItsBackupBringsBothBack) {
  const std::string off = Bytes({3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Off", "off.exe");
  sim.registry.SetRaw(RegRoot::CurrentUser, std::string(kApproved) + "Run", "Off", platform::kRegBinary, off);
  const startup::StartupFolders folders = startup::FindStartupFolders();
  // Source 3 is the current user's Run key here, where "Off" was written.
  ASSERT_EQ(startup::DeleteStartupEntry("Off", 3, folders), startup::DeleteOutcome::Deleted);
  EXPECT_FALSE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "Off").has_value());
  // Deleting the entry also removes its approval value.
  EXPECT_EQ(Approval(RegRoot::CurrentUser, "Run", "Off"), "(none)");

  std::vector<startup::RegFileKey> keys;
  const auto backup = sim.files.Contents(std::string(kProgramFolder) + "Backup\\Startup.reg");
  ASSERT_TRUE(backup.has_value());
  ASSERT_TRUE(startup::ParseRegFile(startup::RegFileText(*backup), keys));
  // The approval key comes first in the backup and the Run key second, and the binary data is kept
  // byte for byte with its type.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, std::string("HKEY_CURRENT_USER\\") + kApproved + "Run");
  EXPECT_EQ(keys[0].values[0].data, off);
  EXPECT_EQ(keys[0].values[0].type, platform::kRegBinary);
  EXPECT_EQ(keys[1].name, std::string("HKEY_CURRENT_USER\\") + kRun);

  // No copy of the state, nothing deleted.
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Kept", "k.exe");
  sim.registry.SetRaw(RegRoot::CurrentUser, std::string(kApproved) + "Run", "Kept", platform::kRegBinary,
                      off);
  // With writes failing under both the program folder and AppData, no backup can be written, so
  // the delete must leave both the entry and its approval value in place.
  sim.files.FailWritesUnder(kProgramFolder);
  sim.files.FailWritesUnder("C:\\Users\\User\\AppData");
  EXPECT_EQ(startup::DeleteStartupEntry("Kept", 3, folders), startup::DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "Kept").has_value());
  EXPECT_EQ(Approval(RegRoot::CurrentUser, "Run", "Kept"), off);
}

}  // namespace
}  // namespace nimbrel::app::test
