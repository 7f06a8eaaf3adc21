/*
 * Builds the console's texts in the language a program start would pick. The constructor reads the
 * saved "Language" value without writing and hands it to language::ChooseLanguage. Usage and
 * Result then read message keys from that language object, and Result fills the placeholders
 * through FillIn.
 */
#include "app/console_texts.h"

#include "app/settings_store.h"
#include "language/bootstrap.h"
#include "optimizer/levels.h"
#include "platform/byte_size.h"
#include "platform/path_parts.h"
#include "platform/platform.h"

namespace nimbrel::app {
namespace {

// The setting "Language" as loading would find it, read only: the built-in language when it is absent
// or unreadable.
std::string SavedLanguage(platform::Registry& registry) {
  std::string name = language::kBuiltInLanguage;
  platform::RegKey raw = 0;
  // A missing key, or a value that is not a string, keeps the built-in name. The key is only ever
  // opened read only.
  if (!registry.OpenKeyReadOnly(platform::RegRoot::CurrentUser, kSettingsKey, raw)) return name;
  const platform::ScopedRegKey key(registry, raw);
  if (registry.ValueType(key.get(), "Language") != platform::RegType::String) return name;
  std::string stored;
  if (registry.ReadString(key.get(), "Language", stored)) name = stored;
  return name;
}

std::string Bytes(uint64_t bytes) { return platform::FormatByteSize(static_cast<int64_t>(bytes), true); }

}  // namespace

ConsoleTexts::ConsoleTexts() : lng_(nullptr, "Lng1") {
  platform::Platform& p = platform::Current();
  language::ChooseLanguage(lng_, platform::ProgramFolder(), SavedLanguage(p.registry));
}

std::vector<std::string> ConsoleTexts::Usage() const {
  std::vector<std::string> lines;
  for (std::string_view key : kUsageKeys) lines.push_back(lng_.ReadMessage(key));
  return lines;
}

std::string ConsoleTexts::Result(uint64_t available_before, uint64_t available_after,
                                 uint64_t milliseconds) const {
  // The difference is signed, so a run that leaves less memory available hands FreedText a
  // negative amount instead of a wrapped unsigned one.
  const int64_t freed = static_cast<int64_t>(available_after) - static_cast<int64_t>(available_before);
  // Whole seconds, then truncated tenths: 12345 ms gives "12" and 345 / 100 = 3, so "12.3".
  const std::string seconds =
      std::to_string(milliseconds / 1000) + "." + std::to_string(milliseconds % 1000 / 100);
  return FillIn(lng_.ReadMessage(language::kMsgOptimizeResult),
                {optimizer::FreedText(freed), seconds, Bytes(available_before), Bytes(available_after)});
}

std::string FillIn(std::string_view text, const std::vector<std::string>& arguments) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // At the last character next is '\0', which fails the digit test, so nothing past the end is
    // read.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Both characters are consumed only for a digit whose argument exists. With two arguments,
    // "%2%" gives the second argument and then a literal "%". "%3" and "%0" are copied as written.
    if (text[i] == '%' && next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < arguments.size()) {
      out += arguments[static_cast<size_t>(next - '1')];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace nimbrel::app
