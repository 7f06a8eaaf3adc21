#pragma once
// Choosing the language file at program start.
#include <string>

#include "language/language.h"

namespace nimbrel::language {

// The language built into the program, and the name of its file ("English.lng").
inline constexpr char kBuiltInLanguage[] = "English";

// The folder of the language files below the program folder (which ends in a backslash).
inline std::string LanguageFolder(const std::string& program_folder) { return program_folder + "Language\\"; }

// Points `lng` at the folder "Language\" in `program_folder` (created when missing;
// failure ignored) and at `language_name`. When that language's file is missing, falls
// back to "English", first writing the built-in English file when "English.lng" is
// missing too. The caller's language setting is never changed: it goes on naming the
// missing language. Does not apply the language.
void BootstrapLanguage(TLanguage& lng, const std::string& program_folder, const std::string& language_name);

// The same choice without touching the disk (no folder created, no file written):
// `language_name` when its file exists, else "English", whose file the translator reads,
// or the built-in English when that file is missing too.
void ChooseLanguage(TLanguage& lng, const std::string& program_folder, const std::string& language_name);

}  // namespace nimbrel::language
