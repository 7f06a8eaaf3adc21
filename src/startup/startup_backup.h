#pragma once
// Copies of deleted startup entries, so a user can undo a deletion: registry values in
// "Backup\Startup.reg" (imported again with regedit), shortcut files moved into "Backup\".
// "Backup\" is beside the program when its folder can be written (the portable package),
// else in the user's application data ("%APPDATA%\Nimbrel\Backup").
#include <string>

#include "platform/registry.h"

namespace nimbrel::startup {

inline constexpr const char* kBackupFolderName = "Backup";
inline constexpr const char* kRegistryBackupName = "Startup.reg";

// The backup folder, created when missing; "" when neither place can hold it.
std::string BackupFolder();

// Appends the value under its key to Startup.reg (the header once), in the form regedit
// writes: version 5.00, UTF-16. An earlier REGEDIT4 file is first written again in that form
// with every entry it holds; one that cannot be read as a registry file is kept whole under
// a free name ("Startup (2).reg") and a new file begins. The file is replaced whole through
// a temporary one, so it is never left half-written. False when the copy is not safely on
// disk.
bool BackupRegistryValue(platform::RegRoot root, const std::string& key_path,
                         const platform::RegValue& value);

// Moves a file into the backup folder under its own name, or "name (2).ext" and so on
// when that is taken. False when it stayed where it was.
bool MoveIntoBackup(const std::string& path);

}  // namespace nimbrel::startup
