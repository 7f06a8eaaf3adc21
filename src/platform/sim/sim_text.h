#pragma once
// Name matching of the simulation; letter case as platform/text.h compares it.
#include <string_view>

#include "platform/text.h"

namespace nimbrel::platform::simtext {

// Windows wildcard match: '*' any run, '?' one UTF-16 unit (a whole character but for the
// astral ones, which take two), letter case ignored.
bool WildcardMatch(std::string_view pattern_utf8, std::string_view name_utf8);

}  // namespace nimbrel::platform::simtext
