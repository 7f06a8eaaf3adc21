#pragma once
// The program's switches. "/start" (the autostart entry, exact letter case) and none keep
// their meaning for the first program; "/optimize[:LEVEL]" asks for one optimization and
// "/?" for the usage. Arguments the program does not know are ignored.
#include <cstdint>
#include <string>
#include <vector>

namespace nimbrel::app {

enum class Command : uint8_t {
  Run,       // no switch, or none known: the program (a second start shows the first)
  Start,     // "/start" first: the autostart (a second start ends quietly)
  Optimize,  // "/optimize[:LEVEL]"
  Usage,     // "/?"
  Bad,       // an "/optimize" with an unknown level, or two that disagree
};

struct CommandLine {
  Command command = Command::Run;
  int32_t level = -1;  // Optimize: 0 custom ... 4 full; -1 the stored level
};

// `args` are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Exit codes of a start that ends without running the program.
inline constexpr int kExitDone = 0;     // completed, or handed to the running program
inline constexpr int kExitRefused = 1;  // a run was already going, or the run was aborted
inline constexpr int kExitBadSwitch = 2;

}  // namespace nimbrel::app
