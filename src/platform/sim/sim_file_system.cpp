/*
 * Keeps an in-memory file tree as a map from a lower-cased path key to an entry. Each entry holds
 * a display path, attributes, contents and a creation number. Every public call first normalises
 * its path against the current folder and refuses any drive but C:, then looks entries up by key.
 * Folders are entries carrying the directory attribute, and the drive root C: is a folder with no
 * entry. Prefix fault lists and a short-write limit make the file-system methods fail, while the
 * setup methods bypass them.
 */
#include "platform/sim/sim_file_system.h"

#include <algorithm>

#include "platform/sim/sim_text.h"

namespace nimbrel::platform {

// Sets the current folder to C:\Program Files\Nimbrel and creates that folder chain with an empty
// executable file.
SimFileSystem::SimFileSystem() { SetExecutablePath(kDefaultExecutable); }

std::optional<std::string> SimFileSystem::Normalise(const std::string& raw) const {
  std::string path = raw;
  std::replace(path.begin(), path.end(), '/', '\\');
  std::string drive;
  std::string rest;
  if (path.size() >= 2 && path[1] == ':') {
    drive = path.substr(0, 2);
    rest = path.substr(2);
  } else if (!path.empty() && path[0] == '\\') {
    drive = current_.substr(0, 2);
    rest = path;
  } else {
    drive = current_.substr(0, 2);
    rest = current_.substr(2) + "\\" + path;
  }
  drive[0] = static_cast<char>(drive[0] >= 'a' && drive[0] <= 'z' ? drive[0] - 'a' + 'A' : drive[0]);
  if (drive != "C:") return std::nullopt;  // the one drive of the simulated machine
  std::vector<std::string> parts;
  std::string cur;
  // Empty and "." components vanish, so doubled or trailing backslashes need no special case.
  auto flush = [&] {
    if (cur == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!cur.empty() && cur != ".") {
      parts.push_back(cur);
    }
    cur.clear();
  };
  for (char c : rest) {
    if (c == '\\')
      flush();
    else
      cur += c;
  }
  flush();
  std::string out = drive;
  for (const std::string& p : parts) out += "\\" + p;
  return out;
}

// Lower-casing makes lookups ignore letter case, while Entry.path keeps the case given at
// creation.
std::string SimFileSystem::Key(const std::string& normalised) { return LowerCase(normalised); }

// C:\a gives C:, and C: itself gives "", which callers take as having no parent folder.
std::string SimFileSystem::Parent(const std::string& normalised) {
  const size_t slash = normalised.rfind('\\');
  return slash == std::string::npos ? std::string() : normalised.substr(0, slash);
}

// A prefix matches itself, or anything below it at a backslash, so c:\data covers c:\data\x but
// not c:\database.
bool SimFileSystem::Under(const std::vector<std::string>& prefixes, const std::string& normalised) const {
  const std::string key = Key(normalised);
  for (const std::string& p : prefixes)
    if (key == p || (key.size() > p.size() && key.compare(0, p.size(), p) == 0 && key[p.size()] == '\\'))
      return true;
  return false;
}

const SimFileSystem::Entry* SimFileSystem::Get(const std::string& normalised) const {
  auto it = entries_.find(Key(normalised));
  return it == entries_.end() ? nullptr : &it->second;
}

bool SimFileSystem::IsFolder(const std::string& normalised) const {
  if (normalised.size() == 2) return true;  // drive root
  const Entry* e = Get(normalised);
  return e != nullptr && (e->attributes & kAttrDirectory) != 0;
}

// Overwriting keeps the entry's display path and creation number, so a rewritten file keeps its
// place in listings.
void SimFileSystem::Put(const std::string& normalised, uint32_t attributes, std::string contents) {
  auto it = entries_.find(Key(normalised));
  if (it != entries_.end()) {
    it->second.attributes = attributes;
    it->second.contents = std::move(contents);
    return;
  }
  entries_[Key(normalised)] = {normalised, attributes, std::move(contents), next_order_++};
}

bool SimFileSystem::FileExists(const std::string& path) {
  auto n = Normalise(path);
  if (!n) return false;
  const Entry* e = Get(*n);
  return e != nullptr && (e->attributes & kAttrDirectory) == 0;
}

bool SimFileSystem::DirectoryExists(const std::string& path) {
  auto n = Normalise(path);
  return n && IsFolder(*n);
}

// Example: C:\a\b checks C:\a, then C:\a\b, and creates each one that is missing. A file in the
// way or a refused prefix stops it with false, and folders made earlier stay. Folders that already
// exist pass even under a refused prefix.
bool SimFileSystem::CreateDirectories(const std::string& path) {
  auto n = Normalise(path);
  if (!n) return false;
  std::string cur = n->substr(0, 2);
  size_t pos = 2;
  while (pos < n->size()) {
    const size_t next = n->find('\\', pos + 1);
    cur = n->substr(0, next);
    if (!IsFolder(cur)) {
      if (Get(cur) != nullptr || Under(refuse_folders_, cur)) return false;
      Put(cur, kAttrDirectory, {});
    }
    if (next == std::string::npos) break;
    pos = next;
  }
  return true;
}

std::vector<FindData> SimFileSystem::FindFiles(const std::string& pattern) {
  std::vector<FindData> found;
  auto n = Normalise(pattern);
  if (!n) return found;
  // Only direct children of the pattern's folder are listed, matched by name against the last
  // component and returned in creation order. A missing folder gives an empty list.
  const std::string folder = Parent(*n);
  const std::string name_pattern = n->substr(folder.size() + 1);
  if (folder.empty() || !IsFolder(folder)) return found;
  const std::string folder_key = Key(folder);
  std::vector<const Entry*> matches;
  for (const auto& [key, entry] : entries_) {
    if (Key(Parent(entry.path)) != folder_key) continue;
    const std::string name = entry.path.substr(folder.size() + 1);
    if (simtext::WildcardMatch(name_pattern, name)) matches.push_back(&entry);
  }
  std::sort(matches.begin(), matches.end(),
            [](const Entry* a, const Entry* b) { return a->order < b->order; });
  for (const Entry* e : matches)
    found.push_back({e->path.substr(folder.size() + 1), e->attributes, e->contents.size()});
  return found;
}

bool SimFileSystem::RemoveFile(const std::string& path) {
  auto n = Normalise(path);
  if (!n) return false;
  const Entry* e = Get(*n);
  // Folders, read-only files and anything under a failing-write prefix are not removed.
  if (e == nullptr || (e->attributes & (kAttrDirectory | kAttrReadOnly)) != 0 || Under(fail_writes_, *n))
    return false;
  entries_.erase(Key(*n));
  return true;
}

bool SimFileSystem::ReadFile(const std::string& path, std::string& contents) {
  auto n = Normalise(path);
  if (!n) return false;
  const Entry* e = Get(*n);
  if (e == nullptr || (e->attributes & kAttrDirectory) != 0 || Under(fail_reads_, *n)) return false;
  contents = e->contents;
  return true;
}

bool SimFileSystem::WriteFile(const std::string& path, std::string_view contents) {
  auto n = Normalise(path);
  // The parent folder must already exist; nothing is created for it.
  if (!n || !IsFolder(Parent(*n)) || Under(fail_writes_, *n)) return false;
  uint32_t attributes = kAttrArchive;
  if (const Entry* e = Get(*n)) {
    // CreateFile(CREATE_ALWAYS) refuses folders, read-only files, and hidden or system
    // files when it is not asked for the same attributes.
    if ((e->attributes & (kAttrDirectory | kAttrReadOnly | kAttrHidden | kAttrSystem)) != 0) return false;
    // A rewrite keeps the old attributes and adds archive. A new file gets archive alone.
    attributes = e->attributes | kAttrArchive;
  }
  // Example: with a limit of 4, a 10-byte write stores 4 bytes and returns false, while a write of
  // 4 bytes or fewer succeeds whole. The limit stays until ClearFaults.
  if (short_write_ >= 0 && static_cast<uint64_t>(short_write_) < contents.size()) {
    Put(*n, attributes, std::string(contents.substr(0, static_cast<size_t>(short_write_))));
    return false;
  }
  Put(*n, attributes, std::string(contents));
  return true;
}

bool SimFileSystem::RenameFile(const std::string& from, const std::string& to) {
  auto src = Normalise(from);
  auto dst = Normalise(to);
  if (!src || !dst || src->size() == 2 || !IsFolder(Parent(*dst))) return false;
  if (Under(fail_writes_, *src) || Under(fail_writes_, *dst)) return false;
  const Entry* source = Get(*src);
  if (source == nullptr) return false;
  const bool folder = (source->attributes & kAttrDirectory) != 0;
  // A rename that only changes letter case skips the target checks and rewrites the display path
  // under the same key.
  const bool same = Key(*src) == Key(*dst);
  if (!same) {
    if (const Entry* target = Get(*dst)) {
      if (folder || (target->attributes & (kAttrDirectory | kAttrReadOnly)) != 0) return false;
      entries_.erase(Key(*dst));
    }
    // A folder cannot move into itself.
    if (folder && Key(*dst).compare(0, Key(*src).size() + 1, Key(*src) + "\\") == 0) return false;
  }
  const std::string src_key = Key(*src);
  // Entries are collected and reinserted after the scan, because inserting while scanning the map
  // could visit a moved entry again. Example: C:\a to C:\b turns C:\a\x.txt into C:\b\x.txt,
  // keeping its attributes, contents and creation number.
  std::vector<Entry> moved;
  for (auto it = entries_.begin(); it != entries_.end();) {
    const std::string& key = it->first;
    if (key == src_key || (key.size() > src_key.size() && key.compare(0, src_key.size(), src_key) == 0 &&
                           key[src_key.size()] == '\\')) {
      Entry e = it->second;
      e.path = *dst + e.path.substr(src->size());
      moved.push_back(std::move(e));
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  for (Entry& e : moved) entries_[Key(e.path)] = std::move(e);
  return true;
}

bool SimFileSystem::MoveFileTo(const std::string& from, const std::string& to) {
  auto src = Normalise(from);
  auto dst = Normalise(to);
  // Unlike RenameFile, any existing target fails, including the source itself under other letter
  // case, and folders cannot be moved.
  if (!src || !dst || Get(*dst) != nullptr) return false;
  const Entry* source = Get(*src);
  if (source == nullptr || (source->attributes & kAttrDirectory) != 0) return false;
  return RenameFile(from, to);
}

bool SimFileSystem::FolderWritable(const std::string& folder) {
  auto n = Normalise(folder);
  // Probing a child name lets a prefix that names the folder or any of its parents match through
  // Under's backslash rule.
  return n && IsFolder(*n) && !Under(fail_writes_, *n + "\\~probe");
}

void SimFileSystem::AddFolder(const std::string& path) {
  // Refused-folder faults are set aside while setup creates the chain, then restored. clear()
  // gives the moved-from vector a known empty state.
  auto saved = std::move(refuse_folders_);
  refuse_folders_.clear();
  SimFileSystem::CreateDirectories(path);  // also runs from the constructor: no virtual call
  refuse_folders_ = std::move(saved);
}

void SimFileSystem::AddFile(const std::string& path, std::string_view contents, uint32_t attributes) {
  auto n = Normalise(path);
  if (!n) return;
  AddFolder(Parent(*n));
  // The directory bit is stripped, and Put is called directly, so write faults and the short-write
  // limit do not apply.
  Put(*n, attributes & ~static_cast<uint32_t>(kAttrDirectory), std::string(contents));
}

bool SimFileSystem::SetAttributes(const std::string& path, uint32_t attributes) {
  auto n = Normalise(path);
  if (!n) return false;
  auto it = entries_.find(Key(*n));
  if (it == entries_.end()) return false;
  // The directory bit always comes from the entry, so this cannot turn a file into a folder or
  // back. The drive root has no entry and answers false.
  const uint32_t dir = it->second.attributes & kAttrDirectory;
  it->second.attributes = (attributes & ~static_cast<uint32_t>(kAttrDirectory)) | dir;
  return true;
}

std::optional<std::string> SimFileSystem::Contents(const std::string& path) const {
  auto n = Normalise(path);
  if (!n) return std::nullopt;
  const Entry* e = Get(*n);
  if (e == nullptr || (e->attributes & kAttrDirectory) != 0) return std::nullopt;
  return e->contents;
}

void SimFileSystem::SetExecutablePath(const std::string& path) {
  executable_ = path;
  const size_t slash = path.rfind('\\');
  current_ = slash == std::string::npos ? std::string("C:\\") : path.substr(0, slash);
  if (!SimFileSystem::FileExists(path)) AddFile(path, {});
}

void SimFileSystem::FailWritesUnder(const std::string& prefix) {
  if (auto n = Normalise(prefix)) fail_writes_.push_back(Key(*n));
}

void SimFileSystem::FailReadsUnder(const std::string& prefix) {
  if (auto n = Normalise(prefix)) fail_reads_.push_back(Key(*n));
}

void SimFileSystem::RefuseFoldersUnder(const std::string& prefix) {
  if (auto n = Normalise(prefix)) refuse_folders_.push_back(Key(*n));
}

void SimFileSystem::ClearFaults() {
  fail_writes_.clear();
  fail_reads_.clear();
  refuse_folders_.clear();
  short_write_ = -1;
}

std::vector<std::string> SimFileSystem::Entries() const {
  std::vector<const Entry*> all;
  for (const auto& [key, e] : entries_) all.push_back(&e);
  // The map orders by key, so sorting by creation number restores creation order. Removed entries
  // leave gaps in the numbers that have no effect.
  std::sort(all.begin(), all.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
  std::vector<std::string> out;
  out.reserve(all.size());
  for (const Entry* e : all) out.push_back(e->path);
  return out;
}

}  // namespace nimbrel::platform
