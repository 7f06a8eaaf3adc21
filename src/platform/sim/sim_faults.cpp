/*
 * Counts and fails platform calls for fault-sweep tests. SimFaults keeps one counter and the list
 * of counted call names under a mutex, and FailCall resets them and arms the k-th call. FaultLayer
 * wraps each interface of an existing Platform and exposes a second Platform built from those
 * wrappers. Each counted wrapper method asks Fails first. When Fails answers true, the method
 * returns a failure value without calling the inner object; otherwise it forwards the call. The
 * layer keeps references to the inner Platform and the SimFaults, so both must outlive it.
 */
#include "platform/sim/sim_faults.h"

namespace nimbrel::platform {

// Arms a sweep. Example: FailCall(3) lets counted calls 1 and 2 through, fails the third, and lets
// the fourth and later calls through, because calls_ only grows past fail_at_. A negative k
// becomes 0, which only counts. counting_ is set here and nothing in this class clears it again.
void SimFaults::FailCall(int k) {
  std::lock_guard lock(mutex_);
  calls_ = 0;
  fail_at_ = k > 0 ? k : 0;
  names_.clear();
  failed_ = nullptr;
  counting_ = true;
}

// The count covers only calls since the last FailCall, read under the same mutex that Fails uses.
int SimFaults::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

// Copies the stored pointers into strings, so the returned list stays valid after the next
// FailCall clears names_.
std::vector<std::string> SimFaults::names() const {
  std::lock_guard lock(mutex_);
  return {names_.begin(), names_.end()};
}

std::string SimFaults::failed() const {
  std::lock_guard lock(mutex_);
  // failed_ stays null until the armed call is reached. A sweep whose k is beyond the path's count
  // therefore ends with "" here.
  return failed_ != nullptr ? failed_ : "";
}

// Before the first FailCall this returns false at once, without naming or counting the call.
// BeforeCall runs before the mutex is taken, so the hook may call calls(), names() or failed(),
// which lock the same non-recursive mutex. The names stored are the string literals that the
// wrappers pass, and those live for the whole program.
bool SimFaults::Fails(const char* call) {
  if (!counting_.load(std::memory_order_relaxed)) return false;
  if (BeforeCall) BeforeCall(call);
  std::lock_guard lock(mutex_);
  names_.push_back(call);
  // With fail_at_ at 0, the pre-incremented count starts at 1 and never equals 0, so nothing
  // fails.
  if (++calls_ != fail_at_) return false;
  failed_ = call;
  return true;
}

namespace {

// Each counted call is named for the tests' traces; a failing one gets what Windows gives then.
class FaultyMemory : public Memory {
 public:
  FaultyMemory(Memory& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  // In every counted method, Fails is evaluated before the inner object through && or ?:. On the
  // armed call the inner call is skipped, so a failed call leaves the simulation's state
  // untouched.
  bool GlobalMemoryStatus(MemoryStatus& out) override {
    return !faults_.Fails("Memory.GlobalMemoryStatus") && inner_.GlobalMemoryStatus(out);
  }
  // A failed allocation gives nullptr. VirtualFree below is a release and passes through
  // uncounted.
  void* VirtualAlloc(size_t bytes) override {
    return faults_.Fails("Memory.VirtualAlloc") ? nullptr : inner_.VirtualAlloc(bytes);
  }
  bool VirtualFree(void* base) override { return inner_.VirtualFree(base); }

 private:
  Memory& inner_;
  SimFaults& faults_;
};

class FaultyCpu : public CpuCounterSource {
 public:
  FaultyCpu(CpuCounterSource& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  // A failed read leaves out as the caller passed it.
  bool Read(CpuCounters& out) override { return !faults_.Fails("Cpu.Read") && inner_.Read(out); }

 private:
  CpuCounterSource& inner_;
  SimFaults& faults_;
};

class FaultyLocale : public Locale {
 public:
  // Only SystemTextToUtf8 is counted. The separator, time formats, clock, comparison and case
  // mapping forward straight through.
  FaultyLocale(Locale& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  char DecimalSeparator() override { return inner_.DecimalSeparator(); }
  std::string LongTimeFormat() override { return inner_.LongTimeFormat(); }
  std::string FormatLongTime(const LocalTime& t) override { return inner_.FormatLongTime(t); }
  std::string FormatTime(const LocalTime& t, const std::string& picture) override {
    return inner_.FormatTime(t, picture);
  }
  LocalTime Now() override { return inner_.Now(); }
  std::string SystemTextToUtf8(const std::string& text) override {
    // A failed conversion yields an empty string.
    return faults_.Fails("Locale.SystemTextToUtf8") ? std::string() : inner_.SystemTextToUtf8(text);
  }
  int CompareText(const std::string& a, const std::string& b, bool ignore_case) override {
    return inner_.CompareText(a, b, ignore_case);
  }
  std::string LowerCase(const std::string& text) override { return inner_.LowerCase(text); }

 private:
  Locale& inner_;
  SimFaults& faults_;
};

class FaultyClipboard : public Clipboard {
 public:
  FaultyClipboard(Clipboard& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  // A failed count reads as no formats. A failed enumeration, GetData or GlobalSize answers 0.
  int CountFormats() override { return faults_.Fails("Clipboard.CountFormats") ? 0 : inner_.CountFormats(); }
  bool Open() override { return !faults_.Fails("Clipboard.Open") && inner_.Open(); }
  // Close is a release and is not counted, so a sweep never makes it fail.
  bool Close() override { return inner_.Close(); }
  bool Empty() override { return !faults_.Fails("Clipboard.Empty") && inner_.Empty(); }
  uint32_t EnumFormats(uint32_t previous) override {
    return faults_.Fails("Clipboard.EnumFormats") ? 0 : inner_.EnumFormats(previous);
  }
  uintptr_t GetData(uint32_t format) override {
    return faults_.Fails("Clipboard.GetData") ? 0 : inner_.GetData(format);
  }
  uint64_t GlobalSize(uintptr_t handle) override {
    return faults_.Fails("Clipboard.GlobalSize") ? 0 : inner_.GlobalSize(handle);
  }
  // 0 is its only failure, and an answer the callers take as it is: not counted.
  uint32_t SequenceNumber() override { return inner_.SequenceNumber(); }

 private:
  Clipboard& inner_;
  SimFaults& faults_;
};

class FaultyRegistry : public Registry {
 public:
  FaultyRegistry(Registry& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  bool OpenKey(RegRoot root, const std::string& path, bool create, RegKey& key) override {
    // The key is zeroed before counting, so a failed open hands back 0 rather than whatever the
    // caller's variable held. Otherwise the inner call receives the zeroed key.
    key = 0;
    return !faults_.Fails("Registry.OpenKey") && inner_.OpenKey(root, path, create, key);
  }
  bool OpenKeyReadOnly(RegRoot root, const std::string& path, RegKey& key) override {
    key = 0;
    return !faults_.Fails("Registry.OpenKeyReadOnly") && inner_.OpenKeyReadOnly(root, path, key);
  }
  void CloseKey(RegKey key) override { inner_.CloseKey(key); }
  RegType ValueType(RegKey key, const std::string& name) override {
    // A failed type query answers RegType::None.
    return faults_.Fails("Registry.ValueType") ? RegType::None : inner_.ValueType(key, name);
  }
  bool ReadDword(RegKey key, const std::string& name, uint32_t& value) override {
    // A failed read leaves value unchanged.
    return !faults_.Fails("Registry.ReadDword") && inner_.ReadDword(key, name, value);
  }
  bool ReadString(RegKey key, const std::string& name, std::string& value) override {
    return !faults_.Fails("Registry.ReadString") && inner_.ReadString(key, name, value);
  }
  bool WriteDword(RegKey key, const std::string& name, uint32_t value) override {
    return !faults_.Fails("Registry.WriteDword") && inner_.WriteDword(key, name, value);
  }
  bool WriteBinary(RegKey key, const std::string& name, const std::string& bytes) override {
    return !faults_.Fails("Registry.WriteBinary") && inner_.WriteBinary(key, name, bytes);
  }
  bool WriteString(RegKey key, const std::string& name, const std::string& value) override {
    return !faults_.Fails("Registry.WriteString") && inner_.WriteString(key, name, value);
  }
  bool DeleteValue(RegKey key, const std::string& name) override {
    return !faults_.Fails("Registry.DeleteValue") && inner_.DeleteValue(key, name);
  }
  bool EnumValueNames(RegKey key, std::vector<std::string>& names) override {
    // On the armed call, names is cleared, so the caller sees an empty list rather than one left
    // from earlier.
    if (!faults_.Fails("Registry.EnumValueNames")) return inner_.EnumValueNames(key, names);
    names.clear();
    return false;
  }
  bool OpenKeyForValues(RegRoot root, const std::string& path, RegKey& key) override {
    key = 0;
    return !faults_.Fails("Registry.OpenKeyForValues") && inner_.OpenKeyForValues(root, path, key);
  }
  bool EnumValues(RegKey key, std::vector<RegValue>& values) override {
    if (!faults_.Fails("Registry.EnumValues")) return inner_.EnumValues(key, values);
    values.clear();
    return false;
  }
  bool ReadValue(RegKey key, const std::string& name, RegValue& value) override {
    return !faults_.Fails("Registry.ReadValue") && inner_.ReadValue(key, name, value);
  }

 private:
  Registry& inner_;
  SimFaults& faults_;
};

class FaultyFileSystem : public FileSystem {
 public:
  FaultyFileSystem(FileSystem& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  bool FileExists(const std::string& path) override {
    return !faults_.Fails("Files.FileExists") && inner_.FileExists(path);
  }
  bool DirectoryExists(const std::string& path) override {
    return !faults_.Fails("Files.DirectoryExists") && inner_.DirectoryExists(path);
  }
  bool CreateDirectories(const std::string& path) override {
    return !faults_.Fails("Files.CreateDirectories") && inner_.CreateDirectories(path);
  }
  std::vector<FindData> FindFiles(const std::string& pattern) override {
    // A failed search reports no matches.
    if (faults_.Fails("Files.FindFiles")) return {};
    return inner_.FindFiles(pattern);
  }
  bool RemoveFile(const std::string& path) override {
    return !faults_.Fails("Files.RemoveFile") && inner_.RemoveFile(path);
  }
  bool ReadFile(const std::string& path, std::string& contents) override {
    return !faults_.Fails("Files.ReadFile") && inner_.ReadFile(path, contents);
  }
  // A write that fails after the file was opened (a full disk) leaves it truncated and half
  // written: the worst that a failed write does on Windows.
  bool WriteFile(const std::string& path, std::string_view contents) override {
    // Example: on the armed call, a 10-byte write stores its first 5 bytes, and a 7-byte write
    // stores 3. This half write goes to the inner object directly and is not counted. Its own
    // result is ignored, and false is returned.
    if (!faults_.Fails("Files.WriteFile")) return inner_.WriteFile(path, contents);
    inner_.WriteFile(path, contents.substr(0, contents.size() / 2));
    return false;
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    return !faults_.Fails("Files.RenameFile") && inner_.RenameFile(from, to);
  }
  bool MoveFileTo(const std::string& from, const std::string& to) override {
    return !faults_.Fails("Files.MoveFileTo") && inner_.MoveFileTo(from, to);
  }
  bool FolderWritable(const std::string& folder) override {
    return !faults_.Fails("Files.FolderWritable") && inner_.FolderWritable(folder);
  }
  std::string ExecutablePath() override { return inner_.ExecutablePath(); }

 private:
  FileSystem& inner_;
  SimFaults& faults_;
};

class FaultyProcesses : public Processes {
 public:
  FaultyProcesses(Processes& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  bool Snapshot(std::vector<ProcessEntry>& out) override {
    // out is cleared on failure, so no partial list reaches the caller.
    if (!faults_.Fails("Processes.Snapshot")) return inner_.Snapshot(out);
    out.clear();
    return false;
  }
  bool ModulePath(uint32_t process_id, std::string& path) override {
    return !faults_.Fails("Processes.ModulePath") && inner_.ModulePath(process_id, path);
  }
  bool FullImageName(uint32_t process_id, std::string& path) override {
    return !faults_.Fails("Processes.FullImageName") && inner_.FullImageName(process_id, path);
  }
  bool WorkingSetSize(uint32_t process_id, uint64_t& bytes) override {
    return !faults_.Fails("Processes.WorkingSetSize") && inner_.WorkingSetSize(process_id, bytes);
  }
  bool VersionStrings(const std::string& file, const std::vector<std::string>& keys,
                      std::vector<std::optional<std::string>>& values) override {
    if (!faults_.Fails("Processes.VersionStrings")) return inner_.VersionStrings(file, keys, values);
    // values gets one empty slot per key, so callers that index values by key position still find
    // the size they expect.
    values.assign(keys.size(), std::nullopt);
    return false;
  }
  TerminateResult Terminate(uint32_t process_id, uint32_t wait_ms) override {
    // A failed termination reads as Refused.
    return faults_.Fails("Processes.Terminate") ? TerminateResult::Refused
                                                : inner_.Terminate(process_id, wait_ms);
  }
  OsVersion Version() override { return inner_.Version(); }
  uint32_t CurrentProcessId() override { return inner_.CurrentProcessId(); }

 private:
  Processes& inner_;
  SimFaults& faults_;
};

class FaultyShell : public Shell {
 public:
  // WorkArea, the screen sizes, ShowHelp, ExpandEnvironment and DestroyIcon forward uncounted;
  // every other method here is counted. Failed icon and executable-type queries answer 0.
  FaultyShell(Shell& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  bool Execute(const std::string& verb, const std::string& file, const std::string& params) override {
    return !faults_.Fails("Shell.Execute") && inner_.Execute(verb, file, params);
  }
  bool OpenFor(uintptr_t owner_window, const std::string& file) override {
    return !faults_.Fails("Shell.OpenFor") && inner_.OpenFor(owner_window, file);
  }
  bool ShowProperties(const std::string& file) override {
    return !faults_.Fails("Shell.ShowProperties") && inner_.ShowProperties(file);
  }
  bool TaskbarPosition(TaskbarEdge& edge, Rect& rect) override {
    return !faults_.Fails("Shell.TaskbarPosition") && inner_.TaskbarPosition(edge, rect);
  }
  Rect WorkArea() override { return inner_.WorkArea(); }
  int32_t ScreenWidth() override { return inner_.ScreenWidth(); }
  int32_t ScreenHeight() override { return inner_.ScreenHeight(); }
  bool ResolveShortcut(const std::string& link, std::string& target, std::string& args) override {
    return !faults_.Fails("Shell.ResolveShortcut") && inner_.ResolveShortcut(link, target, args);
  }
  void ShowHelp(const std::string& file, HelpCommand command) override { inner_.ShowHelp(file, command); }
  // Its failure leaves the text as written, which is what callers get anyway: not counted.
  std::string ExpandEnvironment(const std::string& text) override { return inner_.ExpandEnvironment(text); }
  bool FolderPath(SpecialFolder folder, std::string& path) override {
    return !faults_.Fails("Shell.FolderPath") && inner_.FolderPath(folder, path);
  }
  uint32_t ExeType(const std::string& file) override {
    return faults_.Fails("Shell.ExeType") ? 0 : inner_.ExeType(file);
  }
  IconHandle ExtractFileIcon(const std::string& file, uint32_t index) override {
    return faults_.Fails("Shell.ExtractFileIcon") ? 0 : inner_.ExtractFileIcon(file, index);
  }
  IconHandle SmallFileIcon(const std::string& file) override {
    return faults_.Fails("Shell.SmallFileIcon") ? 0 : inner_.SmallFileIcon(file);
  }
  void DestroyIcon(IconHandle icon) override { inner_.DestroyIcon(icon); }
  bool DrawIconPicture(IconHandle icon, int32_t size, IconPicture& out) override {
    return !faults_.Fails("Shell.DrawIconPicture") && inner_.DrawIconPicture(icon, size, out);
  }
  bool CreateShortcut(const std::string& link, const std::string& target, const std::string& args) override {
    return !faults_.Fails("Shell.CreateShortcut") && inner_.CreateShortcut(link, target, args);
  }

 private:
  Shell& inner_;
  SimFaults& faults_;
};

class FaultyHotKeys : public HotKeys {
 public:
  FaultyHotKeys(HotKeys& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  uint16_t AddGlobalAtom(const std::string& name) override {
    // A failed atom add or lookup answers atom 0.
    return faults_.Fails("HotKeys.AddGlobalAtom") ? 0 : inner_.AddGlobalAtom(name);
  }
  void DeleteGlobalAtom(uint16_t atom) override { inner_.DeleteGlobalAtom(atom); }
  uint16_t FindGlobalAtom(const std::string& name) override {
    return faults_.Fails("HotKeys.FindGlobalAtom") ? 0 : inner_.FindGlobalAtom(name);
  }
  bool Register(int id, uint32_t modifiers, uint32_t virtual_key) override {
    return !faults_.Fails("HotKeys.Register") && inner_.Register(id, modifiers, virtual_key);
  }
  // Unregister, like DeleteGlobalAtom, is a release and passes through uncounted.
  bool Unregister(int id) override { return inner_.Unregister(id); }

 private:
  HotKeys& inner_;
  SimFaults& faults_;
};

class FaultyResources : public Resources {
 public:
  FaultyResources(Resources& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  bool Find(const std::string& type, const std::string& name, const void*& data, uint32_t& size) override {
    // A failed lookup leaves data and size as the caller passed them.
    return !faults_.Fails("Resources.Find") && inner_.Find(type, name, data, size);
  }

 private:
  Resources& inner_;
  SimFaults& faults_;
};

class FaultyInstances : public Instances {
 public:
  FaultyInstances(Instances& inner, SimFaults& faults) : inner_(inner), faults_(faults) {}
  InstanceClaim Claim(const std::string& name) override {
    // A failed claim reads as InstanceClaim::Failed. Console output below is forwarded uncounted.
    return faults_.Fails("Instances.Claim") ? InstanceClaim::Failed : inner_.Claim(name);
  }
  bool SendRequest(const std::string& window_class, const std::string& request, uint32_t timeout_ms,
                   uint32_t& reply) override {
    return !faults_.Fails("Instances.SendRequest") &&
           inner_.SendRequest(window_class, request, timeout_ms, reply);
  }
  bool AttachParentConsole() override {
    return !faults_.Fails("Instances.AttachParentConsole") && inner_.AttachParentConsole();
  }
  void WriteConsoleLine(const std::string& line) override { inner_.WriteConsoleLine(line); }

 private:
  Instances& inner_;
  SimFaults& faults_;
};

}  // namespace

// Members are constructed in declaration order, so every wrapper exists before platform, which is
// built from them; platform must stay the last member. Its initialiser is positional. The clock
// and the code page come straight from the inner Platform, so calls to them are never counted.
struct FaultLayer::Parts {
  Parts(Platform& p, SimFaults& f)
      : memory(p.memory, f),
        cpu(p.cpu, f),
        locale(p.locale, f),
        clipboard(p.clipboard, f),
        registry(p.registry, f),
        files(p.files, f),
        processes(p.processes, f),
        shell(p.shell, f),
        hotkeys(p.hotkeys, f),
        resources(p.resources, f),
        instances(p.instances, f),
        platform{memory,    cpu,   locale,  p.clock,   clipboard, registry,   files,
                 processes, shell, hotkeys, resources, instances, p.code_page} {}
  FaultyMemory memory;
  FaultyCpu cpu;
  FaultyLocale locale;
  FaultyClipboard clipboard;
  FaultyRegistry registry;
  FaultyFileSystem files;
  FaultyProcesses processes;
  FaultyShell shell;
  FaultyHotKeys hotkeys;
  FaultyResources resources;
  FaultyInstances instances;
  Platform platform;
};

// Parts lives on the heap behind a unique_ptr, so the wrappers and the Platform built on them keep
// one address for the layer's lifetime. The header deletes copying.
FaultLayer::FaultLayer(Platform& inner, SimFaults& faults) : parts_(std::make_unique<Parts>(inner, faults)) {}

// The destructor is defined here, where Parts is a complete type, because unique_ptr needs the
// complete type to destroy it.
FaultLayer::~FaultLayer() = default;

// Calls made through this Platform are counted; calls made straight to the inner Platform are not.
Platform& FaultLayer::platform() { return parts_->platform; }

}  // namespace nimbrel::platform
