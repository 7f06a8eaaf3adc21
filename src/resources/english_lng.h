#pragma once
#include <cstddef>
#include <string_view>

namespace nimbrel::resources {
extern const unsigned char kEnglishLng[];
extern const std::size_t kEnglishLngSize;
// The built-in English language file, byte for byte.
inline std::string_view EnglishLng() { return {reinterpret_cast<const char*>(kEnglishLng), kEnglishLngSize}; }
}  // namespace nimbrel::resources
