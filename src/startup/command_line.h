#pragma once
// A startup command line split into the program and its parameters.
#include <string>
#include <string_view>

namespace nimbrel::startup {

struct CommandLineParts {
  std::string file;
  std::string parameters;
  bool operator==(const CommandLineParts&) const = default;
};

// Splits as Windows starts such a line: a leading quoted path ends at its closing quote;
// otherwise a blank after ".exe", ".com", ".bat" or ".cmd" ends the program; otherwise the
// first "/" starts the parameters, and a blank just before it is dropped.
CommandLineParts SplitCommandLine(std::string_view text);

}  // namespace nimbrel::startup
