/*
 * Wraps registry calls around one open key handle and a sticky failure flag. Every step checks the
 * flag first, and the destructor closes whatever key is still open.
 */
#include "app/registry_routine.h"

namespace nimbrel::app {

RegistryRoutine::RegistryRoutine(platform::Registry& registry, platform::RegRoot root)
    : registry_(registry), root_(root) {}

RegistryRoutine::~RegistryRoutine() { CloseKey(); }

bool RegistryRoutine::Fail() {
  failed_ = true;
  return false;
}

// Closing first, even after a failure, keeps at most one key open. A refused open leaves key_ at 0
// without failing, so later reads find nothing and the first write fails.
void RegistryRoutine::OpenKey(const std::string& path) {
  CloseKey();
  if (failed_) return;
  platform::RegKey key = 0;
  if (registry_.OpenKey(root_, path, true, key)) key_ = key;
}

void RegistryRoutine::OpenKeyReadOnly(const std::string& path) {
  CloseKey();
  if (failed_) return;
  platform::RegKey key = 0;
  if (registry_.OpenKeyReadOnly(root_, path, key)) key_ = key;
}

void RegistryRoutine::CloseKey() {
  if (key_ != 0) registry_.CloseKey(key_);
  key_ = 0;
}

bool RegistryRoutine::ValueExists(const std::string& name) {
  return !failed_ && key_ != 0 && registry_.ValueExists(key_, name);
}

std::optional<int32_t> RegistryRoutine::ReadInteger(const std::string& name) {
  if (!ValueExists(name)) return std::nullopt;
  uint32_t value = 0;
  if (!registry_.ReadDword(key_, name, value)) {
    Fail();
    return std::nullopt;
  }
  // The DWORD's bits are kept, so 0xFFFFFFFF reads as -1, and WriteInteger stores -1 back as the
  // same bits.
  return static_cast<int32_t>(value);
}

std::optional<std::string> RegistryRoutine::ReadString(const std::string& name) {
  if (!ValueExists(name)) return std::nullopt;
  std::string value;
  if (!registry_.ReadString(key_, name, value)) {
    Fail();
    return std::nullopt;
  }
  return value;
}

void RegistryRoutine::WriteInteger(const std::string& name, int32_t value) {
  if (failed_) return;
  if (key_ == 0 || !registry_.WriteDword(key_, name, static_cast<uint32_t>(value))) Fail();
}

void RegistryRoutine::WriteString(const std::string& name, const std::string& value) {
  if (failed_) return;
  if (key_ == 0 || !registry_.WriteString(key_, name, value)) Fail();
}

void RegistryRoutine::DeleteValue(const std::string& name) {
  // The registry's answer is not checked, so a delete never fails the routine.
  if (!failed_ && key_ != 0) registry_.DeleteValue(key_, name);
}

}  // namespace nimbrel::app
