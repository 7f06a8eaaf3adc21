#pragma once
// Process snapshot and per-process queries (toolhelp, PSAPI, version info).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nimbrel::platform {

// One toolhelp process entry (PROCESSENTRY32), fields in the record's order.
struct ProcessEntry {
  uint32_t process_id = 0;
  std::string exe_file;  // as the snapshot gives it (bare name on NT)
  uint32_t usage = 0;
  uint32_t default_heap_id = 0;
  uint32_t module_id = 0;
  uint32_t threads = 0;
  uint32_t parent_process_id = 0;
  int32_t base_priority = 0;
  uint32_t flags = 0;
};

// GetVersionEx figures; platform 2 is the NT family. On NT up to major version 5
// a process's file is found through its modules, elsewhere through the snapshot.
struct OsVersion {
  uint32_t platform_id = 2;
  uint32_t major = 5;
  uint32_t minor = 1;
  bool wow64 = false;  // this 32-bit program runs on 64-bit Windows
};

enum class TerminateResult {
  Ended,    // the system ends it
  Gone,     // no such process (it has ended already)
  Refused,  // the system refused (an elevated program or a service, for a standard user)
};

class Processes {
 public:
  virtual ~Processes() = default;
  // A toolhelp snapshot (CreateToolhelp32Snapshot, Process32First/Next); false when toolhelp
  // is missing or the snapshot fails.
  virtual bool Snapshot(std::vector<ProcessEntry>& out) = 0;
  // Path of the process's first module whose name ends in ".exe" (PSAPI); false when the
  // process cannot be opened or has none.
  virtual bool ModulePath(uint32_t process_id, std::string& path) = 0;
  // The full path of the process's program file as NT 6 and later give it to a process
  // opened for limited queries (QueryFullProcessImageNameA); false where that is missing.
  virtual bool FullImageName(uint32_t process_id, std::string& path) = 0;
  virtual bool WorkingSetSize(uint32_t process_id, uint64_t& bytes) = 0;
  // Version texts of a program file ("ProductName", "CompanyName"...) from the string block
  // that the file's first translation names (language and code page, four upper-case hex
  // digits each, as 040904B0). `values` gets one entry per key: its text, or none when the
  // file lacks it. False (and no texts) when the file has no readable version resource.
  virtual bool VersionStrings(const std::string& file, const std::vector<std::string>& keys,
                              std::vector<std::optional<std::string>>& values) = 0;
  // One version text; false when the file has none of that name.
  bool VersionString(const std::string& file, const std::string& key, std::string& value) {
    std::vector<std::optional<std::string>> values(1);
    if (!VersionStrings(file, {key}, values) || !values[0]) return false;
    value = *values[0];
    return true;
  }
  // Terminates and waits up to `wait_ms` for the process to end.
  virtual TerminateResult Terminate(uint32_t process_id, uint32_t wait_ms) = 0;
  virtual OsVersion Version() = 0;
  virtual uint32_t CurrentProcessId() = 0;
};

}  // namespace nimbrel::platform
