// The simulated machine keeps every character of the names and texts the program hands it
// (UTF-8 inside): Cyrillic, CJK and an astral character (an emoji), through the registry,
// the file system, shortcuts and the process table, as Windows keeps them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"

namespace nimbrel::platform {
namespace {

const std::string kCyrillic = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD0\xB0";
const std::string kCjk = "\xE5\xB7\xA5\xE5\x85\xB7";
const std::string kEmoji = "\xF0\x9F\x9A\x80";
// The last name concatenates all three samples, so one name mixes every kind of multi-byte
// sequence.
const std::vector<std::string> kNames = {kCyrillic, kCjk, kEmoji + " Rocket", kCyrillic + kCjk + kEmoji};

class SimUnicodeTest : public ::testing::Test {
 protected:
  // The fixture installs the simulation, so Current() and p refer to the same instance within each
  // test.
  SimPlatform& sim = InstallSimPlatform();
  Platform& p = sim.platform();
};

TEST_F(SimUnicodeTest, RegistryKeepsKeysValueNamesAndTexts) {
  const std::string path = "Software\\" + kCyrillic + "\\" + kEmoji;
  RegKey key = 0;
  ASSERT_TRUE(p.registry.OpenKey(RegRoot::CurrentUser, path, true, key));
  for (const std::string& name : kNames)
    ASSERT_TRUE(p.registry.WriteString(key, name, "C:\\" + name + ".exe"));
  p.registry.CloseKey(key);

  ASSERT_TRUE(p.registry.OpenKeyReadOnly(RegRoot::CurrentUser, path, key));
  std::vector<std::string> names;
  ASSERT_TRUE(p.registry.EnumValueNames(key, names));
  // Enumeration returns the names byte for byte and in the order they were written.
  EXPECT_EQ(names, kNames);
  for (const std::string& name : kNames) {
    SCOPED_TRACE(name);
    std::string text;
    ASSERT_TRUE(p.registry.ReadString(key, name, text));
    EXPECT_EQ(text, "C:\\" + name + ".exe");
  }
  // Letter case is ignored for the ASCII part without disturbing the bytes of the rest.
  EXPECT_TRUE(p.registry.ValueExists(key, kEmoji + " ROCKET"));
  // A name that is only a prefix of a stored name does not match.
  EXPECT_FALSE(p.registry.ValueExists(key, kEmoji));
  p.registry.CloseKey(key);

  // This open is used for deleting a value; afterwards the remaining names keep their relative
  // order.
  ASSERT_TRUE(p.registry.OpenKeyForValues(RegRoot::CurrentUser, path, key));
  EXPECT_TRUE(p.registry.DeleteValue(key, kCjk));
  p.registry.CloseKey(key);
  EXPECT_EQ(sim.registry.ValueNames(RegRoot::CurrentUser, path),
            (std::vector<std::string>{kNames[0], kNames[2], kNames[3]}));
}

TEST_F(SimUnicodeTest, FilesKeepNamesAndContents) {
  const std::string folder = "C:\\" + kCyrillic + "\\" + kCjk;
  ASSERT_TRUE(p.files.CreateDirectories(folder));
  const std::string contents = kCyrillic + "\r\n" + kCjk + "\r\n" + kEmoji;
  // Each file's contents end with its own name, so a read after the move shows which file arrived.
  for (const std::string& name : std::vector<std::string>{kEmoji + ".txt", "\xD0\x96.txt", kCjk + ".txt"})
    ASSERT_TRUE(p.files.WriteFile(folder + "\\" + name, contents + name));

  // '?' is one UTF-16 unit, as Windows matches names: one for a Cyrillic or CJK letter,
  // two for an astral character.
  const struct {
    // Results are expected in the order the files were written.
    std::string pattern;
    std::vector<std::string> names;
  } searches[] = {
      {"*.txt", {kEmoji + ".txt", "\xD0\x96.txt", kCjk + ".txt"}},
      {"?.txt", {"\xD0\x96.txt"}},
      {"??.txt", {kEmoji + ".txt", kCjk + ".txt"}},
      {kCjk.substr(0, 3) + "*", {kCjk + ".txt"}},
  };
  // The last pattern is built from the first three bytes of kCjk and must match only the file
  // whose name begins with them.
  for (const auto& s : searches) {
    SCOPED_TRACE(s.pattern);
    std::vector<std::string> found;
    for (const FindData& f : p.files.FindFiles(folder + "\\" + s.pattern)) found.push_back(f.name);
    EXPECT_EQ(found, s.names);
  }

  const std::string moved = "C:\\" + kCyrillic + "\\" + kEmoji + " " + kCyrillic + ".txt";
  // The move crosses folders and renames the file to a name with spaces; the source must disappear
  // and the bytes must arrive unchanged.
  ASSERT_TRUE(p.files.MoveFileTo(folder + "\\" + kEmoji + ".txt", moved));
  std::string read;
  ASSERT_TRUE(p.files.ReadFile(moved, read));
  EXPECT_EQ(read, contents + kEmoji + ".txt");
  EXPECT_FALSE(p.files.FileExists(folder + "\\" + kEmoji + ".txt"));
}

TEST_F(SimUnicodeTest, ShortcutsKeepTheirTargetAndArguments) {
  std::string startup;
  ASSERT_TRUE(p.shell.FolderPath(SpecialFolder::Startup, startup));
  const std::string link = startup + "\\" + kCyrillic + " " + kEmoji + ".lnk";
  const std::string target = "C:\\" + kCjk + "\\" + kCyrillic + ".exe";
  const std::string args = "/name=" + kEmoji + " \"" + kCyrillic + "\"";
  // Both the target path and the quoted argument string must come back from ResolveShortcut
  // exactly as they were written.
  ASSERT_TRUE(p.shell.CreateShortcut(link, target, args));
  std::string read_target, read_args;
  ASSERT_TRUE(p.shell.ResolveShortcut(link, read_target, read_args));
  EXPECT_EQ(read_target, target);
  EXPECT_EQ(read_args, args);
}

TEST_F(SimUnicodeTest, ProcessTableKeepsNamesPathsAndVersionTexts) {
  sim.processes.SetVersion({2, 6, 1});
  const std::string exe = kCyrillic + kEmoji + ".exe";
  const std::string path = "C:\\" + kCjk + "\\" + exe;
  // The process is added with both a non-ASCII image name and a non-ASCII path, and the version
  // text is stored under that same path.
  sim.processes.Add(4321, exe, path);
  sim.processes.SetVersionInfo(path, {{"ProductName", kCjk + " " + kEmoji}});
  std::vector<ProcessEntry> entries;
  ASSERT_TRUE(p.processes.Snapshot(entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].exe_file, exe);
  std::string module, image, product;
  ASSERT_TRUE(p.processes.ModulePath(4321, module));
  // ModulePath and FullImageName must both return the full path given to Add.
  ASSERT_TRUE(p.processes.FullImageName(4321, image));
  EXPECT_EQ(module, path);
  EXPECT_EQ(image, path);
  ASSERT_TRUE(p.processes.VersionString(path, "ProductName", product));
  EXPECT_EQ(product, kCjk + " " + kEmoji);
}

}  // namespace
}  // namespace nimbrel::platform
