#pragma once
// The nine places that start programs at logon: two startup folders of shortcut files and
// seven registry keys of command lines. Reading them into entries, and deleting one.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/shell.h"

namespace nimbrel::startup {

// 1 and 2: the current user's and all users' startup folders; 3 to 9: the registry keys (the
// machine's, 6 to 9, in the 64-bit view where there is one); 10 to 13: the machine's keys in
// the 32-bit view of 64-bit Windows (none elsewhere).
using StartupSource = int;
inline constexpr StartupSource kFirstSource = 1;
inline constexpr StartupSource kFirst32BitSource = 10;
inline constexpr StartupSource kLastSource = 13;

struct RegistrySource {
  platform::RegRoot root;
  const char* read_path;    // as the key is read
  const char* delete_path;  // as the key is opened to delete from it (the same key)
};

// Sources 3 to 13; nullopt for the folders, for numbers out of range, and for the 32-bit
// view's keys on a 32-bit Windows (which has one view only).
std::optional<RegistrySource> RegistrySourceOf(StartupSource source);
// The language file's key of each source's name (language::kMsgSource, then kMsgSource32Bit
// for the 32-bit view's keys); "" out of range.
std::string SourceMessageKey(StartupSource source);

// One row of the startup list.
struct StartupEntry {
  std::string Name;      // the shortcut's file name, or the value's name
  std::string FileName;  // as listed: an expandable value's %variables% kept
  std::string Parameters;
  // The program file itself, for its icon and the file actions: FileName with the
  // variables of an expandable value expanded.
  std::string FilePath;
  // Windows' own switch of the entry: true when it runs; none where the source has no switch
  // (RunOnce and the keys of older Windows).
  std::optional<bool> Enabled;
  StartupSource Source = 0;
  // The shell's small icon of the program (registry) or the shortcut (folder); none when
  // the shell has none.
  std::optional<platform::IconPicture> Icon;
};

// Called once per entry in the order the source yields them.
using EntrySink = std::function<void(StartupEntry&& entry)>;

// The two startup folders, full paths without a trailing backslash; "" when the system has none.
struct StartupFolders {
  std::string CurrentUser;
  std::string AllUsers;
};
StartupFolders FindStartupFolders();

// The name as written when it names a file, else the Windows folder's file, else the system
// folder's, else the name unchanged.
std::string ResolveFileName(const std::string& name);

// Every shortcut file of a folder (hidden and system ones too).
void ReadFolderEntries(const std::string& folder, StartupSource source, const EntrySink& sink);

// Every value of a source's key, opened for reading only; a missing or refused key yields
// nothing. A value that is not text (a number, binary data) is no command line: it is left
// out, and its name returned with the others', so that no value can hide the entries after it.
std::vector<std::string> ReadRegistryEntries(StartupSource source, const EntrySink& sink);

// The framework's registry error for a value that is not text (its own text, not a message of
// the language file).
std::string InvalidDataTypeText(const std::string& value_name);

// Windows' own switch of a startup entry (Task Manager's Startup tab, the Settings app): a
// binary value named as the entry under Explorer\StartupApproved\Run (Run32 for the machine's
// 32-bit view, StartupFolder for shortcuts) of the entry's root, in the 64-bit view. The entry
// itself stays where it is.
struct ApprovalPlace {
  platform::RegRoot root;
  std::string path;
};
// Nullopt for a source without a switch.
std::optional<ApprovalPlace> ApprovalPlaceOf(StartupSource source);
// Whether a switch value lets its entry run: its first byte even (02, 06) yes, odd (03, 07) no;
// an empty value says nothing, and the entry runs.
bool ApprovedToRun(const std::string& data);
// The values Windows writes: on, 02 and eleven zero bytes; off, 03 00 00 00 and the time it was
// switched off as a FILETIME (12 bytes).
std::string ApprovalOnBytes();
std::string ApprovalOffBytes(uint64_t filetime);

enum class SwitchOutcome {
  Switched,
  NoSwitch,  // the source has none
  Refused,   // the system refused the write (the machine's entries without administrator rights)
};
// Switches the entry on or off as Windows does; the entry itself is not touched.
SwitchOutcome SetStartupEntryEnabled(const std::string& name, StartupSource source, bool enabled);

enum class DeleteOutcome {
  Deleted,       // removed from its source, a copy kept in the backup folder
  NotFound,      // nothing of that name in the source
  BackupFailed,  // the copy could not be kept: nothing was removed
  Refused,       // kept in the backup, but the system refused the removal
};

// Keeps a copy first (a registry value appended to "Backup\Startup.reg", a shortcut moved
// into "Backup\"), then removes the entry, and Windows' switch of it with a copy of that kept
// first as well, so that a restore brings the entry back in the state it had. Nothing is asked
// and nothing is shown.
DeleteOutcome DeleteStartupEntry(const std::string& name, StartupSource source,
                                 const StartupFolders& folders);

}  // namespace nimbrel::startup
