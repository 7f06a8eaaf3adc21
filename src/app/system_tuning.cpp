/*
 * Writes a fixed table of registry values through one RegistryRoutine, in table order. A key is
 * reopened only when an entry's root or key path differs from the entry whose key is open, so
 * neighbouring entries under one key share a single open. The routine's failed state is checked
 * after every write and ends the loop at the first refusal. TuningValues hands out the same table
 * read-only.
 */
#include "app/system_tuning.h"

#include <array>
#include <cstring>

#include "app/registry_routine.h"

namespace nimbrel::app {
namespace {

using platform::RegRoot;

constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kExplorerPolicies = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kFileSystem = "SYSTEM\\CurrentControlSet\\Control\\FileSystem";
constexpr const char* kMemoryManagement =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
constexpr const char* kAlwaysUnloadDll =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\AlwaysUnloadDll";

// Entries with the same root and key stand next to each other, because each entry is compared only
// with the one whose key is open: a split group would open its key again.
constexpr std::array<TuningValue, 10> kTuning{{
    {RegRoot::CurrentUser, kDesktop, "AutoEndTasks", 1, nullptr},
    {RegRoot::CurrentUser, kDesktop, "WaitToKillAppTimeout", 2000, nullptr},
    {RegRoot::CurrentUser, kDesktop, "HungAppTimeout", 1000, nullptr},
    {RegRoot::CurrentUser, kExplorerPolicies, "NoInstrumentation", 1, nullptr},
    {RegRoot::LocalMachine, kFileSystem, "NtfsDisableLastAccessUpdate", 1, nullptr},
    {RegRoot::LocalMachine, kFileSystem, "NtfsDisable8dot3NameCreation", 1, nullptr},
    {RegRoot::LocalMachine, kMemoryManagement, "ContigFileAllocSize", 512, nullptr},
    {RegRoot::LocalMachine, kMemoryManagement, "LargeSystemCache", 1, nullptr},
    {RegRoot::LocalMachine, kMemoryManagement, "DisablePagingExecutive", 1, nullptr},
    // Read by Explorer, which is 64-bit on 64-bit Windows: written into the 64-bit view.
    {RegRoot::LocalMachine64, kAlwaysUnloadDll, "", 0, "1"},
}};

}  // namespace

std::span<const TuningValue> TuningValues() { return kTuning; }

bool ApplySystemTuning(platform::Registry& registry) {
  RegistryRoutine r(registry, RegRoot::CurrentUser);
  // Null until the first entry, so the first pass always sets the root and opens its key.
  const TuningValue* open = nullptr;  // the value whose key is open
  for (const TuningValue& v : kTuning) {
    // Key paths are compared by content, not by pointer. The second kDesktop entry keeps the open
    // key, and the fifth entry (LocalMachine) switches root and reopens.
    if (open == nullptr || open->root != v.root || std::strcmp(open->key, v.key) != 0) {
      r.CloseKey();
      r.SetRoot(v.root);
      r.OpenKey(v.key);
      open = &v;
    }
    if (v.text != nullptr) {
      r.WriteString(v.name, v.text);
    } else {
      // Every number in the table is below 2^31, so the signed write keeps its value.
      r.WriteInteger(v.name, static_cast<int32_t>(v.number));
    }
    if (r.Failed()) break;
  }
  return !r.Failed();
}

}  // namespace nimbrel::app
