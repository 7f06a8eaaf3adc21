// Resources, shell queries, atoms and hotkeys, processes.
#include "contract/contract_fixture.h"
#include "resources/english_lng.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

using ResourcesContract = ContractTest;

TEST_F(ResourcesContract, BuiltInEnglishFile) {
  const void* data = nullptr;
  uint32_t size = 0;
  // Find returns a pointer and size into the built-in data, and those bytes must equal
  // resources::EnglishLng() exactly.
  ASSERT_TRUE(p.resources.Find("BINRES", "ENGLISH", data, size));
  EXPECT_EQ(std::string_view(static_cast<const char*>(data), size), resources::EnglishLng());
  // Resource type and name both ignore letter case, and an unknown name fails.
  EXPECT_TRUE(p.resources.Find("binres", "english", data, size)) << "names ignore letter case";
  EXPECT_FALSE(p.resources.Find("BINRES", "KLINGON", data, size));
}

using ShellContract = ContractTest;

TEST_F(ShellContract, ScreenAndWorkArea) {
  const int32_t w = p.shell.ScreenWidth(), h = p.shell.ScreenHeight();
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  // The work area must lie within the screen's bounds and have a positive width and height.
  const Rect area = p.shell.WorkArea();
  EXPECT_GE(area.left, 0);
  EXPECT_GE(area.top, 0);
  EXPECT_LE(area.right, w);
  EXPECT_LE(area.bottom, h);
  EXPECT_LT(area.left, area.right);
  EXPECT_LT(area.top, area.bottom);
}

TEST_F(ShellContract, SystemFoldersExist) {
  for (SpecialFolder folder : {SpecialFolder::Windows, SpecialFolder::System}) {
    std::string path;
    ASSERT_TRUE(p.shell.FolderPath(folder, path));
    EXPECT_TRUE(p.files.DirectoryExists(path)) << path;
    // Folder paths come without a trailing backslash, so callers can append "\\name" directly.
    EXPECT_NE(path.back(), '\\');
  }
  std::string startup;
  ASSERT_TRUE(p.shell.FolderPath(SpecialFolder::Startup, startup));
  EXPECT_NE(startup.back(), '\\');
}

TEST_F(ShellContract, ProgramFileQueries) {
  const std::string exe = p.files.ExecutablePath();
  // Only the low 16 bits are compared here, while a plain text file must give 0 for the whole
  // value.
  EXPECT_EQ(p.shell.ExeType(exe) & 0xFFFF, 0x4550u) << "a PE file";
  const std::string text = ContractTempFolder() + "\\plain.txt";
  ASSERT_TRUE(p.files.WriteFile(text, "plain"));
  EXPECT_EQ(p.shell.ExeType(text), 0u);
  p.files.RemoveFile(text);

  const IconHandle icon = p.shell.SmallFileIcon(exe);
  // A nonzero handle is returned and then released with DestroyIcon.
  EXPECT_NE(icon, 0u);
  p.shell.DestroyIcon(icon);
  std::string target, args;
  // A shortcut file that does not exist fails to resolve.
  EXPECT_FALSE(p.shell.ResolveShortcut(ContractTempFolder() + "\\missing.lnk", target, args));
}

using HotKeysContract = ContractTest;

TEST_F(HotKeysContract, AtomsAndRegistration) {
  HotKeys& hk = p.hotkeys;
  const std::string name = "NimbrelContractAtom49231";
  const uint16_t atom = hk.AddGlobalAtom(name);
  ASSERT_NE(atom, 0);
  // Atom lookup ignores letter case and returns the same atom that AddGlobalAtom returned.
  EXPECT_EQ(hk.FindGlobalAtom("nimbrelcontractatom49231"), atom);
  // Ctrl+Alt+Shift+F13: a combination nothing else is likely to hold.
  constexpr uint32_t kMods = 1 | 2 | 4, kF13 = 0x7C;
  ASSERT_TRUE(hk.Register(atom, kMods, kF13));
  // The same key combination fails under a second id while the first registration holds it.
  EXPECT_FALSE(hk.Register(atom + 1, kMods, kF13)) << "a combination is registered once";
  EXPECT_TRUE(hk.Unregister(atom));
  // Unregistering an id that is no longer registered fails.
  EXPECT_FALSE(hk.Unregister(atom));
  hk.DeleteGlobalAtom(atom);
  // Once the atom is deleted, looking up its name returns 0.
  EXPECT_EQ(hk.FindGlobalAtom(name), 0);
}

using ProcessesContract = ContractTest;

TEST_F(ProcessesContract, UnknownProcessesAndFiles) {
  std::vector<ProcessEntry> list;
  EXPECT_TRUE(p.processes.Snapshot(list));
  constexpr uint32_t kNoSuchProcess = 0xFFFFFFF1u;  // process IDs are multiples of 4
  std::string path;
  uint64_t bytes = 0;
  EXPECT_FALSE(p.processes.ModulePath(kNoSuchProcess, path));
  EXPECT_FALSE(p.processes.WorkingSetSize(kNoSuchProcess, bytes));
  // An unknown process id reports Gone rather than an error.
  EXPECT_EQ(p.processes.Terminate(kNoSuchProcess, 10), TerminateResult::Gone);
  EXPECT_FALSE(p.processes.VersionString(ContractTempFolder() + "\\none.exe", "ProductName", path));
  const OsVersion v = p.processes.Version();
  // The system must report platform id 2 with a major version of at least 5.
  EXPECT_EQ(v.platform_id, 2u);
  EXPECT_GE(v.major, 5u);
}

}  // namespace
}  // namespace nimbrel::contract
