#include "platform/path_parts.h"

#include "platform/platform.h"

namespace nimbrel::platform {
namespace {

size_t AfterLastSeparator(std::string_view path) {
  const size_t last = path.find_last_of("\\:");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string FolderPart(std::string_view path) {
  return std::string(path.substr(0, AfterLastSeparator(path)));
}

std::string FileNamePart(std::string_view path) { return std::string(path.substr(AfterLastSeparator(path))); }

std::string ProgramFolder() {
  const std::string exe = Current().files.ExecutablePath();
  // A forward slash too: the module path is the system's, not typed by a user.
  return exe.substr(0, exe.find_last_of("\\/") + 1);
}

}  // namespace nimbrel::platform
