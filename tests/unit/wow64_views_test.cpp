// A 32-bit program on 64-bit Windows: the two views of the machine's registry keys, where the
// startup manager reads and deletes and the tuning writes, and the system folder's real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fixture.h"
#include "language/english_extras.h"
#include "platform/file_system.h"
#include "platform/registry.h"
#include "startup/reg_file.h"
#include "startup/startup_sources.h"

namespace nimbrel::app::test {
namespace {

using platform::RegRoot;
using startup::StartupEntry;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// This is where the 32-bit view of the machine's Run key is actually stored.
constexpr const char* kRun32Stored = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";

TEST(Wow64PathsTest, TheKeysAndFilesOfTheOtherViewAsWindowsStoresThem) {
  struct KeyCase {
    RegRoot root;
    const char* path;
    bool wow64;
    const char* stored;
  };
  // Only machine paths under Software gain Wow6432Node, and only on 64-bit Windows. The match
  // ignores case but keeps the caller's spelling, a longer first segment such as "Softwarex" does
  // not match, and a path already in the view is left unchanged.
  const KeyCase keys[] = {
      {RegRoot::LocalMachine, kRun, true, kRun32Stored},
      {RegRoot::LocalMachine, "SOFTWARE", true, "SOFTWARE\\Wow6432Node"},
      {RegRoot::LocalMachine, kRun32Stored, true, kRun32Stored},  // named in the view already
      {RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet", true, "SYSTEM\\CurrentControlSet"},  // shared
      {RegRoot::LocalMachine, "Softwarex\\A", true, "Softwarex\\A"},
      {RegRoot::LocalMachine64, kRun, true, kRun},
      {RegRoot::CurrentUser, kRun, true, kRun},
      {RegRoot::LocalMachine, kRun, false, kRun},  // 32-bit Windows: one view
  };
  for (const KeyCase& c : keys)
    EXPECT_EQ(platform::RegistryPathAsStored(c.root, c.path, c.wow64), c.stored) << c.path;

  struct FileCase {
    const char* path;
    const char* readable;
  };
  // System32 directly under the Windows folder is matched without regard to case and rewritten to
  // Sysnative in the Windows folder's own spelling. SysWOW64, "System32x" and paths outside that
  // folder pass through unchanged.
  const FileCase files[] = {
      {"C:\\Windows\\System32\\notepad.exe", "C:\\Windows\\Sysnative\\notepad.exe"},
      {"c:\\windows\\system32\\drivers\\etc\\hosts", "C:\\Windows\\Sysnative\\drivers\\etc\\hosts"},
      {"C:\\Windows\\System32", "C:\\Windows\\Sysnative"},
      {"C:\\Windows\\SysWOW64\\notepad.exe", "C:\\Windows\\SysWOW64\\notepad.exe"},
      {"C:\\Windows\\System32x\\a.exe", "C:\\Windows\\System32x\\a.exe"},
      {"C:\\Windows\\notepad.exe", "C:\\Windows\\notepad.exe"},
      {"C:\\Program Files\\Tool\\tool.exe", "C:\\Program Files\\Tool\\tool.exe"},
  };
  for (const FileCase& c : files)
    EXPECT_EQ(platform::SysnativePath(c.path, "C:\\Windows"), c.readable) << c.path;
  // With an empty Windows folder, no path is rewritten.
  EXPECT_EQ(platform::SysnativePath("C:\\Windows\\System32\\a.exe", ""), "C:\\Windows\\System32\\a.exe");
}

class Wow64Test : public ProgramTest {
 protected:
  // Every registry entry of the startup manager: its name and its source's message key.
  std::vector<std::pair<std::string, std::string>> Entries() {
    std::vector<std::pair<std::string, std::string>> out;
    // Registry sources start at 3 and run through kLastSource, and the callback collects every
    // entry each source yields.
    for (startup::StartupSource s = 3; s <= startup::kLastSource; ++s)
      startup::ReadRegistryEntries(
          s, [&](StartupEntry&& e) { out.emplace_back(e.Name, startup::SourceMessageKey(e.Source)); });
    return out;
  }
};

TEST_F(Wow64Test, BothViewsAreListedEachDeletedFromItsOwnAndBackedUpUnderItsStoredName) {
  sim.SetWindows64();
  sim.registry.SetString(RegRoot::LocalMachine64, kRun, "Audio", "C:\\Windows\\System32\\audio.exe");
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Updater", "C:\\Program Files (x86)\\u.exe");
  // The 32-bit view uses the same name as the 64-bit value, so the two can only be told apart by
  // their sources.
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Audio",
                         "C:\\old32\\audio.exe");  // same name, other view
  // A value set through the 32-bit view can be read back from the 64-bit view under Wow6432Node.
  ASSERT_TRUE(sim.registry.GetString(RegRoot::LocalMachine64, kRun32Stored, "Updater").has_value())
      << "the 32-bit view is stored under Wow6432Node";
  // The 64-bit entries come with MSG11 and the 32-bit ones with MSG33, in this order.
  EXPECT_EQ(Entries(), (std::vector<std::pair<std::string, std::string>>{
                           {"Audio", "MSG11"}, {"Updater", "MSG33"}, {"Audio", "MSG33"}}));
  EXPECT_EQ(language::ExtraEnglish("MSG33"), "Registry: All Users - Run (32-bit)");

  const startup::StartupFolders folders = startup::FindStartupFolders();
  // Source 6 reaches only the 64-bit view, so the same-named 32-bit value survives.
  ASSERT_EQ(startup::DeleteStartupEntry("Audio", 6, folders), startup::DeleteOutcome::Deleted);
  EXPECT_FALSE(sim.registry.GetString(RegRoot::LocalMachine64, kRun, "Audio").has_value());
  EXPECT_TRUE(sim.registry.GetString(RegRoot::LocalMachine, kRun, "Audio").has_value())
      << "the other view's stays";
  // Deleting through kFirst32BitSource removes the value from the 32-bit view.
  ASSERT_EQ(startup::DeleteStartupEntry("Updater", startup::kFirst32BitSource, folders),
            startup::DeleteOutcome::Deleted);
  EXPECT_FALSE(sim.registry.GetString(RegRoot::LocalMachine, kRun, "Updater").has_value());

  std::vector<startup::RegFileKey> keys;
  const auto backup = sim.files.Contents(std::string(kProgramFolder) + "Backup\\Startup.reg");
  ASSERT_TRUE(backup.has_value());
  ASSERT_TRUE(startup::ParseRegFile(startup::RegFileText(*backup), keys));
  // Each backup key is named as Windows stores it, so the 32-bit deletion is restored under
  // Wow6432Node.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, std::string("HKEY_LOCAL_MACHINE\\") + kRun);
  EXPECT_EQ(keys[1].name, std::string("HKEY_LOCAL_MACHINE\\") + kRun32Stored);
}

TEST_F(Wow64Test, OnA32BitWindowsThereIsOneViewAndNoMarker) {
  sim.registry.SetString(RegRoot::LocalMachine, kRun, "Tool", "C:\\t.exe");
  // Without SetWindows64, only the one view is listed, and the first 32-bit source maps to no
  // registry source.
  EXPECT_EQ(Entries(), (std::vector<std::pair<std::string, std::string>>{{"Tool", "MSG11"}}));
  EXPECT_FALSE(startup::RegistrySourceOf(startup::kFirst32BitSource).has_value());
}

TEST_F(Wow64Test, TheSoftwareTuningValueGoesWhereWindowsReadsIt) {
  sim.SetWindows64();
  Start();
  const char* const key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AlwaysUnloadDll";
  // The empty value name reads the key's default value, which Start wrote into the 64-bit view.
  EXPECT_EQ(sim.registry.GetString(RegRoot::LocalMachine64, key, ""), "1");
  // Nothing is written to the 32-bit view.
  EXPECT_FALSE(sim.registry.KeyExists(RegRoot::LocalMachine, key)) << "not in the 32-bit view";
  // The SYSTEM keys are one for both views.
  EXPECT_EQ(sim.registry.GetDword(RegRoot::LocalMachine64, "SYSTEM\\CurrentControlSet\\Control\\FileSystem",
                                  "NtfsDisableLastAccessUpdate"),
            1u);
}

}  // namespace
}  // namespace nimbrel::app::test
