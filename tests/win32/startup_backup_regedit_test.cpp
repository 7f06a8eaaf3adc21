// Startup.reg under Wine: every kind of value the startup keys can hold, copied into the
// backup file and deleted, comes back exactly with "regedit /s".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system_platform.h"
#include "platform/win32/win32_api.h"
#include "startup/startup_backup.h"

namespace nimbrel::startup {
namespace {

using platform::RegValue;

// The key lives under HKEY_CURRENT_USER, so no elevation is needed; the test deletes it at its
// end, along with the backup file.
constexpr const char* kKey = "Software\\NimbrelWineTest\\StartupBackup";

// Returns true only when the child ends within 60 seconds, whatever its exit code; false when it
// cannot start or is still running.
bool RunAndWait(std::string command_line) {
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write into the command line buffer, so it gets the writable data() of the
  // copy taken by value.
  if (!::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  const bool done = ::WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return done;
}

// Gives the bytes expected back after the import: a text type missing its final terminator gets
// one appended. For example, REG_SZ "ab" is expected as "ab\0", while binary and DWORD data stay
// as written.
std::string Terminated(const RegValue& v) {
  const bool text = v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ;
  return text && (v.data.empty() || v.data.back() != '\0') ? v.data + '\0' : v.data;
}

TEST(StartupBackupUnderWine, RegeditPutsEveryValueBack) {
  platform::Platform& p = platform::InstallSystemPlatform();
  // Every text here already carries its terminator. The list covers quotes, backslashes and line
  // breaks in names, the default value (empty name), an empty string, expand and multi strings,
  // bytes with zero and 0xFF, a DWORD, and long names and data.
  const std::vector<RegValue> values = {
      {"Tool", REG_SZ, std::string("\"C:\\Program Files\\Tool\\tool.exe\" /start") + '\0'},
      {"quote\"and\\backslash\\", REG_SZ, std::string("say \"hi\" \\\\server\\share\\") + '\0'},
      {"line\nbreak\rname", REG_SZ, std::string("one\r\ntwo") + '\0'},
      {"", REG_SZ, std::string("default") + '\0'},
      {"Empty", REG_SZ, std::string(1, '\0')},
      {"Expand", REG_EXPAND_SZ, std::string("%SystemRoot%\\system32\\x.exe -a") + '\0'},
      {"Multi", REG_MULTI_SZ, std::string("first\0second \"x\"\0\0", 19)},
      {"Binary", REG_BINARY, std::string("\x00\x01\xff\x7f", 4)},
      {"Number", REG_DWORD, std::string("\x78\x56\x34\x12", 4)},
      {"Long " + std::string(200, 'n'), REG_SZ, std::string(300, 'd') + '\0'},
      {"LongExpand", REG_EXPAND_SZ, std::string(150, 'e') + '\0'},
  };
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const RegValue& v : values)
    ASSERT_EQ(::RegSetValueExA(key, v.name.c_str(), 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                               static_cast<DWORD>(v.data.size())),
              ERROR_SUCCESS)
        << v.name;

  const std::string folder = BackupFolder();
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "\\" + kRegistryBackupName;
  ::DeleteFileA(file.c_str());
  platform::RegKey values_key = 0;
  ASSERT_TRUE(p.registry.OpenKeyForValues(platform::RegRoot::CurrentUser, kKey, values_key));
  for (const RegValue& v : values) {
    RegValue stored;
    // The backup gets the value as the platform registry reads it, not the test's list, so any
    // change made in reading would show in the comparison.
    ASSERT_TRUE(p.registry.ReadValue(values_key, v.name, stored)) << v.name;
    ASSERT_TRUE(BackupRegistryValue(platform::RegRoot::CurrentUser, kKey, stored)) << v.name;
    // Each value is deleted after its backup, so regedit has to recreate every one of them.
    ASSERT_TRUE(p.registry.DeleteValue(values_key, v.name));
  }
  p.registry.CloseKey(values_key);

  // The "/s" switch imports without asking. Only the end of the wait is checked; regedit's exit
  // code is not.
  ASSERT_TRUE(RunAndWait("regedit.exe /s \"" + file + "\""));
  for (const RegValue& v : values) {
    SCOPED_TRACE(v.name);
    DWORD type = 0, size = 0;
    // A null buffer makes this first query report only the size. The second query fills a buffer
    // of that size, and the resize keeps what it reported.
    ASSERT_EQ(::RegQueryValueExA(key, v.name.c_str(), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    std::string data(size, '\0');
    ASSERT_EQ(
        ::RegQueryValueExA(key, v.name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size),
        ERROR_SUCCESS);
    data.resize(size);
    EXPECT_EQ(type, v.type);
    EXPECT_EQ(data, Terminated(v));
  }
  ::RegCloseKey(key);
  ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  ::DeleteFileA(file.c_str());
}

}  // namespace
}  // namespace nimbrel::startup
