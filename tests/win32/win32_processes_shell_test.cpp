// Windows-only cases of the process and shell backends: things the simulated platform
// only records (a real child process, version resources, shortcut files, icons).
#include <gtest/gtest.h>

#include <algorithm>

#include "contract/contract_fixture.h"
#include "platform/system_platform.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::platform {
namespace {

// Case-insensitive comparison, since paths may come back in different letter case.
bool SameText(const std::string& a, const std::string& b) { return ::lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// The result of FolderPath is ignored, so on failure the path stays empty and the files below are
// looked up under "\".
std::string SystemFolder() {
  std::string path;
  InstallSystemPlatform().shell.FolderPath(SpecialFolder::System, path);
  return path;
}

TEST(Win32Processes, OwnProcessIsListedAndReadable) {
  Platform& p = InstallSystemPlatform();
  const uint32_t self = ::GetCurrentProcessId();
  std::vector<ProcessEntry> list;
  ASSERT_TRUE(p.processes.Snapshot(list));
  auto it =
      std::find_if(list.begin(), list.end(), [&](const ProcessEntry& e) { return e.process_id == self; });
  ASSERT_NE(it, list.end());
  // The snapshot's exe_file holds this test program's file name.
  EXPECT_NE(it->exe_file.find("nimbrel_win32_tests"), std::string::npos) << it->exe_file;
  EXPECT_GE(it->threads, 1u);

  std::string path;
  ASSERT_TRUE(p.processes.ModulePath(self, path));
  // ModulePath for this process must name the same file as ExecutablePath, ignoring letter case.
  EXPECT_TRUE(SameText(path, p.files.ExecutablePath())) << path;
  uint64_t working_set = 0;
  ASSERT_TRUE(p.processes.WorkingSetSize(self, working_set));
  EXPECT_GT(working_set, 0u);
}

TEST(Win32Processes, TerminatesAChild) {
  Platform& p = InstallSystemPlatform();
  // A suspended copy of this program: a process that does nothing until it is ended.
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string exe = p.files.ExecutablePath();
  ASSERT_TRUE(::CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &si, &pi));
  // Terminate, given up to 5000 ms, reports Ended once the suspended child is gone.
  EXPECT_EQ(p.processes.Terminate(pi.dwProcessId, 5000), platform::TerminateResult::Ended);
  EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0) << "ended within the wait";
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  // The suspended child ran none of its code, so its exit code can only be the one it was ended
  // with.
  EXPECT_EQ(code, 0xFFFFFFFFu);
  // Its object lives on while this test holds a handle: ended already, not refused.
  EXPECT_EQ(p.processes.Terminate(pi.dwProcessId, 10), platform::TerminateResult::Gone);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
}

TEST(Win32Processes, VersionStringsOfASystemLibrary) {
  Platform& p = InstallSystemPlatform();
  std::string value;
  // kernel32.dll sits in the system folder and carries a CompanyName text; a field the resource
  // lacks makes VersionString return false.
  ASSERT_TRUE(p.processes.VersionString(SystemFolder() + "\\kernel32.dll", "CompanyName", value));
  EXPECT_FALSE(value.empty());
  EXPECT_FALSE(p.processes.VersionString(SystemFolder() + "\\kernel32.dll", "NoSuchField", value));
}

TEST(Win32Shell, ResolvesAShortcutWrittenByTheShellLinkObject) {
  Platform& p = InstallSystemPlatform();
  const std::string link = contract::ContractTempFolder() + "\\Backup.lnk";
  const std::string target = SystemFolder() + "\\notepad.exe";
  {
    // The shortcut is written by the shell's own link object, so ResolveShortcut is checked
    // against a file it did not write itself.
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    IShellLinkA* shell_link = nullptr;
    ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                             reinterpret_cast<void**>(&shell_link))));
    shell_link->SetPath(target.c_str());
    shell_link->SetArguments("/start now");
    IPersistFile* persist = nullptr;
    ASSERT_TRUE(SUCCEEDED(shell_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))));
    WCHAR wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
    EXPECT_TRUE(SUCCEEDED(persist->Save(wide, TRUE)));
    persist->Release();
    shell_link->Release();
    ::CoUninitialize();
  }
  std::string got_target, got_args;
  ASSERT_TRUE(p.shell.ResolveShortcut(link, got_target, got_args));
  EXPECT_TRUE(SameText(got_target, target)) << got_target;
  EXPECT_EQ(got_args, "/start now");
  // The shortcut is removed so the scratch folder keeps no leftovers.
  EXPECT_TRUE(p.files.RemoveFile(link));
}

TEST(Win32Shell, IconsOfProgramFiles) {
  Platform& p = InstallSystemPlatform();
  // Index 0 asks for the first icon in the file; the handle is destroyed right after the check.
  const IconHandle icon = p.shell.ExtractFileIcon(SystemFolder() + "\\shell32.dll", 0);
  EXPECT_NE(icon, 0u);
  p.shell.DestroyIcon(icon);
  // A file that does not exist gives the handle 0 rather than an error.
  EXPECT_EQ(p.shell.ExtractFileIcon(contract::ContractTempFolder() + "\\missing.exe", 0), 0u);
}

TEST(Win32Shell, TaskbarPositionIsAnEdgeOfTheScreen) {
  Platform& p = InstallSystemPlatform();
  TaskbarEdge edge;
  Rect rect;
  // A desktop without a taskbar skips the test instead of failing it.
  if (!p.shell.TaskbarPosition(edge, rect)) GTEST_SKIP() << "no taskbar on this desktop";
  EXPECT_GE(static_cast<int>(edge), 0);
  // Four edges, numbered 0 to 3.
  EXPECT_LE(static_cast<int>(edge), 3);
  // A positive width: left lies left of right.
  EXPECT_LT(rect.left, rect.right);
}

}  // namespace
}  // namespace nimbrel::platform
