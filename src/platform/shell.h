#pragma once
// Shell services: open documents, taskbar position, shortcut resolution, help, hotkeys.
#include <cstdint>
#include <string>
#include <vector>

namespace nimbrel::platform {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class TaskbarEdge { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// Folders the startup manager reads and falls back on, and the user's application data.
enum class SpecialFolder { Startup, CommonStartup, Windows, System, AppData };

// What the help viewer is asked to do.
enum class HelpCommand {
  ShowContents,  // open the help file at its table of contents
  CloseAll,      // close every help window of the process
};

using IconHandle = uintptr_t;  // an HICON; 0 is none

// An icon drawn at a square size: 0x00RRGGBB rows, top first, and which pixels are opaque.
struct IconPicture {
  int32_t size = 0;
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> opaque;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // ShellExecute with verb and show state SW_SHOWNORMAL; result ignored by callers.
  virtual bool Execute(const std::string& verb, const std::string& file, const std::string& params) = 0;
  // ShellExecute "open" of a file, folder or address on behalf of a window (an HWND, 0 for
  // none) that owns whatever the shell shows; SW_SHOWNORMAL.
  virtual bool OpenFor(uintptr_t owner_window, const std::string& file) = 0;
  virtual bool ShowProperties(const std::string& file) = 0;
  // SHAppBarMessage(ABM_GETTASKBARPOS).
  virtual bool TaskbarPosition(TaskbarEdge& edge, Rect& rect) = 0;
  virtual Rect WorkArea() = 0;
  virtual int32_t ScreenWidth() = 0;
  virtual int32_t ScreenHeight() = 0;
  // Target path and arguments of a .lnk file.
  virtual bool ResolveShortcut(const std::string& link, std::string& target, std::string& args) = 0;
  // The HTML Help viewer with the application window as owner; CloseAll names no file.
  virtual void ShowHelp(const std::string& file, HelpCommand command) = 0;
  // Full path without a trailing backslash; false when the system has none.
  virtual bool FolderPath(SpecialFolder folder, std::string& path) = 0;
  // Each %name% of the process's environment replaced by its value (ExpandEnvironmentStrings);
  // a name the environment lacks stays as written.
  virtual std::string ExpandEnvironment(const std::string& text) = 0;
  // SHGetFileInfo(SHGFI_EXETYPE) result: 0 when not an executable.
  virtual uint32_t ExeType(const std::string& file) = 0;
  // Icons belong to the caller, who releases them with DestroyIcon.
  // Icon `index` of the file (ExtractIconA), falling back on the icon of its type
  // (ExtractAssociatedIconA) when that gives none.
  virtual IconHandle ExtractFileIcon(const std::string& file, uint32_t index) = 0;
  // The small icon the shell shows for a file (SHGetFileInfo), a program's own read from it.
  virtual IconHandle SmallFileIcon(const std::string& file) = 0;
  virtual void DestroyIcon(IconHandle icon) = 0;
  // The icon drawn at size x size pixels; false when it cannot be drawn.
  virtual bool DrawIconPicture(IconHandle icon, int32_t size, IconPicture& out) = 0;
  // A shortcut file made with the shell link object (tests seed startup folders with it).
  virtual bool CreateShortcut(const std::string& link, const std::string& target,
                              const std::string& args) = 0;
};

// Global atoms and system-wide hotkeys of the application window.
class HotKeys {
 public:
  virtual ~HotKeys() = default;
  virtual uint16_t AddGlobalAtom(const std::string& name) = 0;  // 0 on failure
  virtual void DeleteGlobalAtom(uint16_t atom) = 0;
  virtual uint16_t FindGlobalAtom(const std::string& name) = 0;
  virtual bool Register(int id, uint32_t modifiers, uint32_t virtual_key) = 0;
  virtual bool Unregister(int id) = 0;
};

// Resources linked into the program image ("BINRES"/"ENGLISH" and the like).
class Resources {
 public:
  virtual ~Resources() = default;
  // Bytes of a resource of the program's own module; false when not found or not loadable.
  virtual bool Find(const std::string& type, const std::string& name, const void*& data, uint32_t& size) = 0;
};

}  // namespace nimbrel::platform
