#pragma once
// Name matching of the simulation; letter case as platform/text.h compares it.
#include <string_view>

#include "platform/text.h"

namespace nimbrel::platform::simtext {

// Windows wildcard match: '*' any run, '?' one character, letter case ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace nimbrel::platform::simtext
