/*
 * Simulates a process table and per-file version resources. Each process's access level and the OS
 * version decide which queries succeed. Processes sit in a vector in insertion order, and Find
 * returns the mutable entry that the queries and access setters share. Terminate records the id
 * and the wait, then removes the process, so later lookups report it gone. Version resources are
 * keyed by lower-cased path, so file lookups ignore letter case.
 */
#include "platform/sim/sim_processes.h"

#include <algorithm>

#include "platform/sim/sim_text.h"

namespace nimbrel::platform {

bool SimProcesses::Snapshot(std::vector<ProcessEntry>& out) {
  out.clear();
  // The output is cleared before the fault check, so a failed snapshot leaves it empty.
  if (fail_snapshot_) return false;
  for (const SimProcess& p : table_) out.push_back(p.entry);
  return true;
}

SimProcess* SimProcesses::Find(uint32_t process_id) {
  for (SimProcess& p : table_)
    if (p.entry.process_id == process_id) return &p;
  return nullptr;
}

bool SimProcesses::ModulePath(uint32_t process_id, std::string& path) {
  const SimProcess* p = Find(process_id);
  // Only Full access can read the module path; Limited and None both fail, as does a process with
  // no module path recorded.
  if (p == nullptr || p->access != SimAccess::Full || p->module_path.empty()) return false;
  path = p->module_path;
  return true;
}

bool SimProcesses::WorkingSetSize(uint32_t process_id, uint64_t& bytes) {
  const SimProcess* p = Find(process_id);
  // Before NT 6 there is no limited query: the counters need the full one.
  const bool nt6 = version_.platform_id == 2 && version_.major >= 6;
  // Limited access passes only on NT 6 or later: with a Limited process, XP (platform 2, major 5)
  // fails and Vista (2, 6) succeeds.
  if (p == nullptr || p->access == SimAccess::None || (p->access == SimAccess::Limited && !nt6)) return false;
  bytes = p->working_set;
  return true;
}

bool SimProcesses::FullImageName(uint32_t process_id, std::string& path) {
  // The version is checked before the lookup, so before NT 6 even an unknown id fails here.
  if (version_.platform_id != 2 || version_.major < 6) return false;
  const SimProcess* p = Find(process_id);
  if (p == nullptr || p->access == SimAccess::None || p->module_path.empty()) return false;
  path = p->module_path;
  return true;
}

bool SimProcesses::VersionStrings(const std::string& file, const std::vector<std::string>& keys,
                                  std::vector<std::optional<std::string>>& values) {
  // Every key starts absent, so on each return the values line up one-for-one with the keys.
  values.assign(keys.size(), std::nullopt);
  auto it = versions_.find(LowerCase(file));
  if (it == versions_.end()) return false;
  // A resource without a translation counts as found but yields no strings; a file with no
  // resource returns false instead.
  if (!it->second.translation) return true;
  for (size_t i = 0; i < keys.size(); ++i) {
    auto field = it->second.strings.find(keys[i]);
    if (field != it->second.strings.end()) values[i] = field->second;
  }
  return true;
}

TerminateResult SimProcesses::Terminate(uint32_t process_id, uint32_t wait_ms) {
  const SimProcess* p = Find(process_id);
  // Gone is checked before access, so an unknown id is neither refused nor recorded.
  if (p == nullptr) return TerminateResult::Gone;
  if (p->access != SimAccess::Full) return TerminateResult::Refused;
  terminated_.push_back(process_id);
  waits_.push_back(wait_ms);
  Remove(process_id);
  return TerminateResult::Ended;
}

void SimProcesses::Add(const SimProcess& process) { table_.push_back(process); }

void SimProcesses::Add(uint32_t id, const std::string& exe_file, const std::string& module_path,
                       uint64_t working_set) {
  SimProcess p;
  p.entry.process_id = id;
  p.entry.exe_file = exe_file;
  // Fixed snapshot figures, so tests give only the id, file, path and working set; access stays
  // Full.
  p.entry.usage = 1;
  p.entry.threads = 1;
  p.entry.base_priority = 8;
  p.module_path = module_path;
  p.working_set = working_set;
  table_.push_back(std::move(p));
}

void SimProcesses::Remove(uint32_t process_id) {
  table_.erase(std::remove_if(table_.begin(), table_.end(),
                              [&](const SimProcess& p) { return p.entry.process_id == process_id; }),
               table_.end());
}

void SimProcesses::SetCannotOpen(uint32_t process_id, bool cannot_open) {
  // Clearing the flag sets Full, even for a process that was Limited.
  if (SimProcess* p = Find(process_id)) p->access = cannot_open ? SimAccess::None : SimAccess::Full;
}

void SimProcesses::SetVersionInfo(const std::string& file,
                                  const std::map<std::string, std::string>& strings) {
  versions_[LowerCase(file)] = {true, strings};
}

void SimProcesses::SetVersionInfoWithoutTranslation(const std::string& file) {
  versions_[LowerCase(file)] = {false, {}};
}

}  // namespace nimbrel::platform
