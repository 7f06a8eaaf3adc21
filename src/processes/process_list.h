#pragma once
// The process manager's model: a snapshot of the running programs, one record per program
// name (TProcList), and the queries the window runs on one process or program file.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/component.h"
#include "platform/processes.h"
#include "platform/shell.h"

namespace nimbrel::processes {

// One snapshot entry. Its kind of executable and its icon are asked of the shell when first
// read (nothing on screen shows them, and under Wine an icon costs milliseconds a process);
// the record owns the icon.
class TProcessInfo {
 public:
  explicit TProcessInfo(platform::Shell& shell) : shell_(shell) {}
  ~TProcessInfo();
  TProcessInfo(const TProcessInfo&) = delete;
  TProcessInfo& operator=(const TProcessInfo&) = delete;

  uint32_t Usage = 0;
  uint32_t ProcessID = 0;
  uint32_t DefaultHeapID = 0;
  uint32_t ModuleID = 0;
  uint32_t Threads = 0;
  uint32_t ParentProcessID = 0;
  int32_t BasePriority = 0;
  uint32_t Flags = 0;
  std::string ExeFile;       // as the snapshot gives it: a path on 9x, a bare name on NT 6
  std::string PriorityText;  // "[Normal  ]"...

  const std::string& ExeType();  // "32-Bit", "MS-Dos"...
  platform::IconHandle Icon();   // 0 when the file has none

 private:
  platform::Shell& shell_;
  std::optional<std::string> exe_type_;
  std::optional<platform::IconHandle> icon_;
};

// The version texts of one program file; each empty when the file has none.
struct TExeInfo {
  std::string ProductName;
  std::string CompanyName;
  std::string ProductVersion;
  std::string FileDescription;
  std::string LegalCopyright;
};

// Names kept sorted without regard to letter case in the user's locale order, each with the
// record it owns. A name already present, in any letter case, adds nothing.
class TProcessNameList {
 public:
  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Strings(int index) const { return entries_.at(static_cast<size_t>(index)).name; }
  TProcessInfo* Objects(int index) const { return entries_.at(static_cast<size_t>(index)).record.get(); }
  int IndexOf(std::string_view name) const;  // -1 when absent
  // False, and the record released, when the name is present already.
  bool Add(std::string name, std::unique_ptr<TProcessInfo> record);
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<TProcessInfo> record;
  };
  // First place whose name does not sort before `name`, and whether it is the same name.
  std::pair<size_t, bool> Find(std::string_view name) const;
  std::vector<Entry> entries_;
};

class TProcList : public fw::Component {
 public:
  TProcList(fw::Component* owner, std::string name);

  TProcessNameList ProcessList;
  TProcessNameList ModuleList;  // kept with the component, never filled

  // Replaces ProcessList by a new snapshot; empty when there is none.
  void ScanProcesses();
  // ProcessID of entry `index` (0-based, within the list).
  uint32_t ProcessIdAt(int index) const { return ProcessList.Objects(index)->ProcessID; }
};

// The base priority as "[Idle    ]", "[Normal  ]", "[High    ]", "[RealTime]" or "[Unknown]".
std::string PriorityText(int32_t base_priority);
// The kind of executable from SHGetFileInfo(SHGFI_EXETYPE)'s result; empty for 0.
std::string ExeTypeText(uint32_t shell_result);

// How long KillProcess waits for the terminated process to end; the window is blocked meanwhile.
inline constexpr uint32_t kKillWaitMs = 3000;

// The path of a process's program file, or empty. Pending window messages are handled while
// it works, so callers must expect handlers to run in between.
std::string FilePathOfProcess(uint32_t process_id);
// The process's current working set; false when it cannot be read.
bool ProcessWorkingSet(uint32_t process_id, uint64_t& bytes);
// Asks Windows to end the process and waits for the end at most kKillWaitMs.
platform::TerminateResult KillProcess(uint32_t process_id);
// The five version texts of a program file; ProductName falls back to the file name.
TExeInfo ReadExeInfo(const std::string& path);

}  // namespace nimbrel::processes
