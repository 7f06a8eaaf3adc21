#include "startup/startup_sources.h"

#include <array>
#include <vector>

#include "framework/display_scale.h"
#include "platform/platform.h"
#include "startup/command_line.h"
#include "startup/startup_backup.h"

namespace nimbrel::startup {
namespace {

using platform::RegRoot;

constexpr int kIconSize = 16;

constexpr std::array<RegistrySource, 7> kRegistrySources{{
    {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
     "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
    {RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices",
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"},
    {RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
     "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce"},
    {RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunServices",
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"},
    {RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce",
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce"},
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

}  // namespace

std::optional<RegistrySource> RegistrySourceOf(StartupSource source) {
  if (source < 3 || source > kLastSource) return std::nullopt;
  return kRegistrySources[static_cast<size_t>(source - 3)];
}

std::string SourceMessageKey(StartupSource source) {
  if (source < kFirstSource || source > kLastSource) return {};
  return "MSG" + std::to_string(source + 5);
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
    sink(std::move(entry));
  }
  return not_text;
}

std::string InvalidDataTypeText(const std::string& value_name) {
  return "Invalid data type for '" + value_name + "'";
}

DeleteOutcome DeleteStartupEntry(const std::string& name, StartupSource source,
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

}  // namespace nimbrel::startup
