#include "startup/startup_backup.h"

#include "platform/platform.h"
#include "processes/file_actions.h"
#include "startup/reg_file.h"

namespace nimbrel::startup {
namespace {

constexpr int kMaxNumberedNames = 9999;

// The folder holding `path`, without a closing backslash (processes::FolderPart keeps it).
std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of("\\:");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// "name (n).ext" for n >= 2.
std::string Numbered(const std::string& name, int n) {
  const size_t dot = name.rfind('.');
  const std::string suffix = " (" + std::to_string(n) + ")";
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

bool Ready(platform::FileSystem& files, const std::string& folder) {
  return files.CreateDirectories(folder) && files.FolderWritable(folder);
}

}  // namespace

std::string BackupFolder() {
  platform::Platform& p = platform::Current();
  const std::string program_folder = ParentFolder(p.files.ExecutablePath());
  if (!program_folder.empty()) {
    std::string beside = program_folder + "\\" + kBackupFolderName;
    // An existing folder must itself take files; a new one needs a writable program folder.
    const bool usable = p.files.DirectoryExists(beside) ? p.files.FolderWritable(beside)
                                                        : p.files.FolderWritable(program_folder);
    if (usable && Ready(p.files, beside)) return beside;
  }
  std::string app_data;
  if (p.shell.FolderPath(platform::SpecialFolder::AppData, app_data)) {
    std::string own = app_data + "\\Nimbrel\\" + kBackupFolderName;
    if (Ready(p.files, own)) return own;
  }
  return {};
}

bool BackupRegistryValue(platform::RegRoot root, const std::string& key_path,
                         const platform::RegValue& value) {
  platform::FileSystem& files = platform::Current().files;
  const std::string folder = BackupFolder();
  if (folder.empty()) return false;
  const std::string target = folder + "\\" + kRegistryBackupName;
  std::string contents;
  // A file that cannot be read is taken for a new one; the new one then only takes a place
  // that is free, so earlier copies are never replaced by a file without them.
  const bool earlier = files.ReadFile(target, contents);
  if (contents.empty()) contents = kRegFileHeader;
  if (contents.back() != '\n') contents += "\r\n";
  contents += "\r\n" + RegKeyLine(root, key_path) + RegValueLines(value);
  const std::string temporary = target + ".new";
  if (!files.WriteFile(temporary, contents) ||
      !(earlier ? files.RenameFile(temporary, target) : files.MoveFileTo(temporary, target))) {
    files.RemoveFile(temporary);
    return false;
  }
  return true;
}

bool MoveIntoBackup(const std::string& path) {
  platform::FileSystem& files = platform::Current().files;
  const std::string folder = BackupFolder();
  if (folder.empty()) return false;
  const std::string name = processes::FileNamePart(path);
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::string target = folder + "\\" + (n == 1 ? name : Numbered(name, n));
    if (files.FileExists(target) || files.DirectoryExists(target)) continue;
    return files.MoveFileTo(path, target);
  }
  return false;
}

}  // namespace nimbrel::startup
