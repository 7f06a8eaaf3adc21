#pragma once
// The fixed Windows tuning values written at every start: shorter waits at shutdown and
// for hung programs, no shell instrumentation, NTFS without last-access stamps and 8.3
// names, larger allocations and cache, a resident kernel, a shell that unloads unused
// libraries. Written in table order, whatever the values held before.
#include <cstdint>
#include <span>

#include "platform/registry.h"

namespace nimbrel::app {

struct TuningValue {
  platform::RegRoot root;
  const char* key;
  const char* name;  // "" is the key's default value
  uint32_t number;   // a REG_DWORD, unless `text` is set
  const char* text;  // a REG_SZ
};

std::span<const TuningValue> TuningValues();

// One guarded routine: it stops silently at the first refused write, so a user without
// rights under HKEY_LOCAL_MACHINE gets the HKEY_CURRENT_USER values only. False then.
bool ApplySystemTuning(platform::Registry& registry);

}  // namespace nimbrel::app
