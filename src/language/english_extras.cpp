/*
 * Answers message keys in English. ExtraEnglish scans the extra table one entry at a time,
 * EnglishMessage prefers the built-in file over that table, and MessageText uses English whenever
 * no reader is set.
 */
#include "language/english_extras.h"

#include "language/language.h"

namespace nimbrel::language {

std::string_view ExtraEnglish(std::string_view key) {
  for (const ExtraMessage& message : kExtraMessages)
    if (message.key == key) return message.english;
  return {};
}

std::string EnglishMessage(std::string_view key) {
  std::string text = BuiltInEnglish().ReadString("Messages", key);
  if (text.empty()) text = ExtraEnglish(key);
  return text;
}

std::string MessageText(const MessageReader& read, std::string_view key) {
  return read ? read(key) : EnglishMessage(key);
}

}  // namespace nimbrel::language
