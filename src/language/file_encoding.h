#pragma once
// The encodings a language file may be saved in. Without a byte-order mark a file is in the
// system's ANSI code page, as every translation made before Unicode was; Notepad and other
// editors put a mark first when they save as UTF-8 or UTF-16.
#include <string>

namespace nimbrel::language {

// The text of a language file's bytes as UTF-8, without the mark: UTF-8 after EF BB BF,
// UTF-16 after FF FE (little-endian) or FE FF (big-endian), else the ANSI code page.
std::string LanguageFileText(std::string bytes);

}  // namespace nimbrel::language
