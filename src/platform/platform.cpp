/*
 * Holds the single installed Platform globally; Current asserts Install was called first.
 */
#include "platform/platform.h"

#include <cassert>

namespace nimbrel::platform {
namespace {
Platform* g_current = nullptr;
}

Platform& Current() {
  assert(g_current != nullptr && "platform::Install was not called");
  return *g_current;
}

void Install(Platform* platform) { g_current = platform; }

}  // namespace nimbrel::platform
