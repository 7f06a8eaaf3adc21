// The platform contract against the real Windows platform.
#include "contract/contract_fixture.h"
#include "platform/system_platform.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::contract {
namespace {

// Removes a folder and everything in it.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA fd;
  HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = fd.cFileName;
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileA(path.c_str());
      }
    } while (::FindNextFileA(find, &fd));
    ::FindClose(find);
  }
  ::RemoveDirectoryA(folder.c_str());
}

}  // namespace

platform::Platform& ContractPlatform() { return platform::InstallSystemPlatform(); }

std::string ContractTempFolder() {
  // One scratch folder, emptied when a new test first asks for it.
  static const ::testing::TestInfo* owner = nullptr;
  char temp[MAX_PATH + 1] = {};
  ::GetTempPathA(MAX_PATH, temp);
  std::string folder = temp;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  folder += "\\NimbrelContract";
  const ::testing::TestInfo* current = ::testing::UnitTest::GetInstance()->current_test_info();
  if (current != owner) {
    owner = current;
    RemoveTree(folder);
    ::CreateDirectoryA(folder.c_str(), nullptr);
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
  if (::CreateMutexA(&sa, FALSE, full.c_str()) == nullptr) ADD_FAILURE() << "no holder";
  // Without the refusal the claim would find a plain running program and show nothing.
  if (HANDLE opened = ::OpenMutexA(MUTEX_ALL_ACCESS, FALSE, full.c_str())) {
    ::CloseHandle(opened);
    ADD_FAILURE() << "the holder's object opens for this process";
  } else if (::GetLastError() != ERROR_ACCESS_DENIED) {
    ADD_FAILURE() << "opening failed with " << ::GetLastError() << ", not access denied";
  }
}

}  // namespace nimbrel::contract
