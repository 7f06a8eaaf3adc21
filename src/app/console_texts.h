#pragma once
// What a start from a console writes there: the usage ("/?", a bad switch) and the result
// line of "/optimize", in the language the program's start would apply.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "language/language.h"
#include "language/messages.h"

namespace nimbrel::app {

// Message keys of the usage lines (language/messages.h).
inline constexpr std::string_view kUsageKeys[] = {language::kMsgUsage, language::kMsgUsageStart,
                                                  language::kMsgUsageOptimize, language::kMsgUsageExitCodes};

class ConsoleTexts {
 public:
  // The saved language's file beside the program, else English (its file, or the built-in
  // English), read as the program's start would choose them, but without writing anything:
  // a start that only answers on the console leaves the disk and the registry as they were.
  ConsoleTexts();

  std::vector<std::string> Usage() const;
  // Byte counts as the report shows them; the time in seconds with one decimal.
  std::string Result(uint64_t available_before, uint64_t available_after, uint64_t milliseconds) const;

 private:
  language::TLanguage lng_;
};

// `text` with each "%1" to "%9" replaced by that argument; a number without an argument
// stays as written.
std::string FillIn(std::string_view text, const std::vector<std::string>& arguments);

}  // namespace nimbrel::app
