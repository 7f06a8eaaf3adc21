#include "startup/startup_backup.h"

#include <vector>

#include "platform/path_parts.h"
#include "platform/platform.h"
#include "platform/utf.h"
#include "startup/reg_file.h"

namespace nimbrel::startup {
namespace {

constexpr int kMaxNumberedNames = 9999;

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

// A file in the form this program writes, to which copies are added as bytes, so nothing
// already in it is decoded and written again.
bool WrittenAsVersion5(std::string_view bytes) {
  const std::string_view header = kRegFileHeader.substr(0, kRegFileHeader.find('\r'));
  return bytes.starts_with(kRegFileMark) && bytes.size() % 2 == 0 &&
         platform::Utf16LeToUtf8(bytes.substr(kRegFileMark.size(), 2 * header.size())) == header;
}

// Startup.reg as it is to be written with `entry` (key and value lines) added, from what the
// file holds now; false when that cannot be read as a registry file.
bool WithEntry(std::string_view existing, const std::string& entry, std::string& contents) {
  if (existing.empty()) {
    contents = RegFileBytes(std::string(kRegFileHeader) + entry);
    return true;
  }
  if (WrittenAsVersion5(existing)) {
    contents = existing;
    if (!existing.ends_with(std::string_view("\n\0", 2))) contents += platform::Utf8ToUtf16Le("\r\n");
    contents += platform::Utf8ToUtf16Le(entry);
    return true;
  }
  // An earlier copy in REGEDIT4, in the ANSI code page, which cannot hold every character:
  // written again in full as version 5, every key and value as it was read.
  std::vector<RegFileKey> keys;
  if (!ParseRegFile(RegFileText(existing), keys)) return false;
  std::string text(kRegFileHeader);
  for (const RegFileKey& key : keys) {
    text += "\r\n" + RegKeyLine(key.name);
    for (const platform::RegValue& value : key.values) text += RegValueLines(value);
  }
  contents = RegFileBytes(text + entry);
  return true;
}

}  // namespace

std::string BackupFolder() {
  platform::Platform& p = platform::Current();
  std::string program_folder = platform::ProgramFolder();
  if (!program_folder.empty()) program_folder.pop_back();  // the names below add their backslash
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
  // A key of the 32-bit view by the name 64-bit Windows' registry editor gives it
  // (Software\Wow6432Node\...), so that importing the copy puts it back where it was.
  const std::string stored =
      platform::RegistryPathAsStored(root, key_path, platform::Current().processes.Version().wow64);
  const std::string entry = "\r\n" + RegKeyLine(root, stored) + RegValueLines(value);
  std::string existing;
  // A file that cannot be read is taken for a new one; the new one then only takes a place
  // that is free, so earlier copies are never replaced by a file without them.
  bool earlier = files.ReadFile(target, existing);
  std::string contents;
  if (!WithEntry(earlier ? existing : std::string(), entry, contents)) {
    // Not a registry file this program can read (edited by hand, damaged): kept whole under
    // a free name beside, and a new file begins.
    if (!MoveIntoBackup(target)) return false;
    earlier = false;
    WithEntry({}, entry, contents);
  }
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
  const std::string name = platform::FileNamePart(path);
  for (int n = 1; n <= kMaxNumberedNames; ++n) {
    const std::string target = folder + "\\" + (n == 1 ? name : Numbered(name, n));
    if (files.FileExists(target) || files.DirectoryExists(target)) continue;
    return files.MoveFileTo(path, target);
  }
  return false;
}

}  // namespace nimbrel::startup
