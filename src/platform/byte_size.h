#pragma once
// The one byte-count formatter of the program, for every window that shows sizes.
#include <cstdint>
#include <string>

namespace nimbrel::platform {

// Nearest integer, halves to the even one; saturates at the int64 range, NaN gives 0.
int64_t RoundHalfEven(double x);

// "512 MB" in whole units (halves to even) or "    4.88 KB" ("%8.2f %s") with two
// decimals. Units go by powers of 1024 while the value is strictly above 1024, up to TB;
// a negative count is never divided. The decimal separator is the caller's.
std::string FormatByteSize(int64_t value, bool whole_units, char decimal_separator);
// Same, with the user's locale separator (asked only for two decimals).
std::string FormatByteSize(int64_t value, bool whole_units);

}  // namespace nimbrel::platform
