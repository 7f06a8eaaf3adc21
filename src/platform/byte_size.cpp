#include "platform/byte_size.h"

#include <cmath>
#include <limits>

#include "platform/platform.h"

namespace nimbrel::platform {
namespace {

constexpr const char* kUnitNames[] = {"Bytes", "KB", "MB", "GB", "TB"};
constexpr int kLargestUnit = 4;

// value / 1024^unit with two decimals, the exact quotient rounded half to even, from the
// value as a double holds it. Integer arithmetic: the floating-point formatter of the C++
// library would add a fifth of the program's size for this one figure. Only non-negative
// values are divided (unit > 0).
std::string FixedTwoDecimals(int64_t value, int unit, char decimal_separator) {
  const bool negative = value < 0;
  // The magnitude as the double the caller's figure went through (2^63 for the minimum).
  const double as_double = std::fabs(static_cast<double>(value));
  const auto magnitude = static_cast<uint64_t>(as_double);
  const int shift = 10 * unit;
  uint64_t hundredths;
  std::string whole;
  if (shift == 0) {
    whole = std::to_string(magnitude);
    hundredths = 0;
  } else {
    const uint64_t low = magnitude & ((uint64_t{1} << shift) - 1);
    const uint64_t scaled = low * 100;  // below 100 * 2^40
    uint64_t fraction = scaled >> shift;
    const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1), half = uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (fraction & 1) != 0)) ++fraction;
    const uint64_t total = (magnitude >> shift) * 100 + fraction;
    whole = std::to_string(total / 100);
    hundredths = total % 100;
  }
  std::string text = negative ? "-" : "";
  text += whole;
  text += decimal_separator;
  text += static_cast<char>('0' + hundredths / 10);
  text += static_cast<char>('0' + hundredths % 10);
  return text;
}

}  // namespace

int64_t RoundHalfEven(double x) {
  constexpr double kTwo63 = 9223372036854775808.0;
  if (std::isnan(x)) return 0;
  if (x >= kTwo63) return std::numeric_limits<int64_t>::max();
  if (x < -kTwo63) return std::numeric_limits<int64_t>::min();
  const double whole = std::floor(x);
  auto result = static_cast<int64_t>(whole);
  const double fraction = x - whole;  // exact for doubles
  if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
  return result;
}

std::string FormatByteSize(int64_t value, bool whole_units, char decimal_separator) {
  double x = static_cast<double>(value);
  int unit = 0;
  while (x > 1024.0 && unit < kLargestUnit) {
    x /= 1024.0;
    ++unit;
  }
  std::string text;
  if (whole_units) {
    text = std::to_string(RoundHalfEven(x));
  } else {
    const std::string number = FixedTwoDecimals(value, unit, decimal_separator);
    if (number.size() < 8) text.assign(8 - number.size(), ' ');
    text.append(number);
  }
  text += ' ';
  text += kUnitNames[unit];
  return text;
}

std::string FormatByteSize(int64_t value, bool whole_units) {
  const char separator = whole_units ? '.' : Current().locale.DecimalSeparator();
  return FormatByteSize(value, whole_units, separator);
}

}  // namespace nimbrel::platform
