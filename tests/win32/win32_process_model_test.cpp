// The process manager's model over the real Windows API: this test program's own process,
// a child it starts and ends, and version texts of real program files.
#include <gtest/gtest.h>

#include "contract/contract_fixture.h"
#include "platform/system_platform.h"
#include "platform/win32/win32_api.h"
#include "processes/file_actions.h"
#include "processes/process_list.h"

namespace nimbrel::processes {
namespace {

// Case-insensitive comparison, since the same path may come back in different letter case.
bool SameText(const std::string& a, const std::string& b) { return ::lstrcmpiA(a.c_str(), b.c_str()) == 0; }

TEST(Win32ProcessModel, OwnProcessIsListedWithItsPathAndVersionTexts) {
  platform::Platform& p = platform::InstallSystemPlatform();
  const std::string exe = p.files.ExecutablePath();
  TProcList list(nullptr, "ProcList1");
  list.ScanProcesses();
  // More than one entry: this program and at least one other process.
  ASSERT_GT(list.ProcessList.Count(), 1);
  // The list is looked up by the bare file name of this program.
  const int own = list.ProcessList.IndexOf(FileNamePart(exe));
  ASSERT_GE(own, 0);
  EXPECT_EQ(list.ProcessIdAt(own), ::GetCurrentProcessId());
  EXPECT_TRUE(SameText(FilePathOfProcess(::GetCurrentProcessId()), exe)) << "a full path on every version";
  uint64_t working_set = 0;
  EXPECT_TRUE(ProcessWorkingSet(::GetCurrentProcessId(), working_set));
  EXPECT_GT(working_set, 0u);

  const TExeInfo own_info = ReadExeInfo(exe);
  EXPECT_EQ(own_info.ProductName, "Nimbrel contract tests");
  EXPECT_EQ(own_info.CompanyName, "Korvath");
  EXPECT_EQ(own_info.LegalCopyright, "");
  const std::string plain = contract::ContractTempFolder() + "\\plain.exe";
  ASSERT_TRUE(p.files.WriteFile(plain, "not a program"));
  // A file without a version resource yields its own file name as ProductName and an empty
  // CompanyName.
  EXPECT_EQ(ReadExeInfo(plain).ProductName, "plain.exe");
  EXPECT_EQ(ReadExeInfo(plain).CompanyName, "");
}

TEST(Win32ProcessModel, KillProcessEndsAChildWithinItsWait) {
  platform::Platform& p = platform::InstallSystemPlatform();
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::string exe = p.files.ExecutablePath();
  // A suspended child runs none of its own code, so it ends only when KillProcess ends it.
  ASSERT_TRUE(::CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &si, &pi));
  KillProcess(pi.dwProcessId);
  // A zero-timeout wait succeeds only if the child was already ended when KillProcess returned.
  EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 0), WAIT_OBJECT_0);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  // The id no longer names a live process; the call must return without failing the test.
  KillProcess(pi.dwProcessId);  // gone: quietly nothing
}

}  // namespace
}  // namespace nimbrel::processes
