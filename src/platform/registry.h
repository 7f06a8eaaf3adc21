#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace nimbrel::platform {

// LocalMachine is the machine's keys as this 32-bit program sees them by default: on 64-bit
// Windows their Software branch is the 32-bit view (stored under Software\Wow6432Node).
// LocalMachine64 is the 64-bit view, the one Windows itself and 64-bit programs use; on
// 32-bit Windows the two are one. The current user's keys have one view.
enum class RegRoot { CurrentUser, LocalMachine, LocalMachine64 };
enum class RegType { None, Dword, String, ExpandString, Other };
using RegKey = uintptr_t;  // 0 is no key

// The registry's own type numbers, for copies of values that must keep their type.
enum : uint32_t {
  kRegNone = 0,
  kRegSz = 1,
  kRegExpandSz = 2,
  kRegBinary = 3,
  kRegDword = 4,
  kRegMultiSz = 7,
  kRegQword = 11,
};

// One value as stored: its type number and its bytes; the data of a text type (REG_SZ,
// REG_EXPAND_SZ, REG_MULTI_SZ) in UTF-8 like every text of the program, with whatever
// terminators it was stored with (each one zero byte).
struct RegValue {
  std::string name;
  uint32_t type = kRegNone;
  std::string data;
};

// Registry keys and values; paths have no leading backslash and are opened from the root.
class Registry {
 public:
  virtual ~Registry() = default;
  // Opens (creating when `create`) with full access; false when refused or missing.
  virtual bool OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) = 0;
  virtual bool OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) = 0;
  virtual void CloseKey(RegKey key) = 0;
  virtual RegType ValueType(RegKey key, const std::string& name) = 0;  // None when absent
  bool ValueExists(RegKey key, const std::string& name) { return ValueType(key, name) != RegType::None; }
  // Typed reads fail on a type mismatch; strings accept REG_SZ and REG_EXPAND_SZ, unexpanded.
  virtual bool ReadDword(RegKey key, const std::string& name, uint32_t& value) = 0;
  virtual bool ReadString(RegKey key, const std::string& name, std::string& value) = 0;
  virtual bool WriteDword(RegKey key, const std::string& name, uint32_t value) = 0;
  virtual bool WriteString(RegKey key, const std::string& name, const std::string& value) = 0;
  virtual bool WriteBinary(RegKey key, const std::string& name, const std::string& bytes) = 0;  // REG_BINARY
  virtual bool DeleteValue(RegKey key, const std::string& name) = 0;  // absent value is no failure
  virtual bool EnumValueNames(RegKey key, std::vector<std::string>& names) = 0;
  // Opens an existing key to read and delete its values, with no more rights than that.
  virtual bool OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) = 0;
  // Every value with its type and bytes, in the registry's enumeration order.
  virtual bool EnumValues(RegKey key, std::vector<RegValue>& values) = 0;
  virtual bool ReadValue(RegKey key, const std::string& name, RegValue& value) = 0;
};

// Where a key lies as 64-bit Windows stores it, and as its (64-bit) registry editor names it:
// a key of the 32-bit view of HKLM\Software under Software\Wow6432Node. `wow64`: this 32-bit
// program runs on 64-bit Windows. Unchanged otherwise, and for a path already in Wow6432Node.
inline std::string RegistryPathAsStored(RegRoot root, const std::string& path, bool wow64) {
  if (!wow64 || root != RegRoot::LocalMachine) return path;
  const size_t first_end = std::min(path.find('\\'), path.size());
  if (!EqualNoCase(std::string_view(path).substr(0, first_end), "Software")) return path;
  const std::string_view rest = first_end < path.size() ? std::string_view(path).substr(first_end + 1) : "";
  if (EqualNoCase(rest.substr(0, std::min(rest.find('\\'), rest.size())), "Wow6432Node")) return path;
  std::string stored = path.substr(0, first_end) + "\\Wow6432Node";
  if (!rest.empty()) stored.append("\\").append(rest);
  return stored;
}

// RAII for one open key.
class ScopedRegKey {
 public:
  ScopedRegKey(Registry& reg, RegKey key) : reg_(reg), key_(key) {}
  ~ScopedRegKey() {
    if (key_ != 0) reg_.CloseKey(key_);
  }
  ScopedRegKey(const ScopedRegKey&) = delete;
  ScopedRegKey& operator=(const ScopedRegKey&) = delete;
  RegKey get() const { return key_; }
  explicit operator bool() const { return key_ != 0; }

 private:
  Registry& reg_;
  RegKey key_;
};

}  // namespace nimbrel::platform
