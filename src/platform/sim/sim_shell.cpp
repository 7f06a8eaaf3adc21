/*
 * Simulates the Windows shell for tests. Execute, open, properties and help requests are only
 * recorded, while shortcuts, special folders, environment variables, executable types and icons
 * answer from tables the test fills through the Set methods. Existence checks go to the shared
 * FileSystem, so shortcuts, icons, properties and the default executable type follow what the
 * simulated disk holds. SimHotKeys keeps reference-counted atoms matched without letter case, plus
 * a table of registered key combinations. SimResources serves byte blocks looked up by lower-cased
 * type and name.
 */
#include "platform/sim/sim_shell.h"

#include "platform/file_system.h"
#include "platform/sim/sim_text.h"
#include "resources/english_lng.h"

namespace nimbrel::platform {

namespace {
// Prefix that CreateShortcut writes and ResolveShortcut requires; it is built with an explicit
// length of 13 so the embedded zero bytes belong to it.
constexpr std::string_view kLinkMagic("L\0\0\0sim-link\0", 13);
}  // namespace

// Seeds five special folders and five environment variables; SetFolderPath and SetEnvironment can
// replace any of them later.
SimShell::SimShell(FileSystem& files) : files_(files) {
  folders_[SpecialFolder::Startup] =
      "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup";
  folders_[SpecialFolder::CommonStartup] =
      "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
  folders_[SpecialFolder::Windows] = "C:\\Windows";
  folders_[SpecialFolder::System] = "C:\\Windows\\system32";
  folders_[SpecialFolder::AppData] = "C:\\Users\\User\\AppData\\Roaming";
  // Goes through SetEnvironment so the names are stored lower-cased, the same way later lookups
  // search them.
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"SystemRoot", "C:\\Windows"},
                                    {"windir", "C:\\Windows"},
                                    {"ProgramFiles", "C:\\Program Files"},
                                    {"ProgramData", "C:\\ProgramData"},
                                    {"APPDATA", "C:\\Users\\User\\AppData\\Roaming"}})
    SetEnvironment(name, value);
}

// Only records the request; under FailExecute the call is still recorded but reports failure.
bool SimShell::Execute(const std::string& verb, const std::string& file, const std::string& params) {
  executed_.push_back({verb, file, params});
  return !fail_execute_;
}

bool SimShell::OpenFor(uintptr_t owner_window, const std::string& file) {
  // Recorded as an "open" verb with no parameters, carrying the owner window that Execute leaves
  // at zero.
  executed_.push_back({"open", file, "", owner_window});
  return !fail_execute_;
}

bool SimShell::ShowProperties(const std::string& file) {
  properties_.push_back(file);
  // The file is recorded even on failure; success needs no execute fault and an existing file.
  return !fail_execute_ && files_.FileExists(file);
}

bool SimShell::TaskbarPosition(TaskbarEdge& edge, Rect& rect) {
  // On failure edge and rect are left untouched.
  if (fail_taskbar_) return false;
  edge = edge_;
  rect = taskbar_;
  return true;
}

bool SimShell::ResolveShortcut(const std::string& link, std::string& target, std::string& args) {
  // A link file that does not exist fails even when SetShortcut registered it.
  if (!files_.FileExists(link)) return false;
  // Registered entries, keyed by lower-cased path, take precedence over what the file contains.
  auto it = shortcuts_.find(LowerCase(link));
  if (it != shortcuts_.end()) {
    target = it->second.first;
    args = it->second.second;
    return true;
  }
  // A file made by CreateShortcut carries its target and arguments, wherever it is moved.
  std::string contents;
  // rfind at position 0 only tests for the prefix at the very start; a file without it fails.
  if (!files_.ReadFile(link, contents) || contents.rfind(kLinkMagic, 0) != 0) return false;
  const std::string rest = contents.substr(kLinkMagic.size());
  // The first zero byte after the prefix splits target from arguments, and everything after it,
  // further zero bytes included, becomes the arguments: the prefix, C:\a.exe, a zero byte and -x
  // give target C:\a.exe and arguments -x.
  const size_t split = rest.find('\0');
  if (split == std::string::npos) return false;
  target = rest.substr(0, split);
  args = rest.substr(split + 1);
  return true;
}

void SimShell::ShowHelp(const std::string& file, HelpCommand command) { help_.push_back({file, command}); }

bool SimShell::FolderPath(SpecialFolder folder, std::string& path) {
  auto it = folders_.find(folder);
  // A folder set to the empty string counts as absent, so SetFolderPath can model a system without
  // that folder.
  if (it == folders_.end() || it->second.empty()) return false;
  path = it->second;
  return true;
}

uint32_t SimShell::ExeType(const std::string& file) {
  // A type set by SetExeType wins, even for a file that does not exist or is not an .exe.
  if (auto it = exe_types_.find(LowerCase(file)); it != exe_types_.end()) return it->second;
  const std::string lower = LowerCase(file);
  // The name must be longer than its extension, so ".exe" alone does not count; the test runs on
  // the LowerCase form.
  const bool exe = lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".exe") == 0;
  // Only existing .exe files get the fixed default type; everything else gives 0.
  return exe && files_.FileExists(file) ? 0x04004550u : 0u;
}

IconHandle SimShell::NewIcon(const std::string& file) {
  // Handles count up from 0x10000 and are never handed out twice, so a destroyed handle stays
  // invalid; 0 means no icon.
  if (no_icon_.count(LowerCase(file)) != 0 || !files_.FileExists(file)) return 0;
  const IconHandle icon = next_icon_++;
  icons_.insert(icon);
  return icon;
}

IconHandle SimShell::ExtractFileIcon(const std::string& file, uint32_t index) {
  // Only a file's first icon exists here; any other index gives 0.
  return index == 0 ? NewIcon(file) : 0;
}

IconHandle SimShell::SmallFileIcon(const std::string& file) { return NewIcon(file); }

void SimShell::DestroyIcon(IconHandle icon) {
  // Releasing a handle that is not live, including one destroyed twice, is counted instead of
  // ignored.
  if (icons_.erase(icon) == 0) ++invalid_icon_releases_;
}

bool SimShell::DrawIconPicture(IconHandle icon, int32_t size, IconPicture& out) {
  // Fails for a destroyed or unknown handle and for a size of zero or below.
  if (icons_.count(icon) == 0 || size <= 0) return false;
  const auto n = static_cast<size_t>(size) * static_cast<size_t>(size);
  out.size = size;
  // Every pixel gets the same colour: the handle times a fixed constant, cut to the low 24 bits,
  // so the colour depends only on the handle.
  out.pixels.assign(n, static_cast<uint32_t>(icon * 2654435761u) & 0xFFFFFFu);
  out.opaque.assign(n, 1);
  // Indices of the four corners in the row-major grid: for size 3 they are 0, 2, 6 and 8; for size
  // 1 all four are 0.
  for (const int32_t corner : {0, size - 1, size * (size - 1), size * size - 1})
    out.opaque[static_cast<size_t>(corner)] = 0;
  return true;
}

bool SimShell::CreateShortcut(const std::string& link, const std::string& target, const std::string& args) {
  // Writes the layout ResolveShortcut parses; fails when the file system refuses the write.
  return files_.WriteFile(link, std::string(kLinkMagic) + target + '\0' + args);
}

void SimShell::SetShortcut(const std::string& link, const std::string& target, const std::string& args) {
  // Kept only in memory; ResolveShortcut still needs the link file itself to exist.
  shortcuts_[LowerCase(link)] = {target, args};
}

void SimShell::SetFolderPath(SpecialFolder folder, const std::string& path) { folders_[folder] = path; }

void SimShell::SetEnvironment(const std::string& name, const std::string& value) {
  environment_[LowerCase(name)] = value;
}

// Replaces each %name% whose name is known, matching without case; unknown names and a mark with
// no partner stay as written. Example: "a%b%windir%" keeps "a%b" because b is unknown, then the
// second mark opens %windir%, giving "a%bC:\Windows".
std::string SimShell::ExpandEnvironment(const std::string& text) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t open = text.find('%', pos);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    // Without a closing mark the loop stops and the rest is copied unchanged at the end.
    if (close == std::string::npos) break;
    out.append(text, pos, open - pos);
    const auto it = environment_.find(LowerCase(text.substr(open + 1, close - open - 1)));
    if (it != environment_.end()) {
      out += it->second;
      pos = close + 1;
    } else {
      out += '%';  // not a variable: the second mark may open the next one
      pos = open + 1;
    }
  }
  return out + text.substr(pos);
}

void SimShell::SetExeType(const std::string& file, uint32_t type) { exe_types_[LowerCase(file)] = type; }

void SimShell::SetNoIcon(const std::string& file) { no_icon_.insert(LowerCase(file)); }

// ---- atoms and hotkeys ----

uint16_t SimHotKeys::AddGlobalAtom(const std::string& name) {
  // The empty name and the fault both give 0, the value that means no atom.
  if (fail_add_atom_ || name.empty()) return 0;
  // A name already present, matched without letter case, gains a reference and keeps its atom; the
  // stored name keeps the case of its first addition.
  for (auto& [atom, entry] : atoms_)
    if (EqualNoCase(entry.name, name)) {
      ++entry.references;
      return atom;
    }
  // New atoms number upward from 0xC000, and a deleted atom's number is not handed out again.
  const uint16_t atom = next_atom_++;
  atoms_[atom] = {name, 1};
  return atom;
}

void SimHotKeys::DeleteGlobalAtom(uint16_t atom) {
  auto it = atoms_.find(atom);
  // An atom disappears only when its last reference goes; unknown atoms are ignored.
  if (it != atoms_.end() && --it->second.references == 0) atoms_.erase(it);
}

uint16_t SimHotKeys::FindGlobalAtom(const std::string& name) {
  for (const auto& [atom, entry] : atoms_)
    if (EqualNoCase(entry.name, name)) return atom;
  return 0;
}

bool SimHotKeys::Register(int id, uint32_t modifiers, uint32_t virtual_key) {
  // Fails for key 0, for an id already in use and for a combination another program holds.
  if (virtual_key == 0 || registered_.count(id) != 0 || held_.count({modifiers, virtual_key}) != 0)
    return false;
  // Each combination may be registered under one id only.
  for (const auto& [other, combo] : registered_)
    if (combo == std::make_pair(modifiers, virtual_key)) return false;
  registered_[id] = {modifiers, virtual_key};
  return true;
}

bool SimHotKeys::Unregister(int id) { return registered_.erase(id) != 0; }

void SimHotKeys::HoldByOther(uint32_t modifiers, uint32_t virtual_key, bool held) {
  if (held)
    held_.insert({modifiers, virtual_key});
  else
    held_.erase({modifiers, virtual_key});
}

std::string SimHotKeys::AtomName(uint16_t atom) const {
  auto it = atoms_.find(atom);
  return it == atoms_.end() ? std::string() : it->second.name;
}

// ---- resources ----

SimResources::SimResources() { Set("BINRES", "ENGLISH", std::string(resources::EnglishLng())); }

bool SimResources::Find(const std::string& type, const std::string& name, const void*& data, uint32_t& size) {
  if (missing_) return false;
  // Keys are lower-cased here and in Set alike, so lookups ignore case; data points into the
  // stored string, which stays in place until Set or Remove changes that entry.
  auto it = resources_.find({LowerCase(type), LowerCase(name)});
  if (it == resources_.end()) return false;
  data = it->second.data();
  size = static_cast<uint32_t>(it->second.size());
  return true;
}

void SimResources::Set(const std::string& type, const std::string& name, std::string bytes) {
  resources_[{LowerCase(type), LowerCase(name)}] = std::move(bytes);
}

void SimResources::Remove(const std::string& type, const std::string& name) {
  resources_.erase({LowerCase(type), LowerCase(name)});
}

}  // namespace nimbrel::platform
