#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace nimbrel::platform {

// What Windows grants a standard user who opens the process.
enum class SimAccess {
  Full,     // every query, the module list and the end
  Limited,  // only the limited query of NT 6 and later (full image name, memory counters): an
            // elevated program or a service; its modules cannot be read and it cannot be ended
  None,     // every open is refused (a protected process, one that has ended)
};

struct SimProcess {
  ProcessEntry entry;       // what the snapshot reports
  std::string module_path;  // full path of the main module; empty = no .exe module found
  uint64_t working_set = 0;
  SimAccess access = SimAccess::Full;
};

// A process table; version information is kept per program file.
class SimProcesses : public Processes {
 public:
  bool Snapshot(std::vector<ProcessEntry>& out) override;
  bool ModulePath(uint32_t process_id, std::string& path) override;
  bool WorkingSetSize(uint32_t process_id, uint64_t& bytes) override;
  // The module path, on NT 6 and later only (where the call exists).
  bool FullImageName(uint32_t process_id, std::string& path) override;
  bool VersionStrings(const std::string& file, const std::vector<std::string>& keys,
                      std::vector<std::optional<std::string>>& values) override;
  TerminateResult Terminate(uint32_t process_id, uint32_t wait_ms) override;
  OsVersion Version() override { return version_; }
  uint32_t CurrentProcessId() override { return self_id_; }

  // Adds a process; the snapshot lists processes in the order they were added.
  void Add(const SimProcess& process);
  void Add(uint32_t id, const std::string& exe_file, const std::string& module_path,
           uint64_t working_set = 0);
  void Remove(uint32_t process_id);
  SimProcess* Find(uint32_t process_id);
  void SetCannotOpen(uint32_t process_id, bool cannot_open = true);
  // A limited query granted, the rest refused: an elevated program or a service, for a
  // standard user.
  void SetLimitedAccess(uint32_t process_id) {
    if (SimProcess* p = Find(process_id)) p->access = SimAccess::Limited;
  }
  // A version resource whose first translation is 0409/04B0 with these strings in its block
  // ("ProductName", "CompanyName"...); path without letter case. A resource without a
  // translation table has a version resource but no strings: SetVersionInfoWithoutTranslation.
  void SetVersionInfo(const std::string& file, const std::map<std::string, std::string>& strings);
  void SetVersionInfoWithoutTranslation(const std::string& file);
  void SetCurrentProcessId(uint32_t id) { self_id_ = id; }

  void FailSnapshot(bool fail) { fail_snapshot_ = fail; }
  void SetVersion(const OsVersion& version) { version_ = version; }  // default: XP (2, 5, 1)

  const std::vector<uint32_t>& terminated() const { return terminated_; }
  const std::vector<uint32_t>& terminate_waits() const { return waits_; }

 private:
  std::vector<SimProcess> table_;
  struct VersionResource {
    bool translation = true;
    std::map<std::string, std::string> strings;
  };
  std::map<std::string, VersionResource> versions_;  // lower-case path
  uint32_t self_id_ = 0;
  bool fail_snapshot_ = false;
  OsVersion version_;
  std::vector<uint32_t> terminated_, waits_;
};

}  // namespace nimbrel::platform
