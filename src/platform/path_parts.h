#pragma once
// The parts of a Windows path the program takes apart, and the program's own folder.
#include <string>
#include <string_view>

namespace nimbrel::platform {

// Text up to and including the last backslash or colon; empty when there is neither.
std::string FolderPart(std::string_view path);
// Text after the last backslash or colon; the whole text when there is neither.
std::string FileNamePart(std::string_view path);
// The folder of the running exe, ending in a backslash (language files, help, backups sit
// there); empty when the path has no folder.
std::string ProgramFolder();

}  // namespace nimbrel::platform
