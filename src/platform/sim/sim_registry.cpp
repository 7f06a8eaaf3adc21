/*
 * Simulates the registry as two trees of nodes: one for the current user and one shared by both
 * machine views. Keys are looked up by lower-cased name. Paths pass through Stored, which maps a
 * WOW64 view onto the stored tree, before Split walks them. Opening a key records its canonical
 * path and writability in handles_, and each later read or write resolves the handle back to a
 * node, so deleting a key after opening it makes those calls fail. Access rules, refused value
 * writes and a write countdown inject faults, while the direct Set and Get calls bypass them.
 */
#include "platform/sim/sim_registry.h"

#include <cstring>

#include "platform/sim/sim_text.h"

namespace nimbrel::platform {

// Both roots exist from the start, so Find and Create never start from a null node.
SimRegistry::SimRegistry() {
  roots_[0] = std::make_unique<Node>();
  roots_[1] = std::make_unique<Node>();
}

SimRegistry::~SimRegistry() = default;

// Empty parts are dropped, so doubled or trailing backslashes split into the same parts as the
// plain path; an empty path gives no parts, which Find treats as the root itself.
std::vector<std::string> SimRegistry::Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool SimRegistry::WellFormed(const std::string& path) {
  // Windows refuses a subkey name that starts with a backslash (it passes over empty parts
  // further on).
  return path.empty() || path[0] != '\\';
}

// Lower-cases each part and rejoins the parts with single backslashes; e.g. the parts Software and
// Foo become software\foo. This is the form used for handles, access rules and refused writes.
std::string SimRegistry::Canonical(const std::string& path) {
  std::string out;
  for (const std::string& part : Split(path)) {
    if (!out.empty()) out += '\\';
    out += LowerCase(part);
  }
  return out;
}

// Walks down one lower-cased part at a time and returns null at the first missing child; Create
// makes the missing children instead.
SimRegistry::Node* SimRegistry::Find(RegRoot root, const std::string& path) const {
  Node* node = roots_[RootIndex(root)].get();
  for (const std::string& part : Split(Stored(root, path))) {
    auto it = node->children.find(LowerCase(part));
    if (it == node->children.end()) return nullptr;
    node = it->second.get();
  }
  return node;
}

SimRegistry::Node* SimRegistry::Create(RegRoot root, const std::string& path) {
  Node* node = roots_[RootIndex(root)].get();
  for (const std::string& part : Split(Stored(root, path))) {
    // operator[] inserts an empty pointer for a new name, which is filled here; the node keeps the
    // spelling from its first creation.
    auto& child = node->children[LowerCase(part)];
    if (!child) {
      child = std::make_unique<Node>();
      child->name = part;
    }
    node = child.get();
  }
  return node;
}

// Rules are keyed by root index and canonical path; an empty rule path covers the whole root, and
// with no covering rule the result is Full.
KeyAccess SimRegistry::AccessOf(RegRoot root, const std::string& path) const {
  const std::string canonical = Canonical(Stored(root, path));
  // The most specific rule on the path wins.
  KeyAccess result = KeyAccess::Full;
  size_t best = 0;
  bool found = false;
  for (const auto& [where, access] : access_) {
    if (where.first != RootIndex(root)) continue;
    const std::string& p = where.second;
    // A rule covers its own path and everything below it, but only at a part boundary: a rule on
    // software\foo covers software\foo\bar but not software\foobar.
    const bool covers = p.empty() || canonical == p ||
                        (canonical.size() > p.size() && canonical.compare(0, p.size(), p) == 0 &&
                         canonical[p.size()] == '\\');
    // Covering rules on one root are prefixes of each other, so the longest wins: Deny on software
    // and ReadOnly on software\foo give ReadOnly for software\foo\bar.
    if (covers && (!found || p.size() >= best)) {
      result = access;
      best = p.size();
      found = true;
    }
  }
  return result;
}

bool SimRegistry::OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) {
  // The key is zeroed first so every failure leaves 0 in it.
  key = 0;
  const std::string canonical = Canonical(path);
  // A ReadOnly or Deny rule refuses both opening and creating, and a path starting with a
  // backslash is refused even when the key exists.
  if (!WellFormed(path) || AccessOf(root, canonical) != KeyAccess::Full) return false;
  if (Find(root, path) == nullptr) {
    if (!create) return false;
    Create(root, path);
  }
  // Handle numbers count up from 0x80, one per successful open.
  key = next_key_++;
  // The handle stores the path rather than the node, so each use looks the key up again.
  handles_[key] = {root, canonical, true};
  return true;
}

bool SimRegistry::OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) {
  key = 0;
  const std::string canonical = Canonical(path);
  // Read-only opens pass under ReadOnly rules but never create, so a missing key fails.
  if (!WellFormed(path) || AccessOf(root, canonical) == KeyAccess::Deny || Find(root, path) == nullptr)
    return false;
  key = next_key_++;
  handles_[key] = {root, canonical, false};
  return true;
}

void SimRegistry::CloseKey(RegKey key) {
  // Closing an unknown or already closed handle is counted in invalid_closes_ rather than reported
  // to the caller.
  if (handles_.erase(key) == 0) ++invalid_closes_;
}

SimRegistry::Node* SimRegistry::NodeOf(RegKey key, bool for_write) {
  auto it = handles_.find(key);
  if (it == handles_.end()) return nullptr;
  // A read-only handle resolves to nothing for writes, so each write call through it fails as a
  // missing key would.
  if (for_write && !it->second.writable) return nullptr;
  // Returns null once the key has been deleted after it was opened.
  return Find(it->second.root, it->second.path);
}

SimRegistry::Value* SimRegistry::FindValue(Node* node, const std::string& name) const {
  if (node == nullptr) return nullptr;
  // Value names match without letter case, and Put keeps at most one value per name.
  for (Value& v : node->values)
    if (EqualNoCase(v.name, name)) return &v;
  return nullptr;
}

namespace {
// Type numbers for values written through the typed calls; every other RegType is reported as
// binary.
uint32_t NumberOf(RegType type) {
  switch (type) {
    case RegType::String:
      return kRegSz;
    case RegType::ExpandString:
      return kRegExpandSz;
    case RegType::Dword:
      return kRegDword;
    default:
      return kRegBinary;
  }
}
}  // namespace

// Overwriting keeps the value's place in enumeration order and its first spelling, and drops any
// raw bytes, so RawOf rebuilds them from the typed data.
void SimRegistry::Put(Node* node, const std::string& name, RegType type, std::string data) {
  if (Value* v = FindValue(node, name)) {
    v->type = type;
    v->data = std::move(data);
    v->number = NumberOf(type);
    v->raw.reset();
  } else {
    node->values.push_back({name, type, std::move(data), NumberOf(type), std::nullopt});
  }
}

RegValue SimRegistry::RawOf(const Value& v) {
  // Bytes set through SetRaw are returned exactly as given, with or without a terminator.
  if (v.raw) return {v.name, v.number, *v.raw};
  // Texts written through the typed calls are stored with one terminator, as RegSetValueExA does.
  if (v.type == RegType::String || v.type == RegType::ExpandString) return {v.name, v.number, v.data + '\0'};
  return {v.name, v.number, v.data};
}

// Works like OpenKey without create: it needs Full access and an existing key, and gives a
// writable handle.
bool SimRegistry::OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) {
  key = 0;
  const std::string canonical = Canonical(path);
  if (!WellFormed(path) || AccessOf(root, canonical) != KeyAccess::Full || Find(root, path) == nullptr)
    return false;
  key = next_key_++;
  handles_[key] = {root, canonical, true};
  return true;
}

bool SimRegistry::EnumValues(RegKey key, std::vector<RegValue>& values) {
  values.clear();
  Node* node = NodeOf(key, false);
  // The handle is checked first; a bad handle and an injected read fault both return false with
  // empty output.
  if (node == nullptr || fail_value_reads_) return false;
  for (const Value& v : node->values) values.push_back(RawOf(v));
  return true;
}

bool SimRegistry::ReadValue(RegKey key, const std::string& name, RegValue& value) {
  const Value* v = FindValue(NodeOf(key, false), name);
  // FailValueReads affects only ReadValue and EnumValues; the typed reads still succeed.
  if (v == nullptr || fail_value_reads_) return false;
  value = RawOf(*v);
  return true;
}

void SimRegistry::SetRaw(RegRoot root, const std::string& path, const std::string& name, uint32_t type,
                         std::string bytes) {
  RegType typed = RegType::Other;
  // The typed data keeps text only up to its first NUL, for ReadString, while raw keeps every
  // byte, for ReadValue; e.g. the bytes ab, NUL, cd, NUL read as ab through ReadString.
  std::string data = bytes;
  if (type == kRegSz || type == kRegExpandSz) {
    typed = type == kRegSz ? RegType::String : RegType::ExpandString;
    data = data.substr(0, data.find('\0'));  // a text read ends at its first terminator
  } else if (type == kRegDword && bytes.size() == 4) {
    typed = RegType::Dword;
  }
  // Goes through Create and Put directly, so access rules, refused writes and the countdown do not
  // apply.
  Node* node = Create(root, path);
  Put(node, name, typed, std::move(data));
  Value* v = FindValue(node, name);
  // Number and raw are set after Put, which resets them, so the stored type number is exactly the
  // one given.
  v->number = type;
  v->raw = std::move(bytes);
}

std::optional<RegValue> SimRegistry::GetRaw(RegRoot root, const std::string& path,
                                            const std::string& name) const {
  const Value* v = FindValue(Find(root, path), name);
  if (v == nullptr) return std::nullopt;
  return RawOf(*v);
}

bool SimRegistry::WriteAllowed(const Handle& h, const std::string& name) {
  if (!h.writable) return false;
  // Refused writes match on root index, canonical stored path and lower-cased name, so letter case
  // in the key or the value name does not matter.
  if (refused_writes_.count({RootIndex(h.root), Canonical(Stored(h.root, h.path)), LowerCase(name)}) != 0)
    return false;
  // The countdown drops by one for each write that gets this far, and the write that brings it to
  // zero is refused, which also turns the fault off. With FailWriteNumber(2), the first write
  // passes, the second fails and the third passes.
  if (fail_write_countdown_ > 0 && --fail_write_countdown_ == 0) return false;
  return true;
}

RegType SimRegistry::ValueType(RegKey key, const std::string& name) {
  const Value* v = FindValue(NodeOf(key, false), name);
  return v ? v->type : RegType::None;
}

bool SimRegistry::ReadDword(RegKey key, const std::string& name, uint32_t& value) {
  const Value* v = FindValue(NodeOf(key, false), name);
  // A DWORD must have exactly four bytes, copied as stored in host byte order.
  if (v == nullptr || v->type != RegType::Dword || v->data.size() != 4) return false;
  std::memcpy(&value, v->data.data(), 4);
  return true;
}

bool SimRegistry::ReadString(RegKey key, const std::string& name, std::string& value) {
  const Value* v = FindValue(NodeOf(key, false), name);
  // EXPAND_SZ text is returned as stored, without expansion.
  if (v == nullptr || (v->type != RegType::String && v->type != RegType::ExpandString)) return false;
  value = v->data;
  return true;
}

bool SimRegistry::WriteDword(RegKey key, const std::string& name, uint32_t value) {
  Node* node = NodeOf(key, true);
  // NodeOf has already found the handle, so at() cannot throw here.
  if (node == nullptr || !WriteAllowed(handles_.at(key), name)) return false;
  std::string data(4, '\0');
  std::memcpy(data.data(), &value, 4);
  Put(node, name, RegType::Dword, std::move(data));
  // Only successful value writes are counted; deletions are not.
  ++writes_;
  return true;
}

bool SimRegistry::WriteString(RegKey key, const std::string& name, const std::string& value) {
  Node* node = NodeOf(key, true);
  if (node == nullptr || !WriteAllowed(handles_.at(key), name)) return false;
  Put(node, name, RegType::String, value);
  ++writes_;
  return true;
}

bool SimRegistry::WriteBinary(RegKey key, const std::string& name, const std::string& bytes) {
  Node* node = NodeOf(key, true);
  if (node == nullptr || !WriteAllowed(handles_.at(key), name)) return false;
  Put(node, name, RegType::Other, bytes);
  FindValue(node, name)->number = kRegBinary;
  ++writes_;
  return true;
}

bool SimRegistry::DeleteValue(RegKey key, const std::string& name) {
  // Deletion honours refused writes but skips the countdown and the write count; deleting an
  // absent name still succeeds.
  Node* node = NodeOf(key, true);
  if (node == nullptr) return false;
  const Handle& h = handles_.at(key);
  if (refused_writes_.count({RootIndex(h.root), Canonical(Stored(h.root, h.path)), LowerCase(name)}) != 0)
    return false;
  for (auto it = node->values.begin(); it != node->values.end(); ++it)
    if (EqualNoCase(it->name, name)) {
      node->values.erase(it);
      break;
    }
  return true;
}

bool SimRegistry::EnumValueNames(RegKey key, std::vector<std::string>& names) {
  names.clear();
  Node* node = NodeOf(key, false);
  if (node == nullptr) return false;
  for (const Value& v : node->values) names.push_back(v.name);
  return true;
}

void SimRegistry::CreateKey(RegRoot root, const std::string& path) { Create(root, path); }

void SimRegistry::SetDword(RegRoot root, const std::string& path, const std::string& name, uint32_t value) {
  std::string data(4, '\0');
  std::memcpy(data.data(), &value, 4);
  Put(Create(root, path), name, RegType::Dword, std::move(data));
}

void SimRegistry::SetString(RegRoot root, const std::string& path, const std::string& name,
                            const std::string& value, RegType type) {
  Put(Create(root, path), name, type, value);
}

void SimRegistry::SetOther(RegRoot root, const std::string& path, const std::string& name,
                           const std::string& bytes) {
  Put(Create(root, path), name, RegType::Other, bytes);
}

// Erasing the child from its parent's map frees the whole subtree through unique_ptr, so handles
// open on it then resolve to nothing; a missing parent or an empty path does nothing.
void SimRegistry::DeleteKey(RegRoot root, const std::string& path) {
  std::vector<std::string> parts = Split(Stored(root, path));
  if (parts.empty()) return;
  const std::string last = LowerCase(parts.back());
  parts.pop_back();
  Node* node = roots_[RootIndex(root)].get();
  for (const std::string& part : parts) {
    auto it = node->children.find(LowerCase(part));
    if (it == node->children.end()) return;
    node = it->second.get();
  }
  node->children.erase(last);
}

bool SimRegistry::KeyExists(RegRoot root, const std::string& path) const {
  return Find(root, path) != nullptr;
}

RegType SimRegistry::TypeOf(RegRoot root, const std::string& path, const std::string& name) const {
  const Value* v = FindValue(Find(root, path), name);
  return v ? v->type : RegType::None;
}

std::optional<uint32_t> SimRegistry::GetDword(RegRoot root, const std::string& path,
                                              const std::string& name) const {
  const Value* v = FindValue(Find(root, path), name);
  if (v == nullptr || v->type != RegType::Dword) return std::nullopt;
  uint32_t value = 0;
  // Every Dword value has four bytes, since each path that stores that type either writes four or
  // checks for four.
  std::memcpy(&value, v->data.data(), 4);
  return value;
}

std::optional<std::string> SimRegistry::GetString(RegRoot root, const std::string& path,
                                                  const std::string& name) const {
  const Value* v = FindValue(Find(root, path), name);
  if (v == nullptr || (v->type != RegType::String && v->type != RegType::ExpandString)) return std::nullopt;
  return v->data;
}

std::vector<std::string> SimRegistry::ValueNames(RegRoot root, const std::string& path) const {
  std::vector<std::string> names;
  if (Node* node = Find(root, path))
    for (const Value& v : node->values) names.push_back(v.name);
  return names;
}

void SimRegistry::SetKeyAccess(RegRoot root, const std::string& path, KeyAccess access) {
  // Keyed by root index and canonical stored path, so a later rule for the same key replaces the
  // earlier one regardless of letter case.
  access_[{RootIndex(root), Canonical(Stored(root, path))}] = access;
}

void SimRegistry::RefuseValueWrite(RegRoot root, const std::string& path, const std::string& name) {
  refused_writes_.insert({RootIndex(root), Canonical(Stored(root, path)), LowerCase(name)});
}

// A negative count turns the countdown off, as zero does.
void SimRegistry::FailWriteNumber(int k) { fail_write_countdown_ = k > 0 ? k : 0; }

}  // namespace nimbrel::platform
