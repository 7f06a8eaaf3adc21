/*
 * Copies a resource of the program's image into a file by writing a temporary beside the target
 * and renaming it over, so the target appears only whole.
 */
#include "language/resource_file.h"

#include <string_view>

#include "platform/platform.h"

namespace nimbrel::language {

std::string TemporaryNameFor(const std::string& target) { return target + ".tmp"; }

bool ExtractResourceToFile(const std::string& name, const std::string& target, const std::string& type) {
  platform::Platform& p = platform::Current();
  const void* data = nullptr;
  uint32_t size = 0;
  if (!p.resources.Find(type, name, data, size)) return false;
  const std::string_view bytes(static_cast<const char*>(data), size);

  const std::string temp = TemporaryNameFor(target);
  // The rename runs only after a successful write; if either step fails, the temporary is removed
  // and false is returned.
  if (p.files.WriteFile(temp, bytes) && p.files.RenameFile(temp, target)) return true;
  p.files.RemoveFile(temp);  // may not exist; a failed delete changes nothing further
  return false;
}

}  // namespace nimbrel::language
