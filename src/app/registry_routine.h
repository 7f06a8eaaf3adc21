#pragma once
// One guarded registry routine, as the settings store and the tuning run it: keys are
// opened one after another (created when missing) and the first failing step, a refused
// write or a value of the wrong type, fails the routine. From then on every step does
// nothing, so what was written before the failure stays and nothing after it happens.
// A key that cannot be opened is no failure by itself: its values read as absent and
// the first write into it fails.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace nimbrel::app {

class RegistryRoutine {
 public:
  RegistryRoutine(platform::Registry& registry, platform::RegRoot root);
  ~RegistryRoutine();
  RegistryRoutine(const RegistryRoutine&) = delete;
  RegistryRoutine& operator=(const RegistryRoutine&) = delete;

  bool Failed() const { return failed_; }

  void SetRoot(platform::RegRoot root) { root_ = root; }
  // Closes the open key, then opens `path` from the root with full access.
  void OpenKey(const std::string& path);
  // The same for reading only: a missing key is not created, and any write fails.
  void OpenKeyReadOnly(const std::string& path);
  void CloseKey();

  // Absent values (and every value of a key that is not open) read as nullopt; a value of
  // another type fails the routine.
  bool ValueExists(const std::string& name);
  std::optional<int32_t> ReadInteger(const std::string& name);     // REG_DWORD
  std::optional<std::string> ReadString(const std::string& name);  // REG_SZ, REG_EXPAND_SZ unexpanded
  void WriteInteger(const std::string& name, int32_t value);
  void WriteString(const std::string& name, const std::string& value);
  // Removing a value that does not exist, or one the registry keeps, fails nothing.
  void DeleteValue(const std::string& name);

 private:
  bool Fail();
  platform::Registry& registry_;
  platform::RegRoot root_;
  platform::RegKey key_ = 0;
  bool failed_ = false;
};

}  // namespace nimbrel::app
