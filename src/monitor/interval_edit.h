#pragma once
// Rules of the refresh-interval edit (`Edit1` with `UpDown1`, 0 ... 60 seconds), kept
// free of controls so that the form's four handlers stay one-liners.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nimbrel::monitor {

inline constexpr uint32_t kStartInterval = 600;  // ms, until the edit's text first changes
inline constexpr int kMaxIntervalSeconds = 60;
inline constexpr uint16_t kKeyBackspace = 0x08;  // virtual-key codes the edit reacts to
inline constexpr uint16_t kKeyDelete = 0x2E;

// A "number" is one or more decimal digits; a value beyond 32 bits signed reads as the largest.
std::optional<int32_t> ParseIntervalText(std::string_view text);

// `Edit1Change`: the timer interval for the text, or nullopt to leave it unchanged
// (not a number, e.g. empty). 0 gives 500 ms, n gives n * 1000 ms, even above 60.
std::optional<uint32_t> IntervalForText(std::string_view text);

// `Edit1KeyPress`: only digits and Backspace reach the edit.
bool IntervalAcceptsChar(char c);

// `Edit1KeyDown`: Backspace or Delete on a one-character text gives the replacement
// text "0" (and the key is then swallowed); nullopt lets the key through.
std::optional<std::string> IntervalKeyDownText(std::string_view text, uint16_t key);

// `Edit1Exit`: a number above 60 becomes "60"; nullopt leaves the text as it is.
std::optional<std::string> IntervalExitText(std::string_view text);

}  // namespace nimbrel::monitor
