#include "startup/startup_sources.h"

#include <array>
#include <vector>

#include "framework/display_scale.h"
#include "language/messages.h"
#include "platform/platform.h"
#include "startup/command_line.h"
#include "startup/startup_backup.h"

namespace nimbrel::startup {
namespace {

using platform::RegRoot;

constexpr int kIconSize = 16;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* kRunServices = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";
constexpr const char* kRunServicesOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce";

// Sources 3 to 13. The machine's keys (6 to 9) are read in the 64-bit view, where Windows and
// 64-bit programs register; on 64-bit Windows the 32-bit view's (10 to 13) come after them.
constexpr std::array<RegistrySource, 11> kRegistrySources{{
    {RegRoot::CurrentUser, kRun, kRun},
    {RegRoot::CurrentUser, kRunOnce, kRunOnce},
    {RegRoot::CurrentUser, kRunServices, kRunServices},
    {RegRoot::LocalMachine64, kRun, kRun},
    {RegRoot::LocalMachine64, kRunOnce, kRunOnce},
    {RegRoot::LocalMachine64, kRunServices, kRunServices},
    {RegRoot::LocalMachine64, kRunServicesOnce, kRunServicesOnce},
    {RegRoot::LocalMachine, kRun, kRun},
    {RegRoot::LocalMachine, kRunOnce, kRunOnce},
    {RegRoot::LocalMachine, kRunServices, kRunServices},
    {RegRoot::LocalMachine, kRunServicesOnce, kRunServicesOnce},
}};

// The shell's small icon of a file as a picture; the handle is released here.
std::optional<platform::IconPicture> SmallIconOf(const std::string& file) {
  platform::Shell& shell = platform::Current().shell;
  const platform::IconHandle icon = shell.SmallFileIcon(file);
  if (icon == 0) return std::nullopt;
  platform::IconPicture picture;
  // At the size the list shows it on this display, from the icon's own matching image.
  const bool drawn = shell.DrawIconPicture(icon, fw::CurrentScale().Size(kIconSize), picture);
  shell.DestroyIcon(icon);
  if (!drawn) return std::nullopt;
  return picture;
}

std::string FolderOf(platform::SpecialFolder folder) {
  std::string path;
  return platform::Current().shell.FolderPath(folder, path) ? path : std::string();
}

bool IsText(uint32_t type) { return type == platform::kRegSz || type == platform::kRegExpandSz; }

// Windows' switch of an entry: true when it runs; none for a source without one.
std::optional<bool> EntryEnabled(const std::string& name, StartupSource source);

}  // namespace

std::optional<RegistrySource> RegistrySourceOf(StartupSource source) {
  if (source < 3 || source > kLastSource) return std::nullopt;
  // The 32-bit view is a place of its own only on 64-bit Windows.
  if (source >= kFirst32BitSource && !platform::Current().processes.Version().wow64) return std::nullopt;
  return kRegistrySources[static_cast<size_t>(source - 3)];
}

std::string SourceMessageKey(StartupSource source) {
  if (source < kFirstSource || source > kLastSource) return {};
  if (source >= kFirst32BitSource) return std::string(language::kMsgSource32Bit[source - kFirst32BitSource]);
  return std::string(language::kMsgSource[source - kFirstSource]);
}

StartupFolders FindStartupFolders() {
  return {FolderOf(platform::SpecialFolder::Startup), FolderOf(platform::SpecialFolder::CommonStartup)};
}

std::string ResolveFileName(const std::string& name) {
  platform::FileSystem& files = platform::Current().files;
  if (files.FileExists(name)) return name;
  for (platform::SpecialFolder folder : {platform::SpecialFolder::Windows, platform::SpecialFolder::System}) {
    const std::string base = FolderOf(folder);
    if (base.empty() || name.empty()) continue;
    std::string candidate = base;
    candidate.append("\\").append(name);
    if (files.FileExists(candidate)) return candidate;
  }
  return name;
}

void ReadFolderEntries(const std::string& folder, StartupSource source, const EntrySink& sink) {
  // Without a folder the pattern would search the current drive's root.
  if (folder.empty()) return;
  platform::Platform& p = platform::Current();
  std::vector<std::string> names;
  for (const platform::FindData& found : p.files.FindFiles(folder + "\\*.lnk"))
    if ((found.attributes & platform::kAttrDirectory) == 0) names.push_back(found.name);
  for (const std::string& name : names) {
    std::string path = folder;
    path.append("\\").append(name);
    StartupEntry entry;
    entry.Name = name;
    entry.Source = source;
    entry.Icon = SmallIconOf(path);
    std::string target, arguments;
    if (p.shell.ResolveShortcut(path, target, arguments)) {
      entry.FileName = entry.FilePath = ResolveFileName(target);
      entry.Parameters = arguments;
    }
    entry.Enabled = EntryEnabled(name, source);
    sink(std::move(entry));
  }
}

std::vector<std::string> ReadRegistryEntries(StartupSource source, const EntrySink& sink) {
  std::vector<std::string> not_text;
  const std::optional<RegistrySource> where = RegistrySourceOf(source);
  if (!where) return not_text;
  platform::Platform& p = platform::Current();
  platform::RegKey raw = 0;
  if (!p.registry.OpenKeyReadOnly(where->root, where->read_path, raw)) return not_text;
  platform::ScopedRegKey key(p.registry, raw);
  std::vector<platform::RegValue> values;
  if (!p.registry.EnumValues(key.get(), values)) return not_text;
  for (const platform::RegValue& value : values) {
    if (!IsText(value.type)) {
      not_text.push_back(value.name);
      continue;
    }
    // Listed as stored, up to its terminator; the program file is found by the expanded text.
    const std::string text = value.data.substr(0, value.data.find('\0'));
    CommandLineParts parts = SplitCommandLine(text);
    const bool expandable = value.type == platform::kRegExpandSz;
    StartupEntry entry;
    entry.Name = value.name;
    entry.Source = source;
    entry.Icon = SmallIconOf(expandable ? p.shell.ExpandEnvironment(parts.file) : parts.file);
    entry.FileName = ResolveFileName(parts.file);  // %variables% find no file: shown as stored
    entry.FilePath = expandable ? ResolveFileName(p.shell.ExpandEnvironment(parts.file)) : entry.FileName;
    entry.Parameters = std::move(parts.parameters);
    entry.Enabled = EntryEnabled(value.name, source);
    sink(std::move(entry));
  }
  return not_text;
}

std::string InvalidDataTypeText(const std::string& value_name) {
  return "Invalid data type for '" + value_name + "'";
}

std::optional<ApprovalPlace> ApprovalPlaceOf(StartupSource source) {
  constexpr const char* kApproved =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\";
  switch (source) {
    case 1:
      return ApprovalPlace{RegRoot::CurrentUser, std::string(kApproved) + "StartupFolder"};
    case 2:
      return ApprovalPlace{RegRoot::LocalMachine64, std::string(kApproved) + "StartupFolder"};
    case 3:
      return ApprovalPlace{RegRoot::CurrentUser, std::string(kApproved) + "Run"};
    case 6:
      return ApprovalPlace{RegRoot::LocalMachine64, std::string(kApproved) + "Run"};
    case kFirst32BitSource:
      return ApprovalPlace{RegRoot::LocalMachine64, std::string(kApproved) + "Run32"};
    default:
      return std::nullopt;
  }
}

bool ApprovedToRun(const std::string& data) { return data.empty() || (data[0] & 1) == 0; }

std::string ApprovalOnBytes() {
  std::string bytes(12, '\0');
  bytes[0] = '\x02';
  return bytes;
}

std::string ApprovalOffBytes(uint64_t filetime) {
  std::string bytes(12, '\0');
  bytes[0] = '\x03';
  for (int i = 0; i < 8; ++i) bytes[4 + i] = static_cast<char>((filetime >> (8 * i)) & 0xFF);
  return bytes;
}

namespace {

// The entry's switch value as stored; nullopt when it has none (or its key cannot be read).
std::optional<platform::RegValue> ApprovalValue(const std::string& name, StartupSource source) {
  const std::optional<ApprovalPlace> place = ApprovalPlaceOf(source);
  if (!place) return std::nullopt;
  platform::Registry& reg = platform::Current().registry;
  platform::RegKey raw = 0;
  if (!reg.OpenKeyReadOnly(place->root, place->path, raw)) return std::nullopt;
  platform::ScopedRegKey key(reg, raw);
  platform::RegValue value;
  if (!reg.ReadValue(key.get(), name, value)) return std::nullopt;
  return value;
}

std::optional<bool> EntryEnabled(const std::string& name, StartupSource source) {
  if (!ApprovalPlaceOf(source)) return std::nullopt;
  const std::optional<platform::RegValue> value = ApprovalValue(name, source);
  return !value || ApprovedToRun(value->data);
}

DeleteOutcome DeleteEntryItself(const std::string& name, StartupSource source, const StartupFolders& folders);

}  // namespace

SwitchOutcome SetStartupEntryEnabled(const std::string& name, StartupSource source, bool enabled) {
  const std::optional<ApprovalPlace> place = ApprovalPlaceOf(source);
  if (!place) return SwitchOutcome::NoSwitch;
  platform::Platform& p = platform::Current();
  platform::RegKey raw = 0;
  if (!p.registry.OpenKey(place->root, place->path, true, raw)) return SwitchOutcome::Refused;
  platform::ScopedRegKey key(p.registry, raw);
  const std::string bytes = enabled ? ApprovalOnBytes() : ApprovalOffBytes(p.clock.FileTimeNow());
  return p.registry.WriteBinary(key.get(), name, bytes) ? SwitchOutcome::Switched : SwitchOutcome::Refused;
}

DeleteOutcome DeleteStartupEntry(const std::string& name, StartupSource source,
                                 const StartupFolders& folders) {
  const std::optional<platform::RegValue> approval = ApprovalValue(name, source);
  const std::optional<ApprovalPlace> place = ApprovalPlaceOf(source);
  // Windows' switch of the entry goes with it: its copy is kept first, as the entry's is.
  if (approval && !BackupRegistryValue(place->root, place->path, *approval))
    return DeleteOutcome::BackupFailed;
  const DeleteOutcome outcome = DeleteEntryItself(name, source, folders);
  if (outcome == DeleteOutcome::Deleted && approval) {
    platform::Registry& reg = platform::Current().registry;
    platform::RegKey raw = 0;
    if (reg.OpenKeyForValues(place->root, place->path, raw)) {
      platform::ScopedRegKey key(reg, raw);
      reg.DeleteValue(key.get(), name);  // left behind, it only says what an absent entry would do
    }
  }
  return outcome;
}

namespace {

DeleteOutcome DeleteEntryItself(const std::string& name, StartupSource source,
                                const StartupFolders& folders) {
  platform::Platform& p = platform::Current();
  if (source == 1 || source == 2) {
    const std::string& folder = source == 1 ? folders.CurrentUser : folders.AllUsers;
    if (folder.empty() || name.empty()) return DeleteOutcome::NotFound;
    const std::string path = folder + "\\" + name;
    if (!p.files.FileExists(path)) return DeleteOutcome::NotFound;
    // Moving is the removal: the shortcut leaves the folder only by arriving in the backup.
    if (MoveIntoBackup(path)) return DeleteOutcome::Deleted;
    // A folder this user may not change (all users' without administrator rights) refuses
    // the move whatever the backup; else the backup was what failed.
    return p.files.FolderWritable(folder) ? DeleteOutcome::BackupFailed : DeleteOutcome::Refused;
  }
  const std::optional<RegistrySource> where = RegistrySourceOf(source);
  if (!where) return DeleteOutcome::NotFound;
  platform::RegKey raw = 0;
  if (!p.registry.OpenKeyForValues(where->root, where->delete_path, raw)) {
    // Without the right to delete there is nothing to keep a copy of yet.
    platform::RegKey probe = 0;
    if (!p.registry.OpenKeyReadOnly(where->root, where->read_path, probe)) return DeleteOutcome::NotFound;
    p.registry.CloseKey(probe);
    return DeleteOutcome::Refused;
  }
  platform::ScopedRegKey key(p.registry, raw);
  platform::RegValue value;
  if (!p.registry.ReadValue(key.get(), name, value)) {
    return p.registry.ValueExists(key.get(), name) ? DeleteOutcome::BackupFailed : DeleteOutcome::NotFound;
  }
  if (!BackupRegistryValue(where->root, where->delete_path, value)) return DeleteOutcome::BackupFailed;
  return p.registry.DeleteValue(key.get(), name) ? DeleteOutcome::Deleted : DeleteOutcome::Refused;
}

}  // namespace

}  // namespace nimbrel::startup
