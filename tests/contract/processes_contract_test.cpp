// The process queries, icon pictures and locale text order the process manager relies on,
// with the test program's own process and file as the known case.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

// Set by the version resource the contract suites give their own program file.
constexpr const char* kOwnProductName = "Nimbrel contract tests";

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of("\\:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

using ProcessesOwnContract = ContractTest;

TEST_F(ProcessesOwnContract, ScanPathWorkingSetAndVersionOfTheOwnProcess) {
  const uint32_t self = p.processes.CurrentProcessId();
  const std::string exe = p.files.ExecutablePath();
  std::vector<ProcessEntry> list;
  ASSERT_TRUE(p.processes.Snapshot(list));
  auto own =
      std::find_if(list.begin(), list.end(), [&](const ProcessEntry& e) { return e.process_id == self; });
  ASSERT_NE(own, list.end());
  EXPECT_EQ(p.locale.CompareText(FileName(own->exe_file), FileName(exe), true), 0) << own->exe_file;
  EXPECT_GE(own->threads, 1u);

  std::string path;
  ASSERT_TRUE(p.processes.ModulePath(self, path));
  EXPECT_EQ(p.locale.CompareText(path, exe, true), 0) << path;
  const OsVersion version = p.processes.Version();
  if (version.platform_id == 2 && version.major >= 6) {
    ASSERT_TRUE(p.processes.FullImageName(self, path));
    EXPECT_EQ(p.locale.CompareText(path, exe, true), 0) << path;
  }
  uint64_t working_set = 0;
  ASSERT_TRUE(p.processes.WorkingSetSize(self, working_set));
  EXPECT_GT(working_set, 0u);

  std::vector<std::optional<std::string>> values;
  ASSERT_TRUE(p.processes.VersionStrings(exe, {"ProductName", "NoSuchText", "CompanyName"}, values));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], std::optional<std::string>(kOwnProductName));
  EXPECT_EQ(values[1], std::nullopt);
  EXPECT_EQ(values[2], std::optional<std::string>("Korvath"));

  const std::string plain = ContractTempFolder() + "\\plain.exe";
  ASSERT_TRUE(p.files.WriteFile(plain, "not a program"));
  EXPECT_FALSE(p.processes.VersionStrings(plain, {"ProductName"}, values));
  EXPECT_EQ(values, std::vector<std::optional<std::string>>{std::nullopt});
}

TEST_F(ProcessesOwnContract, UnknownProcessHasNoImageName) {
  std::string path;
  EXPECT_FALSE(p.processes.FullImageName(0xFFFFFFF1u, path));
}

using ShellIconContract = ContractTest;

TEST_F(ShellIconContract, ASmallFileIconDrawsAsAPicture) {
  const IconHandle icon = p.shell.SmallFileIcon(p.files.ExecutablePath());
  ASSERT_NE(icon, 0u);
  IconPicture picture;
  ASSERT_TRUE(p.shell.DrawIconPicture(icon, 16, picture));
  EXPECT_EQ(picture.size, 16);
  ASSERT_EQ(picture.pixels.size(), 256u);
  ASSERT_EQ(picture.opaque.size(), 256u);
  EXPECT_GT(std::count(picture.opaque.begin(), picture.opaque.end(), 1), 0);
  p.shell.DestroyIcon(icon);
  EXPECT_FALSE(p.shell.DrawIconPicture(0, 16, picture));
}

using LocaleTextContract = ContractTest;

TEST_F(LocaleTextContract, OrderOfNamesAsTheProcessManagerSortsThem) {
  const struct {
    const char* a;
    const char* b;
    bool ignore_case;
    int sign;
  } cases[] = {
      {"[System Process]", "123.exe", true, -1},  // the idle process before every program
      {"123.exe", "explorer.exe", true, -1},
      {"Explorer.exe", "explorer.EXE", true, 0},
      {"explorer.exe", "Explorer.exe", false, -1},  // with case: lower case first
      {"b", "C", false, -1},                        // letters before case
      {"Zeta", "alpha", false, 1},
      {"100", "20", true, -1},  // text, not numbers
      {"2 MB", "20 MB", true, -1},
      {"1024 KB", "20 MB", true, -1},
      {"", "a", true, -1},
      // Hyphens and apostrophes weigh only where all else is equal.
      {"co-op", "con", true, 1},
      {"coop", "co-op", true, -1},
      {"can't", "cane", true, 1},
      {"e-mail.exe", "email.exe", false, 1},
      // An accented letter sorts with its letter, after it where all else is equal (texts in
      // UTF-8, as the program keeps them: \xC3\xA9 is e acute, \xC3\x89 its capital).
      {"\xC3\xA9"
       "clair",
       "ezra", true, -1},
      {"resume", "r\xC3\xA9sum\xC3\xA9", true, -1},
      {"r\xC3\xA9sum\xC3\xA9", "resumes", true, -1},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true, 0},
      {"\xC3\xA9t\xC3\xA9", "ETE", true, 1},
      {"\xC3\xA9t\xC3\xA9", "Et\xC3\xA9", false, 1},  // the accent weighs before the case
  };
  for (const auto& c : cases) {
    const int result = p.locale.CompareText(c.a, c.b, c.ignore_case);
    EXPECT_EQ((result > 0) - (result < 0), c.sign)
        << c.a << " / " << c.b << (c.ignore_case ? "" : " with case");
  }
  EXPECT_EQ(p.locale.LowerCase("C:\\Windows\\NOTEPAD.EXE"), "c:\\windows\\notepad.exe");
  EXPECT_EQ(p.locale.SystemTextToUtf8("my tool.exe"), "my tool.exe");
}

}  // namespace
}  // namespace nimbrel::contract
