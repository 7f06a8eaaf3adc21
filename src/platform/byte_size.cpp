#include "platform/byte_size.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "platform/platform.h"

namespace nimbrel::platform {
namespace {

constexpr const char* kUnitNames[] = {"Bytes", "KB", "MB", "GB", "TB"};
constexpr int kLargestUnit = 4;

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
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, x, std::chars_format::fixed, 2);
    std::string_view number(digits, static_cast<size_t>(result.ptr - digits));
    if (number.size() < 8) text.assign(8 - number.size(), ' ');
    text.append(number);
    if (const auto dot = text.rfind('.'); dot != std::string::npos) text[dot] = decimal_separator;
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
