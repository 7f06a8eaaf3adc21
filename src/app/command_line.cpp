/*
 * Turns the arguments after the program name into one CommandLine. Each argument is lowered first.
 * "/?" marks the usage, and an argument beginning "/optimize", followed by nothing or by a colon,
 * names a level through kLevels. After the loop a fixed precedence applies: usage, then a bad
 * switch, then optimize, then "/start". "/start" counts only as the first argument and only in its
 * exact case, because args[0] is compared unlowered.
 */
#include "app/command_line.h"

#include <array>
#include <string_view>

#include "optimizer/levels.h"
#include "platform/text.h"

namespace nimbrel::app {
namespace {

constexpr std::string_view kOptimize = "/optimize";

struct LevelName {
  std::string_view name;
  int32_t level;
};
constexpr std::array<LevelName, 5> kLevels{{{"veryfast", optimizer::kVeryFast},
                                            {"fast", optimizer::kFast},
                                            {"medium", optimizer::kMedium},
                                            {"full", optimizer::kFull},
                                            {"custom", optimizer::kCustom}}};

// -2 for an unknown level.
int32_t LevelOf(std::string_view name) {
  // Names arrive already lowered, so "/OPTIMIZE:Full" finds "full". -2 is returned because -1
  // already means the bare switch.
  for (const LevelName& entry : kLevels)
    if (entry.name == name) return entry.level;
  return -2;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  bool usage = false, optimize = false, bad = false;
  int32_t level = -1;
  for (const std::string& arg : args) {
    const std::string lower = platform::LowerCase(arg);
    if (lower == "/?") {
      usage = true;
      continue;
    }
    if (lower.compare(0, kOptimize.size(), kOptimize) != 0) continue;  // not ours: ignored
    const std::string_view rest = std::string_view(lower).substr(kOptimize.size());
    if (!rest.empty() && rest[0] != ':') continue;  // "/optimizer" and the like: not ours
    // A bare "/optimize" asks for -1. A repeat is bad only when its level differs: "/optimize:fast
    // /optimize:fast" stays Optimize with kFast, while "/optimize /optimize:fast" compares -1 with
    // kFast and sets bad.
    const int32_t wanted = rest.empty() ? -1 : LevelOf(rest.substr(1));
    if (wanted == -2 || (optimize && wanted != level)) bad = true;
    optimize = true;
    level = wanted;
  }
  if (usage) return {Command::Usage, -1};
  if (bad) return {Command::Bad, -1};
  if (optimize) return {Command::Optimize, level};
  if (!args.empty() && args[0] == "/start") return {Command::Start, -1};
  return {};
}

}  // namespace nimbrel::app
