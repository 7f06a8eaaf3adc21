#pragma once
// The three actions both manager windows offer on the file behind a row: its folder, its
// properties, a web search for its name. They hand the work to the shell and report nothing.
#include <string>
#include <string_view>

#include "platform/path_parts.h"

namespace nimbrel::fw {
class Control;
}

namespace nimbrel::processes {

// The path helpers, under the names both managers have used (platform/path_parts.h).
using platform::FileNamePart;
using platform::FolderPart;

// The search engine's query address for a file name (UTF-8, as every text of the program):
// the name becomes the value of "q", percent-encoded with the unreserved characters of
// RFC 3986 kept, so no character of the name can change what the shell opens.
std::string SearchAddress(std::string_view file_name);

// Opens the folder part of `path` in the shell's file browser; `owner`'s window owns it.
void OpenFileLocation(const fw::Control& owner, const std::string& path);
// The shell's properties dialog of the file; it stands beside the program.
void ShowFileProperties(const std::string& path);
// The default browser on a web search for the file-name part of `path`.
void SearchFileOnWeb(const fw::Control& owner, const std::string& path);

}  // namespace nimbrel::processes
