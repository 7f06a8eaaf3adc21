#include "language/english_extras.h"

namespace nimbrel::language {

std::string_view ExtraEnglish(std::string_view key) {
  for (const ExtraMessage& message : kExtraMessages)
    if (message.key == key) return message.english;
  return {};
}

}  // namespace nimbrel::language
