#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/registry.h"

namespace nimbrel::platform {

// What a user may do with a key and everything below it.
enum class KeyAccess {
  Full,
  ReadOnly,  // opening with full access (and creating) is refused; read-only opens work
  Deny,      // every open is refused
};

// In-memory registry: HKCU and HKLM trees, key and value names without letter case,
// values enumerated in the order they were first written.
class SimRegistry : public Registry {
 public:
  SimRegistry();
  ~SimRegistry() override;

  bool OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) override;
  bool OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) override;
  void CloseKey(RegKey key) override;
  RegType ValueType(RegKey key, const std::string& name) override;
  bool ReadDword(RegKey key, const std::string& name, uint32_t& value) override;
  bool ReadString(RegKey key, const std::string& name, std::string& value) override;
  bool WriteDword(RegKey key, const std::string& name, uint32_t value) override;
  bool WriteString(RegKey key, const std::string& name, const std::string& value) override;
  bool WriteBinary(RegKey key, const std::string& name, const std::string& bytes) override;
  bool DeleteValue(RegKey key, const std::string& name) override;
  bool EnumValueNames(RegKey key, std::vector<std::string>& names) override;
  bool OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) override;
  bool EnumValues(RegKey key, std::vector<RegValue>& values) override;
  bool ReadValue(RegKey key, const std::string& name, RegValue& value) override;

  // Direct access for tests; keys are created as needed and access rights are ignored.
  void CreateKey(RegRoot root, const std::string& path);
  void SetDword(RegRoot root, const std::string& path, const std::string& name, uint32_t value);
  void SetString(RegRoot root, const std::string& path, const std::string& name, const std::string& value,
                 RegType type = RegType::String);
  // A value of another registry type (binary, multi-string...).
  void SetOther(RegRoot root, const std::string& path, const std::string& name, const std::string& bytes);
  // A value of any type number with its bytes exactly as given.
  void SetRaw(RegRoot root, const std::string& path, const std::string& name, uint32_t type,
              std::string bytes);
  std::optional<RegValue> GetRaw(RegRoot root, const std::string& path, const std::string& name) const;
  void DeleteKey(RegRoot root, const std::string& path);  // with its subkeys
  bool KeyExists(RegRoot root, const std::string& path) const;
  RegType TypeOf(RegRoot root, const std::string& path, const std::string& name) const;
  std::optional<uint32_t> GetDword(RegRoot root, const std::string& path, const std::string& name) const;
  // SZ and EXPAND_SZ values only.
  std::optional<std::string> GetString(RegRoot root, const std::string& path, const std::string& name) const;
  std::vector<std::string> ValueNames(RegRoot root, const std::string& path) const;

  // A 64-bit Windows (the program a 32-bit one on it): LocalMachine's Software branch is then
  // the 32-bit view under Software\Wow6432Node, LocalMachine64 the keys as stored. One tree
  // either way, as Windows stores it; direct access takes the same views.
  void SetWow64(bool wow64) { wow64_ = wow64; }

  // Faults.
  void SetKeyAccess(RegRoot root, const std::string& path, KeyAccess access);  // "" = whole root
  void RefuseValueWrite(RegRoot root, const std::string& path, const std::string& name);
  void FailWriteNumber(int k);
  void FailValueReads(bool fail) {
    fail_value_reads_ = fail;
  }  // EnumValues and ReadValue fail  // the k-th value write from now on (1 = the next) is refused; 0 = off

  int open_keys() const { return static_cast<int>(handles_.size()); }
  int invalid_closes() const { return invalid_closes_; }
  int writes() const { return writes_; }  // value writes that succeeded

 private:
  struct Value {
    std::string name;
    RegType type;
    std::string data;  // DWORD as 4 little-endian bytes
    uint32_t number = kRegNone;
    std::optional<std::string> raw;  // the bytes when set through SetRaw
  };
  static RegValue RawOf(const Value& v);
  struct Node {
    std::string name;
    std::map<std::string, std::unique_ptr<Node>> children;  // by lower-case name
    std::vector<Value> values;
  };
  struct Handle {
    RegRoot root;
    std::string path;  // lower case, components joined by '\\'
    bool writable;
  };

  static bool WellFormed(const std::string& path);
  static std::vector<std::string> Split(const std::string& path);
  static std::string Canonical(const std::string& path);
  Node* Find(RegRoot root, const std::string& path) const;
  Node* Create(RegRoot root, const std::string& path);
  Node* NodeOf(RegKey key, bool for_write);
  Value* FindValue(Node* node, const std::string& name) const;
  KeyAccess AccessOf(RegRoot root, const std::string& canonical) const;
  void Put(Node* node, const std::string& name, RegType type, std::string data);
  bool WriteAllowed(const Handle& h, const std::string& name);

  // Both views of the machine's keys are one stored tree: its index, and the path as stored.
  static int RootIndex(RegRoot root) { return root == RegRoot::CurrentUser ? 0 : 1; }
  std::string Stored(RegRoot root, const std::string& path) const {
    return RegistryPathAsStored(root, path, wow64_);
  }

  std::unique_ptr<Node> roots_[2];
  bool wow64_ = false;
  std::map<RegKey, Handle> handles_;
  RegKey next_key_ = 0x80;
  std::map<std::pair<int, std::string>, KeyAccess> access_;
  std::set<std::tuple<int, std::string, std::string>> refused_writes_;
  int fail_write_countdown_ = 0;
  bool fail_value_reads_ = false;
  int invalid_closes_ = 0;
  int writes_ = 0;
};

}  // namespace nimbrel::platform
