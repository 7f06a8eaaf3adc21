/*
 * Turns an optimization level into a byte amount, turns amounts into freed-memory text and whole
 * megabytes, and does time-of-day arithmetic in seconds. ToSeconds flattens a LocalTime into
 * seconds since midnight. The callers add or subtract seconds, and FromSeconds wraps the result
 * back into one day with the milliseconds set to zero. DurationPicture rewrites a long time format
 * so that a span prints in 24-hour form without a marker.
 */
#include "optimizer/levels.h"

#include <limits>

#include "platform/byte_size.h"

namespace nimbrel::optimizer {
namespace {

constexpr int kSecondsPerDay = 24 * 60 * 60;

// total × quarters / 4, halves to even, without overflowing for any 64-bit total.
int64_t Quarters(uint64_t total, uint64_t quarters) {
  // Quarters is only called with 1 to 3, so rest is at most 3 × 3 = 9 and nothing overflows. For
  // total 10 and quarters 3: rest is 6, q is 2×3 + 1 = 7, and r is 2.
  const uint64_t rest = total % 4 * quarters;  // 0..9 quarters still to add
  uint64_t q = total / 4 * quarters + rest / 4;
  const uint64_t r = rest % 4;
  // Rounds up when the remainder is above a half, and on an exact half only when q is odd. So 7.5
  // becomes 8, while 6.5 stays 6.
  if (r > 2 || (r == 2 && (q & 1) != 0)) ++q;
  return static_cast<int64_t>(q);
}

int ToSeconds(const platform::LocalTime& t) { return t.hour * 3600 + t.minute * 60 + t.second; }

platform::LocalTime FromSeconds(int s) {
  // Wraps in both directions. A stop at 00:00:02 after a start at 23:59:58 gives -86396, which
  // becomes 4 and reads as 0:00:04.
  s %= kSecondsPerDay;
  if (s < 0) s += kSecondsPerDay;
  return platform::LocalTime{s / 3600, s / 60 % 60, s % 60, 0};
}

}  // namespace

std::string FreedText(int64_t freed) {
  if (freed >= 0) return platform::FormatByteSize(freed, true);
  // -(INT64_MIN) does not exist; the amounts here are far smaller anyway.
  const int64_t magnitude =
      freed == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -freed;
  return "-" + platform::FormatByteSize(magnitude, true);
}

int64_t LevelAmount(int32_t type, uint64_t total, int64_t custom_position) {
  switch (type) {
    case kCustom:
      return custom_position;
    case kVeryFast:
      return Quarters(total, 1);
    case kFast:
      return Quarters(total, 2);
    case kMedium:
      return Quarters(total, 3);
    case kFull:
      return static_cast<int64_t>(total);
    default:
      return -1;
  }
}

int32_t AmountToMegabytes(int64_t amount) {
  if (amount <= 0) return 0;
  // 1048576 bytes make one MiB, so 1572864 gives 1. Counts beyond int32 stop at its maximum.
  const int64_t mb = amount / 1048576;
  return mb > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                  : static_cast<int32_t>(mb);
}

platform::LocalTime WholeSeconds(const platform::LocalTime& t, int add_seconds) {
  return FromSeconds(ToSeconds(t) + add_seconds);
}

platform::LocalTime Span(const platform::LocalTime& start, const platform::LocalTime& stop) {
  return FromSeconds(ToSeconds(stop) - ToSeconds(start));
}

std::string DurationPicture(std::string_view long_time_format) {
  std::string out;
  bool quoted = false;
  for (size_t i = 0; i < long_time_format.size(); ++i) {
    const char c = long_time_format[i];
    // A quote mark is copied and toggles literal mode, so letters between quotes pass unchanged.
    if (c == '\'') quoted = !quoted;
    if (quoted || c == '\'') {
      out += c;
    } else if (c == 'h') {
      out += 'H';
    } else if (c == 't') {
      // The marker goes with the one blank that separates it from the time.
      if (!out.empty() && out.back() == ' ') {
        // Every t is dropped. For "h:mm:ss tt" the blank before the marker is taken back, giving
        // "H:mm:ss". A leading "tt " drops the blank after it instead.
        out.pop_back();
      } else if (i + 1 < long_time_format.size() && long_time_format[i + 1] == ' ' &&
                 (i + 2 >= long_time_format.size() || long_time_format[i + 2] != 't')) {
        ++i;
      }
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace nimbrel::optimizer
