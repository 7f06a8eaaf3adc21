#pragma once
// The translator: sets the texts of every window from a language file, looks up
// message texts, and lists the languages found in the language folder.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/component.h"
#include "language/profile_file.h"

namespace nimbrel::language {

// Sets the texts of the windows owned by `root` (in their order) and of the components
// each window owns (one level deep) from `file`. Captions and hints whose key is missing
// keep their text; list-view columns and combo-box items whose key is missing become
// empty. Components whose names begin with "out" carry run-time texts and are skipped.
void ApplyTexts(const ProfileFile& file, const fw::Component& root);

// A language file of the folder: the base name that opens it (what SetLanguage and the
// setting take) and the name the chooser shows, the file's [General] Language in the
// language's own words (its base name when that value is empty). The two may differ:
// "German.lng" is listed as "Deutsch".
struct LanguageEntry {
  std::string file;
  std::string display;
  bool operator==(const LanguageEntry&) const = default;
};

class TLanguage : public fw::Component {
 public:
  explicit TLanguage(fw::Component* owner, std::string name = "Lng1");

  // The language name, also the file's base name: the file is Path() + Language() + ".lng".
  const std::string& Language() const { return language_; }
  void SetLanguage(std::string language) { language_ = std::move(language); }
  // The folder of the language files, ending in a backslash.
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  // [General] Code and Version of the file last applied; 0 before and when missing.
  int32_t Code() const { return code_; }
  int32_t Version() const { return version_; }

  // The component whose owned components are the application's windows. Until it is
  // set, ApplyLanguage only reads Code and Version.
  void SetApplicationRoot(const fw::Component* root) { root_ = root; }
  const fw::Component* ApplicationRoot() const { return root_; }

  std::string FileName() const { return path_ + language_ + ".lng"; }

  // Reads the current file once and applies it to every window. When the file cannot
  // be read, the built-in English file is applied instead.
  void ApplyLanguage();
  // The value of `key` in [Messages] of the current file (of the built-in English file
  // when the current one cannot be read); where it has none, the English of a key the
  // built-in file lacks (english_extras.h); else empty.
  std::string ReadMessage(std::string_view key) const;
  // Empties `list`, then appends every "*.lng" file of Path() (folders passed over), in
  // the order the file system returns them.
  void ListLanguages(std::vector<LanguageEntry>& list) const;

 private:
  std::string language_;
  std::string path_;
  int32_t code_ = 0;
  int32_t version_ = 0;
  const fw::Component* root_ = nullptr;
};

// Reads a language file through the platform; empty when it cannot be read.
ProfileFile LoadProfile(const std::string& file_name);
// The built-in English file; empty when the program carries none.
ProfileFile BuiltInEnglish();
// As LoadProfile, but the built-in English file when `file_name` cannot be read.
ProfileFile LoadProfileOrBuiltIn(const std::string& file_name);

}  // namespace nimbrel::language
