#include "monitor/interval_edit.h"

#include <charconv>
#include <cstdint>

namespace nimbrel::monitor {

std::optional<int32_t> ParseIntervalText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  int32_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Too many digits for 32 bits is still a number, only a large one: leaving the edit then
  // brings it back to 60, where failing would keep a timer of weeks and a text never cut.
  if (result.ec == std::errc::result_out_of_range) return INT32_MAX;
  if (result.ec != std::errc{}) return std::nullopt;
  return value;
}

std::optional<uint32_t> IntervalForText(std::string_view text) {
  const auto seconds = ParseIntervalText(text);
  if (!seconds) return std::nullopt;
  if (*seconds == 0) return 500u;
  // Large typed numbers stay in range; the exit rule brings them back to 60 anyway.
  const uint64_t ms = static_cast<uint64_t>(*seconds) * 1000u;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

bool IntervalAcceptsChar(char c) { return (c >= '0' && c <= '9') || c == '\b'; }

std::optional<std::string> IntervalKeyDownText(std::string_view text, uint16_t key) {
  if (text.size() == 1 && (key == kKeyBackspace || key == kKeyDelete)) return std::string("0");
  return std::nullopt;
}

std::optional<std::string> IntervalExitText(std::string_view text) {
  const auto seconds = ParseIntervalText(text);
  if (seconds && *seconds > kMaxIntervalSeconds) return std::string("60");
  return std::nullopt;
}

}  // namespace nimbrel::monitor
