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

}  // namespace nimbrel::contract
