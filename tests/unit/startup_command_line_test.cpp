// Splitting a startup command line into the program and its parameters.
#include <gtest/gtest.h>

#include "startup/command_line.h"

namespace nimbrel::startup {
namespace {

struct SplitCase {
  const char* text;
  const char* file;
  const char* parameters;
};

TEST(SplitCommandLine, SplitsAsWindowsStartsTheLine) {
  const SplitCase cases[] = {
      // A quoted path with blanks and a switch.
      {"\"C:\\Program Files\\Tool\\tool.exe\" /start", "C:\\Program Files\\Tool\\tool.exe", "/start"},
      // A program extension followed by a blank ends the program, in any letter case.
      {"C:\\Tools\\agent.exe -quiet", "C:\\Tools\\agent.exe", "-quiet"},
      {"C:\\Tools\\AGENT.Exe   -a -b", "C:\\Tools\\AGENT.Exe", "-a -b"},
      {"C:\\batch\\run.BAT x", "C:\\batch\\run.BAT", "x"},
      {"C:\\old\\tool.com /q", "C:\\old\\tool.com", "/q"},
      {"C:\\Program Files\\x.exe /s", "C:\\Program Files\\x.exe", "/s"},
      // Options after a quoted path are no part of the file name.
      {"\"C:\\Program Files\\a.exe\" -min -tray", "C:\\Program Files\\a.exe", "-min -tray"},
      {"\"C:\\a.exe\"", "C:\\a.exe", ""},
      // A slash straight after the program keeps the whole file name.
      {"C:\\x.exe/s", "C:\\x.exe", "/s"},
      {"C:\\dir\\prog /x", "C:\\dir\\prog", "/x"},
      // Slash at positions 1 and 2.
      {"/s", "", "/s"},
      {"a/s", "a", "/s"},
      {" /s", "", "/s"},
      // Nothing to split.
      {"notepad.exe", "notepad.exe", ""},
      {"", "", ""},
      // A lone quote: the text after it is the file.
      {"\"", "", ""},
      {"\"C:\\unclosed path.exe /x", "C:\\unclosed path.exe /x", ""},
      // ".exe" inside a folder name is no end unless a blank follows.
      {"C:\\my.exed\\t.exe /a", "C:\\my.exed\\t.exe", "/a"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.text);
    const CommandLineParts parts = SplitCommandLine(c.text);
    EXPECT_EQ(parts.file, c.file);
    EXPECT_EQ(parts.parameters, c.parameters);
  }
}

}  // namespace
}  // namespace nimbrel::startup
