#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace nimbrel::platform {

class FileSystem;

struct ShellCall {
  std::string verb, file, params;
  uintptr_t owner_window = 0;
};

struct HelpCall {
  std::string file;
  HelpCommand command = HelpCommand::ShowContents;
};

// Records what the program asks of the shell; icons exist for files that the
// simulated file system holds.
class SimShell : public Shell {
 public:
  explicit SimShell(FileSystem& files);

  bool Execute(const std::string& verb, const std::string& file, const std::string& params) override;
  bool OpenFor(uintptr_t owner_window, const std::string& file) override;
  bool ShowProperties(const std::string& file) override;
  bool TaskbarPosition(TaskbarEdge& edge, Rect& rect) override;
  Rect WorkArea() override { return work_area_; }
  int32_t ScreenWidth() override { return screen_width_; }
  int32_t ScreenHeight() override { return screen_height_; }
  bool ResolveShortcut(const std::string& link, std::string& target, std::string& args) override;
  void ShowHelp(const std::string& file, HelpCommand command) override;
  bool FolderPath(SpecialFolder folder, std::string& path) override;
  std::string ExpandEnvironment(const std::string& text) override;
  uint32_t ExeType(const std::string& file) override;
  IconHandle ExtractFileIcon(const std::string& file, uint32_t index) override;
  IconHandle SmallFileIcon(const std::string& file) override;
  void DestroyIcon(IconHandle icon) override;
  // A live icon draws as one colour taken from its handle, its corners transparent.
  bool DrawIconPicture(IconHandle icon, int32_t size, IconPicture& out) override;
  bool CreateShortcut(const std::string& link, const std::string& target, const std::string& args) override;

  // Screen 1024 x 768 with the taskbar at the bottom, 30 pixels high, unless set.
  void SetScreen(int32_t width, int32_t height) { screen_width_ = width, screen_height_ = height; }
  void SetTaskbar(TaskbarEdge edge, const Rect& rect) { edge_ = edge, taskbar_ = rect; }
  void FailTaskbarPosition(bool fail) { fail_taskbar_ = fail; }
  void SetWorkArea(const Rect& rect) { work_area_ = rect; }
  // Shortcut file -> target and arguments (the .lnk itself is up to the file system).
  void SetShortcut(const std::string& link, const std::string& target, const std::string& args = {});
  void SetFolderPath(SpecialFolder folder, const std::string& path);  // "" = the system has none
  // A variable of the environment (names without letter case); SystemRoot, windir,
  // ProgramFiles, ProgramData and APPDATA are set from the start.
  void SetEnvironment(const std::string& name, const std::string& value);
  void SetExeType(const std::string& file, uint32_t type);  // default for an existing .exe: 0x04004550
  void SetNoIcon(const std::string& file);                  // the shell finds no icon for it
  void FailExecute(bool fail) { fail_execute_ = fail; }

  const std::vector<ShellCall>& executed() const { return executed_; }
  const std::vector<std::string>& properties_shown() const { return properties_; }
  const std::vector<HelpCall>& help_calls() const { return help_; }
  size_t live_icons() const { return icons_.size(); }
  int invalid_icon_releases() const { return invalid_icon_releases_; }

 private:
  IconHandle NewIcon(const std::string& file);

  FileSystem& files_;
  int32_t screen_width_ = 1024, screen_height_ = 768;
  TaskbarEdge edge_ = TaskbarEdge::Bottom;
  Rect taskbar_{0, 738, 1024, 768};
  Rect work_area_{0, 0, 1024, 738};
  bool fail_taskbar_ = false, fail_execute_ = false;
  std::map<std::string, std::pair<std::string, std::string>> shortcuts_;  // lower-case link path
  std::map<SpecialFolder, std::string> folders_;
  std::map<std::string, std::string> environment_;  // by the name in lower case
  std::map<std::string, uint32_t> exe_types_;
  std::set<std::string> no_icon_;
  std::set<IconHandle> icons_;
  IconHandle next_icon_ = 0x10000;
  int invalid_icon_releases_ = 0;
  std::vector<ShellCall> executed_;
  std::vector<std::string> properties_;
  std::vector<HelpCall> help_;
};

class SimHotKeys : public HotKeys {
 public:
  uint16_t AddGlobalAtom(const std::string& name) override;
  void DeleteGlobalAtom(uint16_t atom) override;
  uint16_t FindGlobalAtom(const std::string& name) override;
  bool Register(int id, uint32_t modifiers, uint32_t virtual_key) override;
  bool Unregister(int id) override;

  // Another program has registered this combination: Register fails for it.
  void HoldByOther(uint32_t modifiers, uint32_t virtual_key, bool held = true);
  void FailAddAtom(bool fail) { fail_add_atom_ = fail; }
  // Registered hotkeys: id -> (modifiers, virtual key).
  const std::map<int, std::pair<uint32_t, uint32_t>>& registered() const { return registered_; }
  // Name of a live atom, "" when none.
  std::string AtomName(uint16_t atom) const;
  size_t atom_count() const { return atoms_.size(); }

 private:
  struct Atom {
    std::string name;
    int references;
  };
  std::map<uint16_t, Atom> atoms_;
  uint16_t next_atom_ = 0xC000;
  bool fail_add_atom_ = false;
  std::map<int, std::pair<uint32_t, uint32_t>> registered_;
  std::set<std::pair<uint32_t, uint32_t>> held_;
};

// Serves the built-in English file as "BINRES"/"ENGLISH", names without letter case.
class SimResources : public Resources {
 public:
  SimResources();
  bool Find(const std::string& type, const std::string& name, const void*& data, uint32_t& size) override;

  void Set(const std::string& type, const std::string& name, std::string bytes);
  void Remove(const std::string& type, const std::string& name);
  void SetMissing(bool missing) { missing_ = missing; }  // every lookup fails

 private:
  std::map<std::pair<std::string, std::string>, std::string> resources_;  // lower-case keys
  bool missing_ = false;
};

}  // namespace nimbrel::platform
