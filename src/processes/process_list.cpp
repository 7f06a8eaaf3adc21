/*
 * Builds a list of running processes from a platform snapshot and keeps it sorted by file-name
 * part under the locale's case-insensitive comparison. TProcessInfo looks up its executable type
 * and icon through the shell only when asked, caches them, and destroys the icon with the record.
 * The free functions reach the platform's process service for a path, working set, termination or
 * version strings. Slow lookups pump the application's messages so the window stays responsive.
 */
#include "processes/process_list.h"

#include <optional>

#include "framework/application.h"
#include "platform/platform.h"
#include "processes/file_actions.h"

namespace nimbrel::processes {
namespace {

// Lets the window stay responsive during slow lookups.
void HandlePendingMessages() {
  if (fw::HasApp()) fw::App().ProcessMessages();
}

// Fallback that walks the whole snapshot, pumping messages at each entry. Returns empty when the
// snapshot fails or no entry has the id.
std::string ToolhelpPath(uint32_t process_id) {
  std::vector<platform::ProcessEntry> entries;
  if (!platform::Current().processes.Snapshot(entries)) return {};
  for (const platform::ProcessEntry& entry : entries) {
    HandlePendingMessages();
    if (entry.process_id == process_id) return entry.exe_file;
  }
  return {};
}

}  // namespace

TProcessInfo::~TProcessInfo() {
  // Destroyed only if an icon was fetched and is non-zero; the record owns the handle.
  if (icon_ && *icon_ != 0) shell_.DestroyIcon(*icon_);
}

const std::string& TProcessInfo::ExeType() {
  // Cached in the optional, so the shell is asked once even when the text comes back empty.
  if (!exe_type_) exe_type_ = ExeTypeText(shell_.ExeType(ExeFile));
  return *exe_type_;
}

// ExtractIconA, or ExtractAssociatedIconA on a copy of the name when that gives none.
platform::IconHandle TProcessInfo::Icon() {
  // A null handle is cached too, so a failed extraction is not retried.
  if (!icon_) icon_ = shell_.ExtractFileIcon(ExeFile, 0);
  return *icon_;
}

// A binary search for the first entry not less than name. For entries "a" and "c", searching "B"
// gives place 1 with same false. This depends on entries_ being sorted by the same comparison,
// which Add keeps.
std::pair<size_t, bool> TProcessNameList::Find(std::string_view name) const {
  platform::Locale& locale = platform::Current().locale;
  const std::string key(name);
  size_t low = 0, high = entries_.size();
  while (low < high) {
    const size_t mid = low + (high - low) / 2;
    if (locale.CompareText(entries_[mid].name, key, true) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  const bool same = low < entries_.size() && locale.CompareText(entries_[low].name, key, true) == 0;
  return {low, same};
}

int TProcessNameList::IndexOf(std::string_view name) const {
  const auto [place, same] = Find(name);
  return same ? static_cast<int>(place) : -1;
}

bool TProcessNameList::Add(std::string name, std::unique_ptr<TProcessInfo> record) {
  const auto [place, same] = Find(name);
  // A case-insensitive duplicate is refused and the record passed in is destroyed. In
  // ScanProcesses only the first process with a given file name is kept.
  if (same) return false;
  entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(place),
                  Entry{std::move(name), std::move(record)});
  return true;
}

TProcList::TProcList(fw::Component* owner, std::string name) : fw::Component(owner, std::move(name)) {}

void TProcList::ScanProcesses() {
  // Cleared first, so the list stays empty when the snapshot fails.
  ProcessList.Clear();
  platform::Platform& p = platform::Current();
  std::vector<platform::ProcessEntry> entries;
  if (!p.processes.Snapshot(entries)) return;
  for (const platform::ProcessEntry& entry : entries) {
    auto info = std::make_unique<TProcessInfo>(p.shell);
    info->Usage = entry.usage;
    info->ProcessID = entry.process_id;
    info->DefaultHeapID = entry.default_heap_id;
    info->ModuleID = entry.module_id;
    info->Threads = entry.threads;
    info->ParentProcessID = entry.parent_process_id;
    info->BasePriority = entry.base_priority;
    info->Flags = entry.flags;
    info->ExeFile = entry.exe_file;
    info->PriorityText = PriorityText(entry.base_priority);
    ProcessList.Add(FileNamePart(entry.exe_file), std::move(info));
  }
}

std::string PriorityText(int32_t base_priority) {
  switch (base_priority) {
    case 4:
      return "[Idle    ]";
    case 8:
      return "[Normal  ]";
    case 13:
      return "[High    ]";
    case 24:
      return "[RealTime]";
    default:
      // Any base priority other than 4, 8, 13 or 24 maps here.
      return "[Unknown]";
  }
}

std::string ExeTypeText(uint32_t shell_result) {
  if (shell_result == 0) return {};
  // Splits the shell's result into low and high words. An unlisted high word is printed in
  // decimal; a high word of 0x0500 gives "hi:1280".
  const uint32_t lo = shell_result & 0xFFFF, hi = shell_result >> 16;
  if (lo == 0x5A4D) return "MS-Dos";
  if (lo == 0x454C) return "Vxd";
  if (lo == 0x454E || lo == 0x4550 || lo == 0) {
    if (hi == 0x0300 || hi == 0x030A) return "16-Bit";
    if (hi == 0x0400) return "32-Bit";
    return "hi:" + std::to_string(hi);
  }
  return "lo:" + std::to_string(lo);
}

std::string FilePathOfProcess(uint32_t process_id) {
  platform::Processes& processes = platform::Current().processes;
  const platform::OsVersion version = processes.Version();
  std::string path;
  // For platform 2 with major version 5 or lower, the module path is used with messages pumped
  // before and after; on failure the result is empty.
  if (version.platform_id == 2 && version.major <= 5) {
    HandlePendingMessages();
    if (!processes.ModulePath(process_id, path)) path.clear();
    HandlePendingMessages();
    return path;
  }
  // Toolhelp gives NT 6 and later only the bare file name: ask for the full path first.
  if (version.platform_id == 2 && processes.FullImageName(process_id, path) && !path.empty()) return path;
  return ToolhelpPath(process_id);
}

bool ProcessWorkingSet(uint32_t process_id, uint64_t& bytes) {
  return platform::Current().processes.WorkingSetSize(process_id, bytes);
}

platform::TerminateResult KillProcess(uint32_t process_id) {
  return platform::Current().processes.Terminate(process_id, kKillWaitMs);
}

TExeInfo ReadExeInfo(const std::string& path) {
  TExeInfo info;
  static const std::vector<std::string> kKeys = {"ProductName", "CompanyName", "ProductVersion",
                                                 "FileDescription", "LegalCopyright"};
  std::vector<std::optional<std::string>> values;
  // The values are used only when the call succeeds with one slot per key; keys without a value
  // leave their field empty.
  if (platform::Current().processes.VersionStrings(path, kKeys, values) && values.size() == kKeys.size()) {
    std::string* fields[] = {&info.ProductName, &info.CompanyName, &info.ProductVersion,
                             &info.FileDescription, &info.LegalCopyright};
    for (size_t i = 0; i < kKeys.size(); ++i)
      if (values[i]) *fields[i] = *values[i];
  }
  // An empty product name falls back to the file-name part of the path.
  if (info.ProductName.empty()) info.ProductName = FileNamePart(path);
  return info;
}

}  // namespace nimbrel::processes
