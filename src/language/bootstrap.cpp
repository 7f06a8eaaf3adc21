/*
 * Points a TLanguage at the program's language folder and a language name, falling back to the
 * built-in English when that name's file is missing. BootstrapLanguage may create the folder and
 * write English from a resource; ChooseLanguage only reads.
 */
#include "language/bootstrap.h"

#include "language/resource_file.h"
#include "platform/platform.h"

namespace nimbrel::language {

void BootstrapLanguage(TLanguage& lng, const std::string& program_folder, const std::string& language_name) {
  platform::FileSystem& files = platform::Current().files;
  const std::string folder = LanguageFolder(program_folder);
  lng.SetPath(folder);

  // Drops the trailing backslash, so "Prog\Language\" becomes "Prog\Language" for the directory
  // calls.
  const std::string folder_no_slash = folder.substr(0, folder.size() - 1);
  if (!files.DirectoryExists(folder_no_slash)) files.CreateDirectories(folder_no_slash);

  // Set before the check, so an existing file returns with the caller's name already chosen.
  lng.SetLanguage(language_name);
  if (files.FileExists(folder + language_name + ".lng")) return;
  if (!files.FileExists(folder + kBuiltInLanguage + ".lng")) {
    // Failure is left to ApplyLanguage, which then finds no file.
    ExtractResourceToFile("english", folder + kBuiltInLanguage + ".lng", "BINRES");
  }
  lng.SetLanguage(kBuiltInLanguage);
}

void ChooseLanguage(TLanguage& lng, const std::string& program_folder, const std::string& language_name) {
  const std::string folder = LanguageFolder(program_folder);
  lng.SetPath(folder);
  lng.SetLanguage(platform::Current().files.FileExists(folder + language_name + ".lng") ? language_name
                                                                                        : kBuiltInLanguage);
}

}  // namespace nimbrel::language
