#include "language/language.h"

#include <charconv>

#include "language/english_extras.h"
#include "language/file_encoding.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace nimbrel::language {
namespace {

// Value of "<window>.<component>.<suffix>" (or "<window>.<suffix>" for the window itself)
// in section <window>; `key` is a scratch buffer reused across lookups.
class KeyBuilder {
 public:
  KeyBuilder(const ProfileFile& file, std::string_view window) : file_(file), window_(window) {}

  std::string_view Read(std::string_view component, std::string_view suffix) {
    key_.assign(window_);
    key_ += '.';
    if (!component.empty()) {
      key_ += component;
      key_ += '.';
    }
    key_ += suffix;
    return file_.Value(window_, key_);
  }

  std::string_view ReadIndexed(std::string_view component, std::string_view list, int index) {
    key_.assign(window_);
    key_ += '.';
    key_ += component;
    key_ += '.';
    key_ += list;
    key_ += '[';
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    key_.append(digits, end);
    key_ += ']';
    return file_.Value(window_, key_);
  }

 private:
  const ProfileFile& file_;
  std::string_view window_;
  std::string key_;
};

void ApplyCaption(fw::Component& c, KeyBuilder& keys, std::string_view component) {
  const auto caption = c.GetTextProperty("Caption");
  if (!caption || *caption == c.Name() || *caption == "-" || caption->empty()) return;
  const std::string_view value = keys.Read(component, "Caption");
  if (!value.empty()) c.SetTextProperty("Caption", std::string(value));
}

void ApplyHint(fw::Component& c, KeyBuilder& keys, std::string_view component) {
  const auto hint = c.GetTextProperty("Hint");
  if (!hint || hint->empty()) return;
  const std::string_view value = keys.Read(component, "Hint");
  if (!value.empty()) c.SetTextProperty("Hint", std::string(value));
}

// Every entry is replaced, with the empty text when its key is missing.
void ApplyList(fw::Component& c, KeyBuilder& keys, std::string_view list) {
  const int count = c.TextListCount(list);
  for (int n = 0; n < count; ++n)
    c.SetTextListItem(list, n, std::string(keys.ReadIndexed(c.Name(), list, n)));
}

void ApplyWindow(const ProfileFile& file, fw::Component& window) {
  const std::string& w = window.Name();
  KeyBuilder keys(file, w);

  if (!w.empty()) {
    const auto caption = window.GetTextProperty("Caption");
    if (caption && *caption != w) {
      const std::string_view value = keys.Read({}, "Caption");
      if (!value.empty()) window.SetTextProperty("Caption", std::string(value));
    }
  }

  const std::vector<fw::Component*> components = window.Components();
  for (fw::Component* c : components) {
    const std::string& n = c->Name();
    // Unnamed components (notebook pages) have no keys; "out" ones get their texts at run time.
    if (n.empty() || n.starts_with("out")) continue;
    ApplyCaption(*c, keys, n);
    ApplyHint(*c, keys, n);
    ApplyList(*c, keys, "Columns");
    ApplyList(*c, keys, "Items");
  }
}

}  // namespace

void ApplyTexts(const ProfileFile& file, const fw::Component& root) {
  // Walked over copies: a handler run by a text change must not invalidate the walk.
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
  const std::vector<fw::Component*> windows = root.Components();
  for (fw::Component* w : windows) ApplyWindow(file, *w);
}

ProfileFile LoadProfile(const std::string& file_name) {
  std::string text;
  if (!platform::Current().files.ReadFile(file_name, text)) text.clear();
  return ProfileFile(LanguageFileText(std::move(text)));
}

ProfileFile BuiltInEnglish() {
  std::string text;
  const void* data = nullptr;
  uint32_t size = 0;
  if (platform::Current().resources.Find("BINRES", "ENGLISH", data, size))
    text.assign(static_cast<const char*>(data), size);
  return ProfileFile(LanguageFileText(std::move(text)));
}

ProfileFile LoadProfileOrBuiltIn(const std::string& file_name) {
  std::string text;
  if (platform::Current().files.ReadFile(file_name, text))
    return ProfileFile(LanguageFileText(std::move(text)));
  // No file to read (an unwritable program folder, a deleted or locked file): the texts
  // built into the program, so that no caption, header or chooser comes up empty.
  return BuiltInEnglish();
}

TLanguage::TLanguage(fw::Component* owner, std::string name) : fw::Component(owner, std::move(name)) {}

void TLanguage::ApplyLanguage() {
  const ProfileFile file = LoadProfileOrBuiltIn(FileName());
  code_ = file.ReadInteger("General", "Code");
  version_ = file.ReadInteger("General", "Version");
  if (root_ != nullptr) ApplyTexts(file, *root_);
}

std::string TLanguage::ReadMessage(std::string_view key) const {
  std::string text = LoadProfileOrBuiltIn(FileName()).ReadString("Messages", key);
  if (text.empty()) text = ExtraEnglish(key);
  return text;
}

void TLanguage::ListLanguages(std::vector<LanguageEntry>& list) const {
  list.clear();
  constexpr std::string_view kExtension = ".lng";
  // Only folders are passed over: Windows sets other bits on ordinary files ("normal" on a
  // file with no other attribute, "compressed", "not content indexed"), and a file with
  // them is as readable as any.
  for (const platform::FindData& entry : platform::Current().files.FindFiles(path_ + "*.lng")) {
    if ((entry.attributes & platform::kAttrDirectory) != 0) continue;
    // The search also matches a longer extension through its short name ("a.lngx" is
    // "A~1.LNG"); only a name that base + ".lng" opens again is a language.
    const std::string& name = entry.name;
    if (name.size() <= kExtension.size() ||
        platform::LowerCase(name.substr(name.size() - kExtension.size())) != kExtension)
      continue;
    LanguageEntry language{name.substr(0, name.size() - kExtension.size()),
                           LoadProfile(path_ + name).ReadString("General", "Language")};
    if (language.display.empty()) language.display = language.file;
    list.push_back(std::move(language));
  }
}

}  // namespace nimbrel::language
