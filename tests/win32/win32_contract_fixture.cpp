// The platform contract against the real Windows platform.
#include "contract/contract_fixture.h"
#include "platform/system_platform.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::contract {
namespace {

// Removes a folder and everything in it, names in any language and paths of any length.
void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW fd;
  HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(path.c_str());
      }
    } while (::FindNextFileW(find, &fd));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

platform::Platform& ContractPlatform() { return platform::InstallSystemPlatform(); }

std::string ContractTempFolder() {
  // One scratch folder, emptied when a new test first asks for it.
  static const ::testing::TestInfo* owner = nullptr;
  const std::wstring temp =
      platform::win32::GrowingText([](wchar_t* buf, DWORD size) { return ::GetTempPathW(size, buf); });
  std::string folder = platform::win32::Narrow(temp);
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  folder += "\\NimbrelContract";
  const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
  if (current != owner) {
    owner = current;
    // With the prefix that lifts MAX_PATH: a test may leave folders deeper than that.
    RemoveTree(L"\\\\?\\" + platform::win32::Widen(folder));
    ::CreateDirectoryW(platform::win32::Widen(folder).c_str(), nullptr);
  }
  return folder;
}

void HoldInstanceNameUnopenable(const std::string& name) {
  // A DACL without entries grants nothing to anyone: opening the object is refused with
  // ERROR_ACCESS_DENIED, as a medium-integrity start meets the object of an elevated program.
  SECURITY_DESCRIPTOR sd;
  ::InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  ACL acl;
  ::InitializeAcl(&acl, sizeof acl, ACL_REVISION);
  ::SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE);
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  const std::string full = "Local\\" + name;
  // Never closed: held until the test program ends.
  if (::CreateMutexW(&sa, FALSE, platform::win32::Widen(full).c_str()) == nullptr)
    ADD_FAILURE() << "no holder";
  // Without the refusal the claim would find a plain running program and show nothing.
  if (HANDLE opened = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, platform::win32::Widen(full).c_str())) {
    ::CloseHandle(opened);
    ADD_FAILURE() << "the holder's object opens for this process";
  } else if (::GetLastError() != ERROR_ACCESS_DENIED) {
    ADD_FAILURE() << "opening failed with " << ::GetLastError() << ", not access denied";
  }
}

}  // namespace nimbrel::contract
