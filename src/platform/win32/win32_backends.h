/*
 * Declares the Windows classes behind each platform interface, and the lookup of the two window
 * handles the framework hands over. Functions that some Windows versions lack are held as untyped
 * pointers, nullptr where the system does not have them. Most classes keep no state of their own.
 * The exceptions are these functions found at run time, the clock's wrap count under its mutex,
 * and the console settings Win32Instances keeps between calls.
 */
#pragma once
// The Windows implementation of each platform interface: one thin call per operation.
// Portable code never includes this; it gets the platform through InstallSystemPlatform.
#include <mutex>

#include "platform/platform.h"

namespace nimbrel::platform::win32 {

class Win32Memory : public Memory {
 public:
  Win32Memory();
  bool GlobalMemoryStatus(MemoryStatus& out) override;
  void* VirtualAlloc(size_t bytes) override;
  bool VirtualFree(void* base) override;

 private:
  // Because the pointer is held untyped, it must be cast back to the exact signature of
  // GlobalMemoryStatusEx before each call.
  void* status_ex_ = nullptr;  // GlobalMemoryStatusEx when kernel32 has it
};

// Win32Cpu reads the three counters that CpuCounters carries; function_ is the only thing it keeps
// between reads.
class Win32Cpu : public CpuCounterSource {
 public:
  bool Read(CpuCounters& out) override;

 private:
  // While function_ is still nullptr, each Read looks the function up again rather than giving up
  // for good.
  void* function_ = nullptr;  // ntdll's NtQuerySystemInformation, kept after the first successful lookup
};

class Win32Locale : public Locale {
 public:
  char DecimalSeparator() override;
  std::string LongTimeFormat() override;
  std::string FormatLongTime(const LocalTime& t) override;
  std::string FormatTime(const LocalTime& t, const std::string& picture) override;
  LocalTime Now() override;
  std::string SystemTextToUtf8(const std::string& text) override;
  int CompareText(const std::string& a, const std::string& b, bool ignore_case) override;
  std::string LowerCase(const std::string& text) override;
};

class Win32Clock : public Clock {
 public:
  // The std::mutex member makes Win32Clock neither copyable nor movable; it stays where it was
  // built.
  Win32Clock();
  void Sleep(uint32_t milliseconds) override;
  uint64_t TickCount() override;
  uint64_t FileTimeNow() override;

 private:
  void* tick_count64_ = nullptr;  // GetTickCount64 (Vista and later)
  std::mutex mutex_;              // guards the wrap count of the 32-bit fallback
  // This is the previous 32-bit reading; a new one below it means the counter passed 2^32 ms,
  // about 49.7 days, and wraps_ grows by one. For example, last_ 0xFFFFFF00 followed by 0x100
  // counts one wrap.
  uint32_t last_ = 0;
  uint64_t wraps_ = 0;
};

// Clipboard calls follow the Windows rules: EnumFormats and GetData need the clipboard opened by
// Open, and EnumFormats starts from 0 and answers 0 after the last format.
class Win32Clipboard : public Clipboard {
 public:
  int CountFormats() override;
  bool Open() override;
  bool Close() override;
  bool Empty() override;
  uint32_t EnumFormats(uint32_t previous) override;
  // GetData returns a handle as an integer; GlobalSize, given the same value, answers its size in
  // bytes.
  uintptr_t GetData(uint32_t format) override;
  uint64_t GlobalSize(uintptr_t handle) override;
  // SequenceNumber changes whenever the clipboard's contents change, so comparing two readings
  // shows whether the contents must be read again.
  uint32_t SequenceNumber() override;
};

class Win32Registry : public Registry {
 public:
  bool OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) override;
  bool OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) override;
  void CloseKey(RegKey key) override;
  RegType ValueType(RegKey key, const std::string& name) override;
  bool ReadDword(RegKey key, const std::string& name, uint32_t& value) override;
  bool ReadString(RegKey key, const std::string& name, std::string& value) override;
  bool WriteDword(RegKey key, const std::string& name, uint32_t value) override;
  bool WriteString(RegKey key, const std::string& name, const std::string& value) override;
  bool WriteBinary(RegKey key, const std::string& name, const std::string& bytes) override;
  bool DeleteValue(RegKey key, const std::string& name) override;
  bool EnumValueNames(RegKey key, std::vector<std::string>& names) override;
  bool OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) override;
  bool EnumValues(RegKey key, std::vector<RegValue>& values) override;
  bool ReadValue(RegKey key, const std::string& name, RegValue& value) override;
};

class Win32FileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  bool CreateDirectories(const std::string& path) override;
  std::vector<FindData> FindFiles(const std::string& pattern) override;
  bool RemoveFile(const std::string& path) override;
  bool ReadFile(const std::string& path, std::string& contents) override;
  bool WriteFile(const std::string& path, std::string_view contents) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool MoveFileTo(const std::string& from, const std::string& to) override;
  bool FolderWritable(const std::string& folder) override;
  std::string ExecutablePath() override;
};

class Win32Processes : public Processes {
 public:
  bool Snapshot(std::vector<ProcessEntry>& out) override;
  bool ModulePath(uint32_t process_id, std::string& path) override;
  bool WorkingSetSize(uint32_t process_id, uint64_t& bytes) override;
  bool FullImageName(uint32_t process_id, std::string& path) override;
  bool VersionStrings(const std::string& file, const std::vector<std::string>& keys,
                      std::vector<std::optional<std::string>>& values) override;
  TerminateResult Terminate(uint32_t process_id, uint32_t wait_ms) override;
  OsVersion Version() override;
  uint32_t CurrentProcessId() override;
};

class Win32Shell : public Shell {
 public:
  bool Execute(const std::string& verb, const std::string& file, const std::string& params) override;
  bool OpenFor(uintptr_t owner_window, const std::string& file) override;
  bool ShowProperties(const std::string& file) override;
  bool TaskbarPosition(TaskbarEdge& edge, Rect& rect) override;
  Rect WorkArea() override;
  int32_t ScreenWidth() override;
  int32_t ScreenHeight() override;
  bool ResolveShortcut(const std::string& link, std::string& target, std::string& args) override;
  void ShowHelp(const std::string& file, HelpCommand command) override;
  bool FolderPath(SpecialFolder folder, std::string& path) override;
  std::string ExpandEnvironment(const std::string& text) override;
  uint32_t ExeType(const std::string& file) override;
  IconHandle ExtractFileIcon(const std::string& file, uint32_t index) override;
  IconHandle SmallFileIcon(const std::string& file) override;
  void DestroyIcon(IconHandle icon) override;
  bool DrawIconPicture(IconHandle icon, int32_t size, IconPicture& out) override;
  bool CreateShortcut(const std::string& link, const std::string& target, const std::string& args) override;

 private:
  void* html_help_ = nullptr;  // HtmlHelpW of hhctrl.ocx, loaded on first use and kept
  // This is set on the first attempt, so a failed load of hhctrl.ocx is not retried on each
  // ShowHelp; html_help_ then stays nullptr.
  bool html_help_tried_ = false;
};

class Win32HotKeys : public HotKeys {
 public:
  uint16_t AddGlobalAtom(const std::string& name) override;
  void DeleteGlobalAtom(uint16_t atom) override;
  uint16_t FindGlobalAtom(const std::string& name) override;
  bool Register(int id, uint32_t modifiers, uint32_t virtual_key) override;
  bool Unregister(int id) override;
};

class Win32Resources : public Resources {
 public:
  bool Find(const std::string& type, const std::string& name, const void*& data, uint32_t& size) override;
};

class Win32Instances : public Instances {
 public:
  InstanceClaim Claim(const std::string& name) override;
  bool SendRequest(const std::string& window_class, const std::string& request, uint32_t timeout_ms,
                   uint32_t& reply) override;
  // Attaching gives the output of WriteConsoleLine a console to go to when the program was started
  // from one; the two members below keep what attaching found.
  bool AttachParentConsole() override;
  void WriteConsoleLine(const std::string& line) override;

 private:
  bool console_ = false;
  unsigned code_page_ = 0;  // of the caller's console, for output redirected to a file or pipe
};

// AnsiToUtf8 turns text in the system's ANSI code page into the UTF-8 that everything inside the
// program expects.
class Win32CodePage : public CodePage {
 public:
  std::string AnsiToUtf8(std::string_view text) override;
};

// The windows set through SetHelpOwnerWindow and SetHotKeyWindow.
uintptr_t HelpOwnerWindow();
// Both answer 0 until the framework has called SetHelpOwnerWindow or SetHotKeyWindow.
uintptr_t HotKeyWindow();

}  // namespace nimbrel::platform::win32
