// The registry over advapi32's wide functions. A RegKey is the HKEY itself. Names and
// texts cross as UTF-8; the data of a text value (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ)
// is handed up as UTF-8 with its terminators, every other type as its bytes.
#include <algorithm>
#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {

HKEY RootKey(RegRoot root) { return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

// The rights asked for, in the root's view: the 64-bit one for LocalMachine64 (on a 32-bit
// Windows there is only one, and the flag asks nothing more).
REGSAM Access(RegRoot root, REGSAM rights) {
  return root == RegRoot::LocalMachine64 && RunsOnWow64() ? rights | KEY_WOW64_64KEY : rights;
}
HKEY Key(RegKey key) { return reinterpret_cast<HKEY>(key); }

bool IsText(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// A value's bytes as the program keeps them: texts from UTF-16 (an odd last byte dropped)
// to UTF-8, each terminator kept as one zero byte.
std::string ProgramData(DWORD type, const BYTE* data, size_t size) {
  if (!IsText(type)) return std::string(reinterpret_cast<const char*>(data), size);
  std::wstring wide(size / sizeof(wchar_t), L'\0');
  std::copy_n(data, wide.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(wide.data()));
  return Narrow(wide);
}

// Value type and data size in bytes; false when the value is missing or the key unusable.
bool Query(RegKey key, const std::wstring& name, DWORD& type, DWORD& size) {
  if (key == 0) return false;
  size = 0;
  return ::RegQueryValueExW(Key(key), name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

// The data of a value, read again with more room while it grows.
bool QueryData(RegKey key, const std::wstring& name, DWORD& type, std::vector<BYTE>& data) {
  DWORD size = 0;
  if (!Query(key, name, type, size)) return false;
  data.assign(size + sizeof(wchar_t), 0);
  for (int attempt = 0; attempt < 4; ++attempt) {
    size = static_cast<DWORD>(data.size());
    const LONG rc = ::RegQueryValueExW(Key(key), name.c_str(), nullptr, &type, data.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      data.assign(size + sizeof(wchar_t), 0);
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    data.resize(size);
    return true;
  }
  return false;
}

// `h` by reference: it is read here, after the call in the same argument list has filled it
// (a copy could be taken before that call runs).
bool Opened(LONG rc, const HKEY& h, RegKey& key) {
  if (rc != ERROR_SUCCESS) return false;
  key = reinterpret_cast<RegKey>(h);
  return true;
}

}  // namespace

bool Win32Registry::OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) {
  key = 0;
  HKEY h = nullptr;
  const std::wstring wide = Widen(path);
  if (create) {
    DWORD disposition = 0;
    return Opened(::RegCreateKeyExW(RootKey(root), wide.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    Access(root, KEY_ALL_ACCESS), nullptr, &h, &disposition),
                  h, key);
  }
  return Opened(::RegOpenKeyExW(RootKey(root), wide.c_str(), 0, Access(root, KEY_ALL_ACCESS), &h), h, key);
}

bool Win32Registry::OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) {
  key = 0;
  HKEY h = nullptr;
  return Opened(::RegOpenKeyExW(RootKey(root), Widen(path).c_str(), 0, Access(root, KEY_READ), &h), h, key);
}

void Win32Registry::CloseKey(RegKey key) {
  if (key != 0) ::RegCloseKey(Key(key));
}

RegType Win32Registry::ValueType(RegKey key, const std::string& name) {
  DWORD type = 0, size = 0;
  if (!Query(key, Widen(name), type, size)) return RegType::None;
  switch (type) {
    case REG_DWORD:
      return RegType::Dword;
    case REG_SZ:
      return RegType::String;
    case REG_EXPAND_SZ:
      return RegType::ExpandString;
    default:
      return RegType::Other;
  }
}

bool Win32Registry::ReadDword(RegKey key, const std::string& name, uint32_t& value) {
  DWORD type = 0, data = 0, size = sizeof data;
  if (key == 0 ||
      ::RegQueryValueExW(Key(key), Widen(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                         &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data)
    return false;
  value = data;
  return true;
}

bool Win32Registry::ReadString(RegKey key, const std::string& name, std::string& value) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!QueryData(key, Widen(name), type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The stored data may or may not end in a terminator; the text ends at the first one.
  std::string text = ProgramData(type, data.data(), data.size());
  value = text.substr(0, text.find('\0'));
  return true;
}

bool Win32Registry::WriteDword(RegKey key, const std::string& name, uint32_t value) {
  const DWORD data = value;
  return key != 0 && ::RegSetValueExW(Key(key), Widen(name).c_str(), 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

bool Win32Registry::WriteString(RegKey key, const std::string& name, const std::string& value) {
  const std::wstring text = Widen(value);
  return key != 0 &&
         ::RegSetValueExW(Key(key), Widen(name).c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool Win32Registry::WriteBinary(RegKey key, const std::string& name, const std::string& bytes) {
  return key != 0 && ::RegSetValueExW(Key(key), Widen(name).c_str(), 0, REG_BINARY,
                                      reinterpret_cast<const BYTE*>(bytes.data()),
                                      static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool Win32Registry::DeleteValue(RegKey key, const std::string& name) {
  if (key == 0) return false;
  const LONG rc = ::RegDeleteValueW(Key(key), Widen(name).c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool Win32Registry::EnumValueNames(RegKey key, std::vector<std::string>& names) {
  names.clear();
  DWORD count = 0, longest = 0;
  if (key == 0 || ::RegQueryInfoKeyW(Key(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                     &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  std::vector<wchar_t> buf(longest + 2);  // characters, without the terminator
  for (DWORD i = 0;; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    const LONG rc = ::RegEnumValueW(Key(key), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return true;
    if (rc == ERROR_MORE_DATA) {  // a value added since the size was asked
      buf.resize(buf.size() * 2 + 256);
      --i;
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    names.push_back(Narrow(std::wstring_view(buf.data(), len)));
  }
}

bool Win32Registry::OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) {
  key = 0;
  HKEY h = nullptr;
  return Opened(::RegOpenKeyExW(RootKey(root), Widen(path).c_str(), 0,
                                Access(root, KEY_QUERY_VALUE | KEY_SET_VALUE), &h),
                h, key);
}

bool Win32Registry::EnumValues(RegKey key, std::vector<RegValue>& values) {
  values.clear();
  DWORD count = 0, longest_name = 0, longest_data = 0;
  if (key == 0 || ::RegQueryInfoKeyW(Key(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                     &longest_name, &longest_data, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  std::vector<wchar_t> name(longest_name + 2);
  std::vector<BYTE> data(longest_data + 2);
  for (DWORD i = 0;; ++i) {
    DWORD name_len = static_cast<DWORD>(name.size()), data_len = static_cast<DWORD>(data.size()), type = 0;
    const LONG rc =
        ::RegEnumValueW(Key(key), i, name.data(), &name_len, nullptr, &type, data.data(), &data_len);
    if (rc == ERROR_NO_MORE_ITEMS) return true;
    if (rc == ERROR_MORE_DATA) {  // grown since the sizes were asked
      name.resize(name.size() * 2 + 256);
      data.resize(std::max<size_t>(data.size() * 2, data_len + 2));
      --i;
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    values.push_back(
        {Narrow(std::wstring_view(name.data(), name_len)), type, ProgramData(type, data.data(), data_len)});
  }
}

bool Win32Registry::ReadValue(RegKey key, const std::string& name, RegValue& value) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!QueryData(key, Widen(name), type, data)) return false;
  value = {name, type, ProgramData(type, data.data(), data.size())};
  return true;
}

}  // namespace nimbrel::platform::win32
