// What the startup manager asks of the platform: shortcuts made and resolved, values with
// their types and bytes, keys opened only to change values, moving files, writable folders,
// the application-data folder, icons drawn, and the locale's text order.
#include <algorithm>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

using StartupShellContract = ContractTest;

// Compares case-insensitively in ASCII only: A-Z are lowered and every other byte must match
// exactly. std::equal takes both ranges, so different lengths compare unequal; "C:\T.EXE" matches
// "c:\t.exe".
bool SameName(const std::string& a, const std::string& b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

TEST_F(StartupShellContract, ShortcutsResolveToTheirTargetsAndArguments) {
  const std::string exe = p.files.ExecutablePath();
  const std::string folder = ContractTempFolder();
  const struct {
    const char* name;
    const char* args;
  } cases[] = {{"plain.lnk", ""}, {"switch.lnk", "/start"}, {"quoted args.lnk", "-a \"two words\" -b"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = folder + "\\" + c.name;
    ASSERT_TRUE(p.shell.CreateShortcut(link, exe, c.args));
    EXPECT_TRUE(p.files.FileExists(link));
    std::string target, args;
    ASSERT_TRUE(p.shell.ResolveShortcut(link, target, args));
    // The resolved target may differ from the program path in letter case, so it is compared with
    // SameName.
    EXPECT_TRUE(SameName(target, exe)) << target << " vs " << exe;
    EXPECT_EQ(args, c.args);
  }
  // All three shortcuts are found, including the one with a space in its name.
  const std::vector<FindData> found = p.files.FindFiles(folder + "\\*.lnk");
  EXPECT_EQ(found.size(), 3u);
}

TEST_F(StartupShellContract, AppDataFolderAndIconPictures) {
  std::string app_data;
  ASSERT_TRUE(p.shell.FolderPath(SpecialFolder::AppData, app_data));
  EXPECT_TRUE(p.files.DirectoryExists(app_data)) << app_data;
  // Like the other folder paths, the application-data folder has no trailing backslash.
  EXPECT_NE(app_data.back(), '\\');

  const IconHandle icon = p.shell.SmallFileIcon(p.files.ExecutablePath());
  ASSERT_NE(icon, 0u);
  IconPicture picture;
  ASSERT_TRUE(p.shell.DrawIconPicture(icon, 16, picture));
  // The icon is destroyed before the picture is checked, so the drawn picture must stay valid
  // without the handle.
  p.shell.DestroyIcon(icon);
  EXPECT_EQ(picture.size, 16);
  // A 16-pixel picture has 16 by 16 = 256 pixels and 256 opacity flags, and at least one flag must
  // be 1.
  ASSERT_EQ(picture.pixels.size(), 256u);
  ASSERT_EQ(picture.opaque.size(), 256u);
  EXPECT_GT(std::count(picture.opaque.begin(), picture.opaque.end(), 1), 0);
  // Drawing with handle 0 fails.
  EXPECT_FALSE(p.shell.DrawIconPicture(0, 16, picture));
}

using StartupFilesContract = ContractTest;

TEST_F(StartupFilesContract, MovingNeverReplacesAndWritableFolders) {
  FileSystem& fs = p.files;
  const std::string root = ContractTempFolder();
  ASSERT_TRUE(fs.CreateDirectories(root + "\\Backup"));
  ASSERT_TRUE(fs.WriteFile(root + "\\a.lnk", "first"));
  ASSERT_TRUE(fs.WriteFile(root + "\\Backup\\a.lnk", "kept"));
  // MoveFileTo never overwrites: an existing target makes it fail, and the target keeps its "kept"
  // contents.
  EXPECT_FALSE(fs.MoveFileTo(root + "\\a.lnk", root + "\\Backup\\a.lnk"));
  std::string contents;
  ASSERT_TRUE(fs.ReadFile(root + "\\Backup\\a.lnk", contents));
  EXPECT_EQ(contents, "kept");
  // A target name that is not yet taken succeeds, moving the contents and removing the source.
  EXPECT_TRUE(fs.MoveFileTo(root + "\\a.lnk", root + "\\Backup\\a (2).lnk"));
  EXPECT_FALSE(fs.FileExists(root + "\\a.lnk"));
  ASSERT_TRUE(fs.ReadFile(root + "\\Backup\\a (2).lnk", contents));
  EXPECT_EQ(contents, "first");
  EXPECT_FALSE(fs.MoveFileTo(root + "\\missing.lnk", root + "\\Backup\\m.lnk"));

  // A missing folder is not writable, and the probe of root must leave no .tmp file behind.
  EXPECT_TRUE(fs.FolderWritable(root));
  EXPECT_FALSE(fs.FolderWritable(root + "\\NoSuchFolder"));
  EXPECT_EQ(fs.FindFiles(root + "\\*.tmp").size(), 0u) << "the probe leaves nothing behind";
}

// A subkey of the registry tests' key, so clearing values here does not touch the values at that
// parent key.
constexpr const char* kTestKey = "Software\\NimbrelContractTest\\Startup";

class StartupRegistryContract : public ContractTest {
 protected:
  void SetUp() override {
    // Opens the key, creating it if needed, and deletes its values. TearDown only closes the
    // handle, so values stay until the next SetUp.
    ASSERT_TRUE(p.registry.OpenKey(RegRoot::CurrentUser, kTestKey, true, key_));
    std::vector<std::string> names;
    if (p.registry.EnumValueNames(key_, names))
      for (const std::string& n : names) p.registry.DeleteValue(key_, n);
  }
  void TearDown() override { p.registry.CloseKey(key_); }
  RegKey key_ = 0;
};

TEST_F(StartupRegistryContract, ValuesWithTypesAndBytes) {
  Registry& reg = p.registry;
  ASSERT_TRUE(reg.WriteString(key_, "Tool", "\"C:\\a b\\t.exe\" /start"));
  ASSERT_TRUE(reg.WriteDword(key_, "Number", 0x01020304));
  // An empty name writes the key's default value, here with an empty string.
  ASSERT_TRUE(reg.WriteString(key_, "", ""));
  std::vector<RegValue> values;
  // EnumValues gives raw bytes: strings keep their terminating zero, and a DWORD is stored low
  // byte first, so 0x01020304 becomes 04 03 02 01.
  ASSERT_TRUE(reg.EnumValues(key_, values));
  ASSERT_EQ(values.size(), 3u);
  // Sorting by name makes the checks independent of listing order, and the empty default name
  // sorts first.
  std::sort(values.begin(), values.end(),
            [](const RegValue& a, const RegValue& b) { return a.name < b.name; });
  EXPECT_EQ(values[0].name, "");
  EXPECT_EQ(values[0].type, kRegSz);
  // The empty string is stored as a single zero byte.
  EXPECT_EQ(values[0].data, std::string(1, '\0'));
  EXPECT_EQ(values[1].name, "Number");
  EXPECT_EQ(values[1].type, kRegDword);
  EXPECT_EQ(values[1].data, std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(values[2].name, "Tool");
  EXPECT_EQ(values[2].data, std::string("\"C:\\a b\\t.exe\" /start") + '\0');

  RegValue one;
  // ReadValue ignores letter case and returns the same bytes that EnumValues listed.
  ASSERT_TRUE(reg.ReadValue(key_, "tool", one)) << "names ignore letter case";
  EXPECT_EQ(one.type, kRegSz);
  EXPECT_EQ(one.data, values[2].data);
  EXPECT_FALSE(reg.ReadValue(key_, "Missing", one));
  // Listing through handle 0 fails.
  EXPECT_FALSE(reg.EnumValues(0, values));
}

TEST_F(StartupRegistryContract, KeysOpenedToChangeValuesDeleteThem) {
  Registry& reg = p.registry;
  ASSERT_TRUE(reg.WriteString(key_, "Gone", "x"));
  RegKey values_key = 0;
  // A missing key fails to open for values, and the output is left at 0.
  EXPECT_FALSE(reg.OpenKeyForValues(RegRoot::CurrentUser, std::string(kTestKey) + "\\Missing", values_key));
  EXPECT_EQ(values_key, 0u);
  ASSERT_TRUE(reg.OpenKeyForValues(RegRoot::CurrentUser, kTestKey, values_key));
  RegValue value;
  EXPECT_TRUE(reg.ReadValue(values_key, "Gone", value));
  // A key opened only for values can both read and delete them, and the deletion is then seen
  // through key_.
  EXPECT_TRUE(reg.DeleteValue(values_key, "Gone"));
  reg.CloseKey(values_key);
  EXPECT_FALSE(reg.ValueExists(key_, "Gone"));
}

using StartupLocaleContract = ContractTest;

TEST_F(StartupLocaleContract, TextOrderPutsLettersBeforeTheirCase) {
  Locale& l = p.locale;
  // Case-sensitive comparison still orders by letter first, so "apple" comes before "Banana" even
  // though 'B' has a lower byte value than 'a'.
  EXPECT_LT(l.CompareText("apple", "Banana", false), 0);
  EXPECT_GT(l.CompareText("Banana", "apple", true), 0);
  EXPECT_EQ(l.CompareText("Parameter", "pARAMETER", true), 0);
  // Texts that differ only in case are equal when case is ignored and unequal when it is not.
  EXPECT_NE(l.CompareText("Parameter", "pARAMETER", false), 0);
  // A proper prefix sorts first, and two empty texts compare equal.
  EXPECT_LT(l.CompareText("a", "ab", false), 0);
  EXPECT_EQ(l.CompareText("", "", false), 0);
}

}  // namespace
}  // namespace nimbrel::contract
