// The startup sources over the simulated registry, files and shell: reading entries,
// resolving file names, and deletes that keep a copy in the backup folder.
#include "startup/startup_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "startup/reg_file.h"
#include "startup/startup_backup.h"

namespace nimbrel::startup {
namespace {

using platform::KeyAccess;
using platform::RegRoot;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kUserStartup =
    "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
constexpr const char* kProgramBackup = "C:\\Program Files\\Nimbrel\\Backup";
constexpr const char* kAppDataBackup = "C:\\Users\\User\\AppData\\Roaming\\Nimbrel\\Backup";

class StartupSourcesTest : public ::testing::Test {
 protected:
  std::vector<StartupEntry> ReadAll() {
    std::vector<StartupEntry> out;
    const EntrySink sink = [&](StartupEntry&& e) { out.push_back(std::move(e)); };
    const StartupFolders folders = FindStartupFolders();
    ReadFolderEntries(folders.CurrentUser, 1, sink);
    ReadFolderEntries(folders.AllUsers, 2, sink);
    for (StartupSource s = 3; s <= kLastSource; ++s) EXPECT_TRUE(ReadRegistryEntries(s, sink).empty());
    return out;
  }
  std::vector<RegFileKey> Backup(const std::string& folder) {
    std::vector<RegFileKey> keys;
    const auto text = sim.files.Contents(folder + "\\Startup.reg");
    EXPECT_TRUE(text.has_value());
    if (text) {
      EXPECT_TRUE(ParseRegFile(*text, keys)) << *text;
    }
    return keys;
  }

  platform::SimPlatform& sim = platform::InstallSimPlatform();
};

TEST_F(StartupSourcesTest, ResolveFileNameTriesTheWindowsThenTheSystemFolder) {
  sim.files.AddFile("C:\\Windows\\notepad.exe", "");
  sim.files.AddFile("C:\\Windows\\system32\\notepad.exe", "");
  sim.files.AddFile("C:\\Windows\\system32\\calc.exe", "");
  sim.files.AddFile("C:\\Tools\\agent.exe", "");
  EXPECT_EQ(ResolveFileName("C:\\Tools\\agent.exe"), "C:\\Tools\\agent.exe");
  EXPECT_EQ(ResolveFileName("notepad.exe"), "C:\\Windows\\notepad.exe");
  EXPECT_EQ(ResolveFileName("calc.exe"), "C:\\Windows\\system32\\calc.exe");
  EXPECT_EQ(ResolveFileName("agent.exe"), "agent.exe");
  EXPECT_EQ(ResolveFileName(""), "");
  // A folder is no file.
  EXPECT_EQ(ResolveFileName("system32"), "system32");
  sim.shell.SetFolderPath(platform::SpecialFolder::Windows, "");
  EXPECT_EQ(ResolveFileName("notepad.exe"), "C:\\Windows\\system32\\notepad.exe");
}

TEST_F(StartupSourcesTest, ReadsEveryKeyAndFolderWithSplitLinesAndIcons) {
  sim.files.AddFile("C:\\Program Files\\Tool\\tool.exe", "");
  sim.files.AddFile("C:\\Windows\\notepad.exe", "");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Tool", "\"C:\\Program Files\\Tool\\tool.exe\" /start");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Pad", "notepad.exe", platform::RegType::ExpandString);
  sim.registry.SetString(RegRoot::CurrentUser, std::string(kRun) + "Once", "Once", "C:\\x.exe/s");
  sim.registry.SetString(RegRoot::LocalMachine,
                         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", "Svc",
                         "C:\\Tools\\agent.exe -quiet");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Backup.lnk", "C:\\Windows\\notepad.exe", "-b");
  const std::vector<StartupEntry> entries = ReadAll();
  ASSERT_EQ(entries.size(), 5u);
  const struct {
    const char* name;
    const char* file;
    const char* parameters;
    StartupSource source;
    bool icon;
  } want[] = {
      {"Backup.lnk", "C:\\Windows\\notepad.exe", "-b", 1, true},
      {"Tool", "C:\\Program Files\\Tool\\tool.exe", "/start", 3, true},
      // The icon is asked for the bare name, which the shell does not find.
      {"Pad", "C:\\Windows\\notepad.exe", "", 3, false},
      {"Once", "C:\\x.exe", "/s", 4, false},
      {"Svc", "C:\\Tools\\agent.exe", "-quiet", 9, false},
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(entries[i].Name, want[i].name);
    EXPECT_EQ(entries[i].FileName, want[i].file);
    EXPECT_EQ(entries[i].Parameters, want[i].parameters);
    EXPECT_EQ(entries[i].Source, want[i].source);
    EXPECT_EQ(entries[i].Icon.has_value(), want[i].icon);
  }
  EXPECT_EQ(sim.shell.live_icons(), 0u);  // every icon handle released after drawing
}

TEST_F(StartupSourcesTest, FoldersListHiddenShortcutsOnlyAndMissingFoldersGiveNothing) {
  const std::string folder = kUserStartup;
  sim.shell.CreateShortcut(folder + "\\hidden.lnk", "C:\\h.exe", "");
  sim.files.SetAttributes(folder + "\\hidden.lnk", platform::kAttrHidden | platform::kAttrSystem);
  sim.files.AddFolder(folder + "\\folder.lnk");
  sim.files.AddFile(folder + "\\desktop.ini", "");
  sim.files.AddFile(folder + "\\broken.lnk", "not a link");
  std::vector<StartupEntry> entries;
  const EntrySink sink = [&](StartupEntry&& e) { entries.push_back(std::move(e)); };
  ReadFolderEntries(folder, 1, sink);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Name, "hidden.lnk");
  EXPECT_EQ(entries[0].FileName, "C:\\h.exe");
  EXPECT_EQ(entries[1].Name, "broken.lnk");
  EXPECT_EQ(entries[1].FileName, "");
  entries.clear();
  ReadFolderEntries("C:\\Nowhere", 2, sink);
  ReadFolderEntries("", 2, sink);  // a system without the folder
  EXPECT_TRUE(entries.empty());
}

TEST_F(StartupSourcesTest, KeysAreReadWithReadAccessOnly) {
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Everyone", "C:\\e.exe");
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::ReadOnly);
  std::vector<StartupEntry> entries = ReadAll();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Source, 6);
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::Deny);
  EXPECT_TRUE(ReadAll().empty());
  EXPECT_EQ(sim.registry.open_keys(), 0);
}

TEST_F(StartupSourcesTest, AValueThatIsNotTextIsLeftOutAndNamedAndHidesNothing) {
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "First", "a.exe");
  sim.registry.SetDword(RegRoot::CurrentUser, kRun, "Number", 1);
  sim.registry.SetOther(RegRoot::CurrentUser, kRun, "Binary", "\x01\x02");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Last", "b.exe");
  std::vector<std::string> names;
  const std::vector<std::string> not_text =
      ReadRegistryEntries(3, [&](StartupEntry&& e) { names.push_back(e.Name); });
  EXPECT_EQ(not_text, (std::vector<std::string>{"Number", "Binary"}));
  EXPECT_EQ(InvalidDataTypeText(not_text[0]), "Invalid data type for 'Number'");
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Last"}));
  EXPECT_EQ(sim.registry.open_keys(), 0);
}

TEST_F(StartupSourcesTest, AnExpandableValueIsListedAsStoredAndFoundExpanded) {
  sim.files.AddFile("C:\\Program Files\\Tool\\tool.exe", "MZ");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Tool", "\"%ProgramFiles%\\Tool\\tool.exe\" /tray",
                         platform::RegType::ExpandString);
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Plain", "%ProgramFiles%\\Tool\\tool.exe");
  std::vector<StartupEntry> entries;
  EXPECT_TRUE(ReadRegistryEntries(3, [&](StartupEntry&& e) { entries.push_back(std::move(e)); }).empty());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].FileName, "%ProgramFiles%\\Tool\\tool.exe");
  EXPECT_EQ(entries[0].FilePath, "C:\\Program Files\\Tool\\tool.exe");
  EXPECT_EQ(entries[0].Parameters, "/tray");
  EXPECT_TRUE(entries[0].Icon.has_value()) << "the icon of the expanded file";
  // A plain text value is a command line as written: nothing is expanded.
  EXPECT_EQ(entries[1].FileName, "%ProgramFiles%\\Tool\\tool.exe");
  EXPECT_EQ(entries[1].FilePath, entries[1].FileName);
}

TEST_F(StartupSourcesTest, DeletingAValueKeepsItInStartupRegFirst) {
  const std::string tricky_name = "Odd \"name\" \\ with\r\nbreak";
  sim.registry.SetString(RegRoot::CurrentUser, kRun, tricky_name, "\"C:\\a b\\x.exe\" /start");
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Machine", "%ProgramFiles%\\m.exe",
                         platform::RegType::ExpandString);
  const StartupFolders folders = FindStartupFolders();
  EXPECT_EQ(DeleteStartupEntry(tricky_name, 3, folders), DeleteOutcome::Deleted);
  EXPECT_EQ(DeleteStartupEntry("Machine", 6, folders), DeleteOutcome::Deleted);
  EXPECT_TRUE(sim.registry.ValueNames(RegRoot::CurrentUser, kRun).empty());
  EXPECT_TRUE(sim.registry.ValueNames(RegRoot::LocalMachine, kRun).empty());

  const std::string text = *sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg");
  EXPECT_EQ(text.rfind("REGEDIT4\r\n", 0), 0u);
  EXPECT_EQ(text.find("REGEDIT4", 1), std::string::npos);  // the header once
  const std::vector<RegFileKey> keys = Backup(kProgramBackup);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, std::string("HKEY_CURRENT_USER\\") + kRun);
  ASSERT_EQ(keys[0].values.size(), 1u);
  EXPECT_EQ(keys[0].values[0].name, tricky_name);
  EXPECT_EQ(keys[0].values[0].data, std::string("\"C:\\a b\\x.exe\" /start") + '\0');
  EXPECT_EQ(keys[1].name, std::string("HKEY_LOCAL_MACHINE\\") + kRun);
  EXPECT_EQ(keys[1].values[0].type, platform::kRegExpandSz);
  EXPECT_FALSE(sim.files.FileExists(std::string(kProgramBackup) + "\\Startup.reg.new"));
}

TEST_F(StartupSourcesTest, WhatCannotBeDeletedOrBackedUpStaysWhereItIs) {
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Machine", "m.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "User", "u.exe");
  const StartupFolders folders = FindStartupFolders();
  // Without the right to delete: refused, and nothing written.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::ReadOnly);
  EXPECT_EQ(DeleteStartupEntry("Machine", 6, folders), DeleteOutcome::Refused);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::LocalMachine, kRun, "Machine").has_value());
  EXPECT_FALSE(sim.files.FileExists(std::string(kProgramBackup) + "\\Startup.reg"));
  // Gone already, or never there.
  EXPECT_EQ(DeleteStartupEntry("Missing", 3, folders), DeleteOutcome::NotFound);
  EXPECT_EQ(DeleteStartupEntry("User", 0, folders), DeleteOutcome::NotFound);
  EXPECT_EQ(DeleteStartupEntry("User", 10, folders), DeleteOutcome::NotFound);
  // Nowhere to write the copy: nothing is deleted.
  sim.files.FailWritesUnder("C:\\Program Files\\Nimbrel");
  sim.files.FailWritesUnder("C:\\Users\\User\\AppData");
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
  // The copy cut short on disk: nothing deleted, and an earlier backup is untouched.
  sim.files.ClearFaults();
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Kept", "k.exe");
  ASSERT_EQ(DeleteStartupEntry("Kept", 3, folders), DeleteOutcome::Deleted);
  const std::string before = *sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg");
  sim.files.SetShortWriteLimit(10);
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
  EXPECT_EQ(*sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg"), before);
  // A backup that cannot be read is never replaced.
  sim.files.ClearFaults();
  sim.files.FailReadsUnder(std::string(kProgramBackup) + "\\Startup.reg");
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_EQ(*sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg"), before);
  // The value cannot be read for its copy.
  sim.files.ClearFaults();
  sim.registry.FailValueReads(true);
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
}

TEST_F(StartupSourcesTest, AProgramFolderThatCannotBeWrittenSendsTheBackupToAppData) {
  sim.files.FailWritesUnder("C:\\Program Files");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "User", "u.exe");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Tool.lnk", "C:\\t.exe", "");
  const StartupFolders folders = FindStartupFolders();
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::Deleted);
  EXPECT_EQ(DeleteStartupEntry("Tool.lnk", 1, folders), DeleteOutcome::Deleted);
  EXPECT_FALSE(sim.files.DirectoryExists(kProgramBackup));
  EXPECT_EQ(Backup(kAppDataBackup).size(), 1u);
  EXPECT_TRUE(sim.files.FileExists(std::string(kAppDataBackup) + "\\Tool.lnk"));
}

TEST_F(StartupSourcesTest, AShortcutMovesIntoTheBackupUnderAFreeName) {
  const std::string link = std::string(kUserStartup) + "\\Backup.lnk";
  const StartupFolders folders = FindStartupFolders();
  for (int i = 0; i < 3; ++i) {
    sim.shell.CreateShortcut(link, "C:\\b" + std::to_string(i) + ".exe", "");
    EXPECT_EQ(DeleteStartupEntry("Backup.lnk", 1, folders), DeleteOutcome::Deleted);
    EXPECT_FALSE(sim.files.FileExists(link));
  }
  const std::string backup = kProgramBackup;
  EXPECT_TRUE(sim.files.FileExists(backup + "\\Backup.lnk"));
  EXPECT_TRUE(sim.files.FileExists(backup + "\\Backup (2).lnk"));
  EXPECT_TRUE(sim.files.FileExists(backup + "\\Backup (3).lnk"));
  std::string target, args;
  ASSERT_TRUE(sim.shell.ResolveShortcut(backup + "\\Backup.lnk", target, args));
  EXPECT_EQ(target, "C:\\b0.exe");
  // Shortcuts of all users go the same way. A folder this user may not change refuses the
  // move; a backup that cannot be written leaves the shortcut too.
  const std::string common = folders.AllUsers + "\\Shared.lnk";
  sim.shell.CreateShortcut(common, "C:\\s.exe", "");
  sim.files.FailWritesUnder(folders.AllUsers);
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::Refused);
  EXPECT_TRUE(sim.files.FileExists(common));
  sim.files.ClearFaults();
  sim.files.FailWritesUnder("C:\\Program Files\\Nimbrel");
  sim.files.FailWritesUnder("C:\\Users\\User\\AppData\\Roaming\\Nimbrel");
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.files.FileExists(common));
  sim.files.ClearFaults();
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::Deleted);
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::NotFound);
}

}  // namespace
}  // namespace nimbrel::startup
