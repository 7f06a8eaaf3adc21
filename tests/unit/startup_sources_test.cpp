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

// Registry path, startup folder and the two backup folders of the simulated machine.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kUserStartup =
    "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
// The backup folder used first; a later test shows the fallback to the app data folder when this
// one cannot be written.
constexpr const char* kProgramBackup = "C:\\Program Files\\Nimbrel\\Backup";
constexpr const char* kAppDataBackup = "C:\\Users\\User\\AppData\\Roaming\\Nimbrel\\Backup";

class StartupSourcesTest : public ::testing::Test {
 protected:
  // Reads the way the program does: the current user's folder as source 1, the all-users folder as
  // source 2, then every registry source from 3 up to kLastSource, each of which must report no
  // value that is not text.
  std::vector<StartupEntry> ReadAll() {
    std::vector<StartupEntry> out;
    const EntrySink sink = [&](StartupEntry&& e) { out.push_back(std::move(e)); };
    const StartupFolders folders = FindStartupFolders();
    ReadFolderEntries(folders.CurrentUser, 1, sink);
    ReadFolderEntries(folders.AllUsers, 2, sink);
    for (StartupSource s = 3; s <= kLastSource; ++s) EXPECT_TRUE(ReadRegistryEntries(s, sink).empty());
    return out;
  }
  // Reads Startup.reg from a backup folder and parses it; a missing or unreadable file fails the
  // test and gives no keys.
  std::vector<RegFileKey> Backup(const std::string& folder) {
    std::vector<RegFileKey> keys;
    const auto text = sim.files.Contents(folder + "\\Startup.reg");
    EXPECT_TRUE(text.has_value());
    if (text) {
      EXPECT_TRUE(ParseRegFile(RegFileText(*text), keys)) << RegFileText(*text);
    }
    return keys;
  }
  std::string BackupFile() const { return std::string(kProgramBackup) + "\\Startup.reg"; }

  // The simulated platform is installed when the fixture is built, before the test body runs.
  platform::SimPlatform& sim = platform::InstallSimPlatform();
};

TEST_F(StartupSourcesTest, ResolveFileNameTriesTheWindowsThenTheSystemFolder) {
  sim.files.AddFile("C:\\Windows\\notepad.exe", "");
  sim.files.AddFile("C:\\Windows\\system32\\notepad.exe", "");
  sim.files.AddFile("C:\\Windows\\system32\\calc.exe", "");
  sim.files.AddFile("C:\\Tools\\agent.exe", "");
  // A full path to an existing file is returned unchanged.
  EXPECT_EQ(ResolveFileName("C:\\Tools\\agent.exe"), "C:\\Tools\\agent.exe");
  // The Windows folder is tried first: notepad.exe is found there although system32 holds one too.
  EXPECT_EQ(ResolveFileName("notepad.exe"), "C:\\Windows\\notepad.exe");
  // Not in the Windows folder, so the system folder is tried next.
  EXPECT_EQ(ResolveFileName("calc.exe"), "C:\\Windows\\system32\\calc.exe");
  // Found nowhere, the name is returned as given, not as an empty string.
  EXPECT_EQ(ResolveFileName("agent.exe"), "agent.exe");
  // An empty name stays empty.
  EXPECT_EQ(ResolveFileName(""), "");
  // A folder is no file.
  EXPECT_EQ(ResolveFileName("system32"), "system32");
  // With no Windows folder the system folder is searched, so notepad.exe now comes from system32.
  sim.shell.SetFolderPath(platform::SpecialFolder::Windows, "");
  EXPECT_EQ(ResolveFileName("notepad.exe"), "C:\\Windows\\system32\\notepad.exe");
}

TEST_F(StartupSourcesTest, ReadsEveryKeyAndFolderWithSplitLinesAndIcons) {
  sim.files.AddFile("C:\\Program Files\\Tool\\tool.exe", "");
  sim.files.AddFile("C:\\Windows\\notepad.exe", "");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Tool", "\"C:\\Program Files\\Tool\\tool.exe\" /start");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Pad", "notepad.exe", platform::RegType::ExpandString);
  // kRun with "Once" appended names the RunOnce key: source 4.
  sim.registry.SetString(RegRoot::CurrentUser, std::string(kRun) + "Once", "Once", "C:\\x.exe/s");
  // RunServicesOnce under LocalMachine is source 9, just as LocalMachine Run is 6 and RunOnce 7.
  sim.registry.SetString(RegRoot::LocalMachine,
                         "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce", "Svc",
                         "C:\\Tools\\agent.exe -quiet");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Backup.lnk", "C:\\Windows\\notepad.exe", "-b");
  const std::vector<StartupEntry> entries = ReadAll();
  // Five entries: one shortcut and four registry values.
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
  // The order is folder entries first, then the registry sources by number, each key in value
  // order.
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(entries[i].Name, want[i].name);
    EXPECT_EQ(entries[i].FileName, want[i].file);
    EXPECT_EQ(entries[i].Parameters, want[i].parameters);
    EXPECT_EQ(entries[i].Source, want[i].source);
    // Only entries whose file the shell finds get an icon.
    EXPECT_EQ(entries[i].Icon.has_value(), want[i].icon);
  }
  EXPECT_EQ(sim.shell.live_icons(), 0u);  // every icon handle released after drawing
}

TEST_F(StartupSourcesTest, FoldersListHiddenShortcutsOnlyAndMissingFoldersGiveNothing) {
  const std::string folder = kUserStartup;
  // Hidden and system attributes do not keep a shortcut out of the list.
  sim.shell.CreateShortcut(folder + "\\hidden.lnk", "C:\\h.exe", "");
  sim.files.SetAttributes(folder + "\\hidden.lnk", platform::kAttrHidden | platform::kAttrSystem);
  // A folder named like a shortcut and a non-shortcut file are both left out.
  sim.files.AddFolder(folder + "\\folder.lnk");
  sim.files.AddFile(folder + "\\desktop.ini", "");
  // A file ending in .lnk that is no valid shortcut is listed with an empty file name.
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
  // A folder that does not exist, and an empty path, give no entries and no failure.
  ReadFolderEntries("C:\\Nowhere", 2, sink);
  ReadFolderEntries("", 2, sink);  // a system without the folder
  EXPECT_TRUE(entries.empty());
}

TEST_F(StartupSourcesTest, KeysAreReadWithReadAccessOnly) {
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Everyone", "C:\\e.exe");
  // Read-only access is enough to list a key's values; the entry comes from LocalMachine Run,
  // source 6.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::ReadOnly);
  std::vector<StartupEntry> entries = ReadAll();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Source, 6);
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::Deny);
  // Denied access lists nothing, with no error.
  EXPECT_TRUE(ReadAll().empty());
  // Every key opened while reading was closed again.
  EXPECT_EQ(sim.registry.open_keys(), 0);
}

TEST_F(StartupSourcesTest, AValueThatIsNotTextIsLeftOutAndNamedAndHidesNothing) {
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "First", "a.exe");
  sim.registry.SetDword(RegRoot::CurrentUser, kRun, "Number", 1);
  sim.registry.SetOther(RegRoot::CurrentUser, kRun, "Binary", "\x01\x02");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Last", "b.exe");
  std::vector<std::string> names;
  // The registry read returns the names of values that are not text, in the order the key holds
  // them.
  const std::vector<std::string> not_text =
      ReadRegistryEntries(3, [&](StartupEntry&& e) { names.push_back(e.Name); });
  EXPECT_EQ(not_text, (std::vector<std::string>{"Number", "Binary"}));
  EXPECT_EQ(InvalidDataTypeText(not_text[0]), "Invalid data type for 'Number'");
  // The text values before and after them are still passed to the sink.
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Last"}));
  // No key stays open after the read, including the path through the skipped values.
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
  // FileName keeps the stored form with its variable; FilePath holds the expanded path used to
  // find the file.
  EXPECT_EQ(entries[0].FileName, "%ProgramFiles%\\Tool\\tool.exe");
  EXPECT_EQ(entries[0].FilePath, "C:\\Program Files\\Tool\\tool.exe");
  EXPECT_EQ(entries[0].Parameters, "/tray");
  EXPECT_TRUE(entries[0].Icon.has_value()) << "the icon of the expanded file";
  // A plain text value is a command line as written: nothing is expanded.
  EXPECT_EQ(entries[1].FileName, "%ProgramFiles%\\Tool\\tool.exe");
  // For a plain text value FilePath is the same string as FileName.
  EXPECT_EQ(entries[1].FilePath, entries[1].FileName);
}

TEST_F(StartupSourcesTest, DeletingAValueKeepsItInStartupRegFirst) {
  // Cyrillic, CJK and an emoji, which only a Unicode file keeps.
  const std::string tricky_name =
      "Odd \"name\" \\ \xD0\x98\xD0\xBC\xD1\x8F \xE5\x90\x8D \xF0\x9F\x98\x80 with\r\nbreak";
  const std::string command = "\"C:\\a b\\\xD0\x9F\\\xE5\xB7\xA5\xF0\x9F\x9A\x80.exe\" /start";
  sim.registry.SetString(RegRoot::CurrentUser, kRun, tricky_name, command);
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Machine", "%ProgramFiles%\\m.exe",
                         platform::RegType::ExpandString);
  const StartupFolders folders = FindStartupFolders();
  // Source 3 is CurrentUser Run and 6 LocalMachine Run.
  EXPECT_EQ(DeleteStartupEntry(tricky_name, 3, folders), DeleteOutcome::Deleted);
  EXPECT_EQ(DeleteStartupEntry("Machine", 6, folders), DeleteOutcome::Deleted);
  EXPECT_TRUE(sim.registry.ValueNames(RegRoot::CurrentUser, kRun).empty());
  EXPECT_TRUE(sim.registry.ValueNames(RegRoot::LocalMachine, kRun).empty());

  // The copy went to the program's own backup folder, the first choice.
  const std::string bytes = *sim.files.Contents(BackupFile());
  EXPECT_EQ(bytes.rfind("\xFF\xFEW\0i\0n\0d\0o\0w\0s\0", 0), 0u);  // UTF-16 LE after its mark
  const std::string text = RegFileText(bytes);
  // The header, a blank line, then the first key line.
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n[", 0), 0u);
  // The second deletion added its key to the file without a second header.
  EXPECT_EQ(text.find("Windows Registry", 1), std::string::npos);  // the header once
  const std::vector<RegFileKey> keys = Backup(kProgramBackup);
  // Two keys, one per deletion, in the order of deletion.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, std::string("HKEY_CURRENT_USER\\") + kRun);
  ASSERT_EQ(keys[0].values.size(), 1u);
  EXPECT_EQ(keys[0].values[0].name, tricky_name);
  // The copy holds the data as stored, terminator included.
  EXPECT_EQ(keys[0].values[0].data, command + '\0');
  EXPECT_EQ(keys[1].name, std::string("HKEY_LOCAL_MACHINE\\") + kRun);
  // The type of the expandable value is kept.
  EXPECT_EQ(keys[1].values[0].type, platform::kRegExpandSz);
  // No Startup.reg.new file is left behind after the writes.
  EXPECT_FALSE(sim.files.FileExists(std::string(kProgramBackup) + "\\Startup.reg.new"));
}

TEST_F(StartupSourcesTest, WhatCannotBeDeletedOrBackedUpStaysWhereItIs) {
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Machine", "m.exe");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "User", "u.exe");
  const StartupFolders folders = FindStartupFolders();
  // Without the right to delete: refused, and nothing written.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::ReadOnly);
  // ReadOnly access on the root refuses the delete.
  EXPECT_EQ(DeleteStartupEntry("Machine", 6, folders), DeleteOutcome::Refused);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::LocalMachine, kRun, "Machine").has_value());
  // A refused delete writes no backup, so no file exists yet.
  EXPECT_FALSE(sim.files.FileExists(std::string(kProgramBackup) + "\\Startup.reg"));
  // Gone already, or never there.
  EXPECT_EQ(DeleteStartupEntry("Missing", 3, folders), DeleteOutcome::NotFound);
  EXPECT_EQ(DeleteStartupEntry("User", 0, folders), DeleteOutcome::NotFound);
  EXPECT_EQ(DeleteStartupEntry("User", 10, folders), DeleteOutcome::NotFound);
  // Nowhere to write the copy: nothing is deleted.
  sim.files.FailWritesUnder("C:\\Program Files\\Nimbrel");
  sim.files.FailWritesUnder("C:\\Users\\User\\AppData");
  // With both backup folders unwritable the value is not deleted.
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
  // The copy cut short on disk: nothing deleted, and an earlier backup is untouched.
  sim.files.ClearFaults();
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Kept", "k.exe");
  // A successful delete gives an earlier backup to compare against.
  ASSERT_EQ(DeleteStartupEntry("Kept", 3, folders), DeleteOutcome::Deleted);
  const std::string before = *sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg");
  // Writes now stop after 10 bytes, so the new copy is cut short.
  sim.files.SetShortWriteLimit(10);
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
  // The earlier backup is byte for byte as it was.
  EXPECT_EQ(*sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg"), before);
  // A backup that cannot be read is never replaced.
  sim.files.ClearFaults();
  // A backup that cannot be read makes the delete fail instead of being replaced.
  sim.files.FailReadsUnder(std::string(kProgramBackup) + "\\Startup.reg");
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  // The unreadable file is left byte for byte as it was.
  EXPECT_EQ(*sim.files.Contents(std::string(kProgramBackup) + "\\Startup.reg"), before);
  // The value cannot be read for its copy.
  sim.files.ClearFaults();
  // When the value itself cannot be read there is nothing to copy, so the delete fails and the
  // value stays.
  sim.registry.FailValueReads(true);
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
}

// Names and texts in Cyrillic, CJK and with an emoji: listed as they are, and what a
// restore from the backup puts back (as regedit imports Startup.reg) is exactly what was
// deleted; a shortcut keeps its name, target and arguments in the backup folder.
TEST_F(StartupSourcesTest, UnicodeEntriesAreListedAndARestoreBringsBackExactlyWhatWasDeleted) {
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0";
  const std::string cjk = "\xE5\xB7\xA5\xE5\x85\xB7";
  const std::string emoji = "\xF0\x9F\x9A\x80";
  const struct {
    RegRoot root;
    const char* key;
    StartupSource source;
    std::string name;
    uint32_t type;
    std::string data;
  } values[] = {
      {RegRoot::CurrentUser, kRun, 3, cyrillic, platform::kRegSz,
       "\"C:\\" + cjk + "\\" + cyrillic + ".exe\" /" + emoji + '\0'},
      {RegRoot::CurrentUser, kRun, 3, cjk + " " + emoji, platform::kRegExpandSz,
       "%APPDATA%\\" + emoji + "\\t.exe" + '\0'},
      {RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", 7, emoji,
       platform::kRegSz, cyrillic + "\r\n" + cjk + '\0'},
  };
  // SetRaw stores exact types and data, terminators included, so a restore can be compared byte
  // for byte.
  for (const auto& v : values) sim.registry.SetRaw(v.root, v.key, v.name, v.type, v.data);
  const std::string link_name = cyrillic + " " + emoji + ".lnk";
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\" + link_name, "C:\\" + cjk + ".exe",
                           "/" + cyrillic);

  std::vector<std::string> listed;
  // Each entry reduced to name, file and parameters, in the order ReadAll gives them.
  for (const StartupEntry& e : ReadAll()) listed.push_back(e.Name + "|" + e.FileName + "|" + e.Parameters);
  EXPECT_EQ(listed, (std::vector<std::string>{
                        link_name + "|C:\\" + cjk + ".exe|/" + cyrillic,
                        cyrillic + "|C:\\" + cjk + "\\" + cyrillic + ".exe|/" + emoji,
                        cjk + " " + emoji + "|%APPDATA%\\" + emoji + "\\t.exe|",
                        emoji + "|" + cyrillic + "\r\n" + cjk + "|",
                    }));

  const StartupFolders folders = FindStartupFolders();
  // The shortcut is source 1; each value is then deleted from its own source.
  ASSERT_EQ(DeleteStartupEntry(link_name, 1, folders), DeleteOutcome::Deleted);
  for (const auto& v : values)
    ASSERT_EQ(DeleteStartupEntry(v.name, v.source, folders), DeleteOutcome::Deleted);
  std::string target, args;
  // The shortcut moved into the backup folder keeps its name, target and arguments.
  ASSERT_TRUE(sim.shell.ResolveShortcut(std::string(kProgramBackup) + "\\" + link_name, target, args));
  EXPECT_EQ(target, "C:\\" + cjk + ".exe");
  EXPECT_EQ(args, "/" + cyrillic);

  // A restore like an import: every backed-up value is written back under its root and path.
  for (const RegFileKey& key : Backup(kProgramBackup)) {
    // The root is chosen by the key's prefix; the path is everything after the first backslash.
    const bool user = key.name.starts_with("HKEY_CURRENT_USER\\");
    const std::string path = key.name.substr(key.name.find('\\') + 1);
    for (const platform::RegValue& v : key.values)
      sim.registry.SetRaw(user ? RegRoot::CurrentUser : RegRoot::LocalMachine, path, v.name, v.type, v.data);
  }
  for (const auto& v : values) {
    SCOPED_TRACE(v.name);
    const std::optional<platform::RegValue> restored = sim.registry.GetRaw(v.root, v.key, v.name);
    ASSERT_TRUE(restored.has_value());
    // The exact type and the exact data, terminator included, came back.
    EXPECT_EQ(restored->type, v.type);
    EXPECT_EQ(restored->data, v.data);
  }
}

// Copies made as REGEDIT4 (in the code page, Windows-1252 here) are written again as version 5
// at the next deletion, every key and value kept, and later copies are added to that.
TEST_F(StartupSourcesTest, AnEarlierRegedit4BackupIsConvertedOnceWithEveryEntry) {
  // A REGEDIT4 file in the code page: a comment line, a default value, hex data continued on an
  // indented line, binary, DWORD and a multi-string.
  const std::string regedit4 =
      "REGEDIT4\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
      "\"Caf\xE9\"=\"\\\"C:\\\\Program Files\\\\Caf\xE9\\\\c.exe\\\" /\x80\"\r\n"
      "@=\"default\"\r\n"
      "; a line of the user's own\r\n"
      "\"Long\"=hex(2):25,53,79,73,74,65,6d,52,6f,6f,74,25,5c,\\\r\n"
      "  e9,2e,65,78,65,00\r\n"
      "\"Lines\"=hex(1):61,0d,0a,62,00\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce]\r\n"
      "\"Bin\"=hex:00,e9,ff\r\n"
      "\"N\"=dword:0000002a\r\n"
      "\"M\"=hex(7):61,00,9c,00,00\r\n";
  // The old file already lies where the program keeps its backup.
  sim.files.AddFile(BackupFile(), regedit4);
  // It parses before any conversion: two keys.
  const std::vector<RegFileKey> before = Backup(kProgramBackup);
  ASSERT_EQ(before.size(), 2u);

  const std::string name = "\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 \xF0\x9F\x9A\x80";
  sim.registry.SetString(RegRoot::CurrentUser, kRun, name, "C:\\\xE6\x96\xB0.exe");
  const StartupFolders folders = FindStartupFolders();
  // This deletion rewrites the old file as version 5 before adding the new copy.
  ASSERT_EQ(DeleteStartupEntry(name, 3, folders), DeleteOutcome::Deleted);
  const std::string converted = *sim.files.Contents(BackupFile());
  // The file now begins with the UTF-16 mark.
  ASSERT_EQ(converted.rfind(kRegFileMark, 0), 0u);
  const std::vector<RegFileKey> after = Backup(kProgramBackup);
  // Three keys: the two old ones and the one from this deletion.
  ASSERT_EQ(after.size(), 3u);
  // Every old key and value keeps its name, type and data.
  for (size_t k = 0; k < before.size(); ++k) {
    SCOPED_TRACE(before[k].name);
    EXPECT_EQ(after[k].name, before[k].name);
    ASSERT_EQ(after[k].values.size(), before[k].values.size());
    for (size_t v = 0; v < before[k].values.size(); ++v) {
      EXPECT_EQ(after[k].values[v].name, before[k].values[v].name);
      EXPECT_EQ(after[k].values[v].type, before[k].values[v].type);
      EXPECT_EQ(after[k].values[v].data, before[k].values[v].data);
    }
  }
  // What the old file meant, in the program's UTF-8.
  EXPECT_EQ(after[0].values[0].name, "Caf\xC3\xA9");
  EXPECT_EQ(after[0].values[0].data,
            "\"C:\\Program Files\\Caf\xC3\xA9\\c.exe\" /\xE2\x82\xAC" + std::string(1, '\0'));
  EXPECT_EQ(after[0].values[2].data, "%SystemRoot%\\\xC3\xA9.exe" + std::string(1, '\0'));
  // The binary bytes are unchanged by the conversion.
  EXPECT_EQ(after[1].values[0].data, std::string("\x00\xE9\xFF", 3));
  EXPECT_EQ(after[2].values[0].name, name);

  // Converted once: the next copy is added after the bytes already there.
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "Next", "n.exe");
  ASSERT_EQ(DeleteStartupEntry("Next", 3, folders), DeleteOutcome::Deleted);
  // The converted bytes stay at the start, so the next copy is added after them and nothing is
  // converted again.
  EXPECT_EQ(sim.files.Contents(BackupFile())->rfind(converted, 0), 0u);
  // A fourth key for the second deletion.
  EXPECT_EQ(Backup(kProgramBackup).size(), 4u);
}

TEST_F(StartupSourcesTest, AConversionThatCannotBeWrittenLeavesTheOldFileWhole) {
  const std::string regedit4 = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\x]\r\n\"Old\"=\"o.exe\"\r\n";
  sim.files.AddFile(BackupFile(), regedit4);
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "User", "u.exe");
  const StartupFolders folders = FindStartupFolders();
  for (const bool short_write : {true, false}) {
    SCOPED_TRACE(short_write ? "cut short" : "not replaced (read-only)");
    // Writes stop after 20 bytes, so the converted file would be cut short.
    if (short_write)
      sim.files.SetShortWriteLimit(20);
    else
      sim.files.SetAttributes(BackupFile(), platform::kAttrReadOnly);
    EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::BackupFailed);
    sim.files.ClearFaults();
    // The archive attribute clears the read-only mark before the next round and the checks.
    sim.files.SetAttributes(BackupFile(), platform::kAttrArchive);
    // The old file stays byte for byte as it was.
    EXPECT_EQ(*sim.files.Contents(BackupFile()), regedit4);
    // No Startup.reg.new file is left behind.
    EXPECT_FALSE(sim.files.FileExists(BackupFile() + ".new"));
    // No backup, no delete: the value stays.
    EXPECT_TRUE(sim.registry.GetString(RegRoot::CurrentUser, kRun, "User").has_value());
  }
}

// A file that is not a registry file this program reads (damaged, edited by hand) is never
// written over: it stays whole under a free name, and a new file takes the copy.
TEST_F(StartupSourcesTest, AnUnreadableBackupIsKeptBesideAndANewOneBegins) {
  // The "=-" line is something ParseRegFile does not read here, so the whole file counts as
  // unreadable.
  const std::string damaged = "REGEDIT4\r\n[HKEY_CURRENT_USER\\x]\r\n\"Old\"=-\r\n\"Kept\"=\"k\xE9\"\r\n";
  sim.files.AddFile(BackupFile(), damaged);
  // "Startup (2).reg" is already taken, so the damaged file must move to the next free number.
  sim.files.AddFile(std::string(kProgramBackup) + "\\Startup (2).reg", "taken");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "User", "u.exe");
  ASSERT_EQ(DeleteStartupEntry("User", 3, FindStartupFolders()), DeleteOutcome::Deleted);
  // The damaged file is kept whole under "Startup (3).reg".
  EXPECT_EQ(sim.files.Contents(std::string(kProgramBackup) + "\\Startup (3).reg"), damaged);
  const std::vector<RegFileKey> keys = Backup(kProgramBackup);
  // The new Startup.reg holds only the copy from this deletion.
  ASSERT_EQ(keys.size(), 1u);
  ASSERT_EQ(keys[0].values.size(), 1u);
  EXPECT_EQ(keys[0].values[0].name, "User");
}

TEST_F(StartupSourcesTest, AProgramFolderThatCannotBeWrittenSendsTheBackupToAppData) {
  // Writes under Program Files fail, so the program's backup folder cannot be used.
  sim.files.FailWritesUnder("C:\\Program Files");
  sim.registry.SetString(RegRoot::CurrentUser, kRun, "User", "u.exe");
  sim.shell.CreateShortcut(std::string(kUserStartup) + "\\Tool.lnk", "C:\\t.exe", "");
  const StartupFolders folders = FindStartupFolders();
  EXPECT_EQ(DeleteStartupEntry("User", 3, folders), DeleteOutcome::Deleted);
  EXPECT_EQ(DeleteStartupEntry("Tool.lnk", 1, folders), DeleteOutcome::Deleted);
  // The program's backup folder was not even created.
  EXPECT_FALSE(sim.files.DirectoryExists(kProgramBackup));
  // The registry copy went to the app data folder.
  EXPECT_EQ(Backup(kAppDataBackup).size(), 1u);
  // The shortcut went to the same fallback folder.
  EXPECT_TRUE(sim.files.FileExists(std::string(kAppDataBackup) + "\\Tool.lnk"));
}

TEST_F(StartupSourcesTest, AShortcutMovesIntoTheBackupUnderAFreeName) {
  const std::string link = std::string(kUserStartup) + "\\Backup.lnk";
  const StartupFolders folders = FindStartupFolders();
  // The same shortcut name is deleted three times, each time with a different target.
  for (int i = 0; i < 3; ++i) {
    sim.shell.CreateShortcut(link, "C:\\b" + std::to_string(i) + ".exe", "");
    EXPECT_EQ(DeleteStartupEntry("Backup.lnk", 1, folders), DeleteOutcome::Deleted);
    EXPECT_FALSE(sim.files.FileExists(link));
  }
  const std::string backup = kProgramBackup;
  EXPECT_TRUE(sim.files.FileExists(backup + "\\Backup.lnk"));
  // Later copies take " (2)" and " (3)" before the extension.
  EXPECT_TRUE(sim.files.FileExists(backup + "\\Backup (2).lnk"));
  EXPECT_TRUE(sim.files.FileExists(backup + "\\Backup (3).lnk"));
  std::string target, args;
  ASSERT_TRUE(sim.shell.ResolveShortcut(backup + "\\Backup.lnk", target, args));
  // The first copy keeps its own target; it was not overwritten.
  EXPECT_EQ(target, "C:\\b0.exe");
  // Shortcuts of all users go the same way. A folder this user may not change refuses the
  // move; a backup that cannot be written leaves the shortcut too.
  const std::string common = folders.AllUsers + "\\Shared.lnk";
  sim.shell.CreateShortcut(common, "C:\\s.exe", "");
  // The all-users folder cannot be changed by this user, so the move is refused and the shortcut
  // stays.
  sim.files.FailWritesUnder(folders.AllUsers);
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::Refused);
  EXPECT_TRUE(sim.files.FileExists(common));
  sim.files.ClearFaults();
  sim.files.FailWritesUnder("C:\\Program Files\\Nimbrel");
  sim.files.FailWritesUnder("C:\\Users\\User\\AppData\\Roaming\\Nimbrel");
  // Both backup folders fail, so the shortcut stays where it is.
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::BackupFailed);
  EXPECT_TRUE(sim.files.FileExists(common));
  sim.files.ClearFaults();
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::Deleted);
  // Once it is moved, a second delete finds nothing.
  EXPECT_EQ(DeleteStartupEntry("Shared.lnk", 2, folders), DeleteOutcome::NotFound);
}

}  // namespace
}  // namespace nimbrel::startup
