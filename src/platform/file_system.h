#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace nimbrel::platform {

// Windows file attribute bits, as FindFirstFile reports them.
enum : uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrNormal = 0x80,
  kAttrTemporary = 0x100,
  kAttrCompressed = 0x800,
  kAttrNotContentIndexed = 0x2000,
};

struct FindData {
  std::string name;  // bare name, no folder
  uint32_t attributes = 0;
  uint64_t size = 0;
};

// On 64-bit Windows a 32-bit program that opens a file of the system folder
// (<windows>\System32\...) is given its 32-bit twin in SysWOW64, or nothing where there is
// none. The "Sysnative" alias reaches the real file: `path` through it when it lies in the
// system folder of `windows_folder` (no trailing backslash), letter case ignored; else as it is.
// Only for the program's own reading (version texts, icons, the properties sheet): the shell,
// 64-bit, knows no such alias.
inline std::string SysnativePath(const std::string& path, const std::string& windows_folder) {
  const std::string system = windows_folder + "\\System32";
  if (windows_folder.empty() || !EqualNoCase(std::string_view(path).substr(0, system.size()), system))
    return path;
  if (path.size() > system.size() && path[system.size()] != '\\') return path;  // System32x
  return windows_folder + "\\Sysnative" + path.substr(system.size());
}

// Paths are Windows paths ("C:\\dir\\file.ext"); names compare without letter case.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  // Creates the folder and any missing parents; true when it exists afterwards.
  virtual bool CreateDirectories(const std::string& path) = 0;
  // Entries matching a pattern such as "C:\\dir\\*.lng", in the order the system returns them;
  // never "." or "..". Empty when the folder is missing.
  virtual std::vector<FindData> FindFiles(const std::string& pattern) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool ReadFile(const std::string& path, std::string& contents) = 0;
  // Creates or truncates; false unless every byte was written.
  virtual bool WriteFile(const std::string& path, std::string_view contents) = 0;
  // Replaces an existing target.
  virtual bool RenameFile(const std::string& from, const std::string& to) = 0;
  // Moves a file, also to another drive; refused when the target exists. True only when the
  // file is gone from `from`.
  virtual bool MoveFileTo(const std::string& from, const std::string& to) = 0;
  // True when a new file can be created in the folder now.
  virtual bool FolderWritable(const std::string& folder) = 0;
  // Full path of the running program's executable.
  virtual std::string ExecutablePath() = 0;
};

}  // namespace nimbrel::platform
