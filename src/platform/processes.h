#pragma once
// Process snapshot and per-process queries (toolhelp, PSAPI, version info).
#include <cstdint>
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
};

class Processes {
 public:
  virtual ~Processes() = default;
  virtual bool Snapshot(std::vector<ProcessEntry>& out) = 0;
  // Path of the process's first module whose name ends in ".exe" (PSAPI); false when the
  // process cannot be opened or has none.
  virtual bool ModulePath(uint32_t process_id, std::string& path) = 0;
  virtual bool WorkingSetSize(uint32_t process_id, uint64_t& bytes) = 0;
  // A version-information string such as "ProductName" of a program file.
  virtual bool VersionString(const std::string& file, const std::string& key, std::string& value) = 0;
  // Terminates and waits up to `wait_ms` for the process to end.
  virtual bool Terminate(uint32_t process_id, uint32_t wait_ms) = 0;
  virtual OsVersion Version() = 0;
};

}  // namespace nimbrel::platform
