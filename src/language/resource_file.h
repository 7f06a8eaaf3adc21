#pragma once
// Writing a resource of the program's own image out to a file.
#include <string>

namespace nimbrel::language {

// Writes the resource `name` of type `type` to `target`, replacing an existing file.
// The bytes go to a temporary file in the same folder first and are renamed into
// place, so a failed or short write leaves no file behind and the next start tries
// again. True only when the whole resource was written and renamed. Creates no folders.
bool ExtractResourceToFile(const std::string& name, const std::string& target, const std::string& type);

// The temporary name used for `target` while it is written.
std::string TemporaryNameFor(const std::string& target);

}  // namespace nimbrel::language
