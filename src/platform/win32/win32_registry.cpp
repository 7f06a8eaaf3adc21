// The registry over advapi32. A RegKey is the HKEY itself.
#include <algorithm>
#include <vector>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {

HKEY RootKey(RegRoot root) { return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }
HKEY Key(RegKey key) { return reinterpret_cast<HKEY>(key); }

// Value type and data size; false when the value is missing or the key unusable.
bool Query(RegKey key, const std::string& name, DWORD& type, DWORD& size) {
  if (key == 0) return false;
  size = 0;
  return ::RegQueryValueExA(Key(key), name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

}  // namespace

bool Win32Registry::OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) {
  key = 0;
  HKEY h = nullptr;
  LONG rc;
  if (create) {
    DWORD disposition = 0;
    rc = ::RegCreateKeyExA(RootKey(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                           nullptr, &h, &disposition);
  } else {
    rc = ::RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_ALL_ACCESS, &h);
  }
  if (rc != ERROR_SUCCESS) return false;
  key = reinterpret_cast<RegKey>(h);
  return true;
}

bool Win32Registry::OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) {
  key = 0;
  HKEY h = nullptr;
  if (::RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  key = reinterpret_cast<RegKey>(h);
  return true;
}

void Win32Registry::CloseKey(RegKey key) {
  if (key != 0) ::RegCloseKey(Key(key));
}

RegType Win32Registry::ValueType(RegKey key, const std::string& name) {
  DWORD type = 0, size = 0;
  if (!Query(key, name, type, size)) return RegType::None;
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
      ::RegQueryValueExA(Key(key), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof data)
    return false;
  value = data;
  return true;
}

bool Win32Registry::ReadString(RegKey key, const std::string& name, std::string& value) {
  DWORD type = 0, size = 0;
  if (!Query(key, name, type, size) || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  std::vector<char> buf(size + 1, '\0');
  if (::RegQueryValueExA(Key(key), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buf.data()),
                         &size) != ERROR_SUCCESS)
    return false;
  // The stored data may or may not end in a terminator; the text ends at the first one.
  value.assign(buf.data());
  return true;
}

bool Win32Registry::WriteDword(RegKey key, const std::string& name, uint32_t value) {
  const DWORD data = value;
  return key != 0 && ::RegSetValueExA(Key(key), name.c_str(), 0, REG_DWORD,
                                      reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

bool Win32Registry::WriteString(RegKey key, const std::string& name, const std::string& value) {
  return key != 0 &&
         ::RegSetValueExA(Key(key), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool Win32Registry::DeleteValue(RegKey key, const std::string& name) {
  if (key == 0) return false;
  const LONG rc = ::RegDeleteValueA(Key(key), name.c_str());
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool Win32Registry::EnumValueNames(RegKey key, std::vector<std::string>& names) {
  names.clear();
  DWORD count = 0, longest = 0;
  if (key == 0 || ::RegQueryInfoKeyA(Key(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                     &longest, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  std::vector<char> buf(longest + 2);
  for (DWORD i = 0;; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    const LONG rc = ::RegEnumValueA(Key(key), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return true;
    if (rc == ERROR_MORE_DATA) {  // a value added since the size was asked
      buf.resize(buf.size() * 2 + 256);
      --i;
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    names.emplace_back(buf.data(), len);
  }
}

bool Win32Registry::OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) {
  key = 0;
  HKEY h = nullptr;
  if (::RegOpenKeyExA(RootKey(root), path.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &h) != ERROR_SUCCESS)
    return false;
  key = reinterpret_cast<RegKey>(h);
  return true;
}

bool Win32Registry::EnumValues(RegKey key, std::vector<RegValue>& values) {
  values.clear();
  DWORD count = 0, longest_name = 0, longest_data = 0;
  if (key == 0 || ::RegQueryInfoKeyA(Key(key), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                     &longest_name, &longest_data, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  std::vector<char> name(longest_name + 2);
  std::vector<BYTE> data(longest_data + 2);
  for (DWORD i = 0;; ++i) {
    DWORD name_len = static_cast<DWORD>(name.size()), data_len = static_cast<DWORD>(data.size()), type = 0;
    const LONG rc =
        ::RegEnumValueA(Key(key), i, name.data(), &name_len, nullptr, &type, data.data(), &data_len);
    if (rc == ERROR_NO_MORE_ITEMS) return true;
    if (rc == ERROR_MORE_DATA) {  // grown since the sizes were asked
      name.resize(name.size() * 2 + 256);
      data.resize(std::max<size_t>(data.size() * 2, data_len + 2));
      --i;
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    values.push_back({std::string(name.data(), name_len), type,
                      std::string(reinterpret_cast<const char*>(data.data()), data_len)});
  }
}

bool Win32Registry::ReadValue(RegKey key, const std::string& name, RegValue& value) {
  DWORD type = 0, size = 0;
  if (!Query(key, name, type, size)) return false;
  std::vector<BYTE> buf(size + 2);
  for (int attempt = 0; attempt < 4; ++attempt) {
    size = static_cast<DWORD>(buf.size());
    const LONG rc = ::RegQueryValueExA(Key(key), name.c_str(), nullptr, &type, buf.data(), &size);
    if (rc == ERROR_MORE_DATA) {
      buf.resize(size + 2);
      continue;
    }
    if (rc != ERROR_SUCCESS) return false;
    value = {name, type, std::string(reinterpret_cast<const char*>(buf.data()), size)};
    return true;
  }
  return false;
}

}  // namespace nimbrel::platform::win32
