// Process snapshot (toolhelp), modules and working set (PSAPI), version texts (version.dll).
// Toolhelp, PSAPI and QueryFullProcessImageNameW are looked up at run time: Windows NT 4
// has no toolhelp, 9x no PSAPI, and only NT 6 and later the full image name; a missing
// function fails its call quietly.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {

constexpr DWORD kQueryLimitedInformation = 0x1000;  // PROCESS_QUERY_LIMITED_INFORMATION (NT 6)

struct ProcessFunctions {
  using SnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
  using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32W*);
  using EnumModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
  using ModuleNameFn = DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD);
  using MemoryInfoFn = BOOL(WINAPI*)(HANDLE, PROCESS_MEMORY_COUNTERS*, DWORD);
  using FullImageNameFn = BOOL(WINAPI*)(HANDLE, DWORD, LPWSTR, DWORD*);
  // ntdll's 64-bit query for a 32-bit program on 64-bit Windows: NTSTATUS (HANDLE, class,
  // buffer, length, returned length).
  using Query64Fn = LONG(NTAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);

  SnapshotFn create_snapshot = nullptr;
  WalkFn process_first = nullptr, process_next = nullptr;
  EnumModulesFn enum_modules = nullptr;
  ModuleNameFn module_file_name = nullptr;
  MemoryInfoFn memory_info = nullptr;
  FullImageNameFn full_image_name = nullptr;
  Query64Fn query_information64 = nullptr;

  ProcessFunctions() {
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    create_snapshot = GetProc<SnapshotFn>(kernel, "CreateToolhelp32Snapshot");
    process_first = GetProc<WalkFn>(kernel, "Process32FirstW");
    process_next = GetProc<WalkFn>(kernel, "Process32NextW");
    full_image_name = GetProc<FullImageNameFn>(kernel, "QueryFullProcessImageNameW");
    if (RunsOnWow64())
      query_information64 =
          GetProc<Query64Fn>(::GetModuleHandleW(L"ntdll.dll"), "NtWow64QueryInformationProcess64");
    // Kept loaded for the program's life, like the system's own libraries.
    const HMODULE psapi = ::LoadLibraryW(L"PSAPI.dll");
    enum_modules = GetProc<EnumModulesFn>(psapi, "EnumProcessModules");
    module_file_name = GetProc<ModuleNameFn>(psapi, "GetModuleFileNameExW");
    memory_info = GetProc<MemoryInfoFn>(psapi, "GetProcessMemoryInfo");
  }
};

const ProcessFunctions& Functions() {
  static const ProcessFunctions functions;
  return functions;
}

}  // namespace

bool Win32Processes::Snapshot(std::vector<ProcessEntry>& out) {
  out.clear();
  const ProcessFunctions& f = Functions();
  if (f.create_snapshot == nullptr || f.process_first == nullptr || f.process_next == nullptr) return false;
  UniqueHandle snap(f.create_snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return false;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = f.process_first(snap.Get(), &pe); ok; ok = f.process_next(snap.Get(), &pe)) {
    ProcessEntry e;
    e.process_id = pe.th32ProcessID;
    e.exe_file = NarrowField(pe.szExeFile, MAX_PATH);
    e.usage = pe.cntUsage;
    e.default_heap_id = static_cast<uint32_t>(pe.th32DefaultHeapID);
    e.module_id = pe.th32ModuleID;
    e.threads = pe.cntThreads;
    e.parent_process_id = pe.th32ParentProcessID;
    e.base_priority = pe.pcPriClassBase;
    e.flags = pe.dwFlags;
    out.push_back(std::move(e));
  }
  return true;
}

bool Win32Processes::ModulePath(uint32_t process_id, std::string& path) {
  const ProcessFunctions& f = Functions();
  if (f.enum_modules == nullptr || f.module_file_name == nullptr) return false;
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!process) return false;
  std::vector<HMODULE> modules(1024);
  DWORD needed = 0;
  if (!f.enum_modules(process.Get(), modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)),
                      &needed))
    return false;
  const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 1024);
  for (DWORD i = 0; i < count; ++i) {
    const std::wstring file = GrowingText(
        [&](wchar_t* buf, DWORD size) { return f.module_file_name(process.Get(), modules[i], buf, size); });
    const size_t dot = file.rfind(L'.');
    if (dot != std::wstring::npos && ::lstrcmpiW(file.c_str() + dot, L".exe") == 0) {
      path = Narrow(file);
      return true;
    }
  }
  return false;
}

bool Win32Processes::FullImageName(uint32_t process_id, std::string& path) {
  const ProcessFunctions& f = Functions();
  if (f.full_image_name == nullptr) return false;
  UniqueHandle process(::OpenProcess(kQueryLimitedInformation, FALSE, process_id));
  if (!process) return false;
  // Too small a buffer fails the call (ERROR_INSUFFICIENT_BUFFER) without the size it needs.
  std::wstring name(MAX_PATH + 1, L'\0');
  for (int attempt = 0; attempt < 8; ++attempt) {
    DWORD size = static_cast<DWORD>(name.size());
    if (f.full_image_name(process.Get(), 0, name.data(), &size)) {
      if (size == 0) return false;
      path = Narrow(std::wstring_view(name.data(), std::min<size_t>(size, name.size())));
      return true;
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    name.assign(name.size() * 4, L'\0');
  }
  return false;
}

bool Win32Processes::WorkingSetSize(uint32_t process_id, uint64_t& bytes) {
  const ProcessFunctions& f = Functions();
  if (f.memory_info == nullptr) return false;
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process_id));
  // Services and elevated programs refuse that right to a user; since Vista the limited
  // right is enough for the counters, and most processes grant it.
  if (!process) process.Reset(::OpenProcess(kQueryLimitedInformation | PROCESS_VM_READ, FALSE, process_id));
  if (!process) process.Reset(::OpenProcess(kQueryLimitedInformation, FALSE, process_id));
  if (!process) return false;
  // The 32-bit record's counters end at 4 GB; a 64-bit process may use more.
  if (f.query_information64 != nullptr) {
    struct VmCounters64 {  // VM_COUNTERS as 64-bit Windows lays it out
      ULONGLONG peak_virtual_size, virtual_size;
      ULONG page_fault_count, padding;
      ULONGLONG peak_working_set_size, working_set_size;
      ULONGLONG rest[7];
    } counters{};
    constexpr ULONG kProcessVmCounters = 3;
    if (f.query_information64(process.Get(), kProcessVmCounters, &counters, sizeof counters, nullptr) >= 0) {
      bytes = counters.working_set_size;
      return true;
    }
  }
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (!f.memory_info(process.Get(), &pmc, sizeof pmc)) return false;
  bytes = pmc.WorkingSetSize;
  return true;
}

bool Win32Processes::VersionStrings(const std::string& file, const std::vector<std::string>& keys,
                                    std::vector<std::optional<std::string>>& values) {
  values.assign(keys.size(), std::nullopt);
  DWORD ignored = 0;
  const std::wstring wide = Widen(ReadableFile(file));  // a 64-bit program's own, not its 32-bit twin
  const DWORD size = ::GetFileVersionInfoSizeW(wide.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<char> info(size);
  if (!::GetFileVersionInfoW(wide.c_str(), 0, size, info.data())) return false;
  // The first translation names the string block: language and code page, four hex digits each.
  WORD* translation = nullptr;
  UINT len = 0;
  if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &len) ||
      translation == nullptr || len < 2 * sizeof(WORD))
    return true;
  char block[16];
  std::snprintf(block, sizeof block, "%04X%04X", translation[0], translation[1]);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::wstring query = Widen(std::string("StringFileInfo\\") + block + "\\" + keys[i]);
    wchar_t* text = nullptr;
    // The length is in characters, the terminator included or not.
    if (::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &len) &&
        text != nullptr)
      values[i] = NarrowField(text, len);
  }
  return true;
}

TerminateResult Win32Processes::Terminate(uint32_t process_id, uint32_t wait_ms) {
  // SYNCHRONIZE as well, or the wait for the end would fail at once. A process that grants
  // the end but not the wait is still ended, without the wait.
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id));
  const bool can_wait = static_cast<bool>(process);
  if (!process) process.Reset(::OpenProcess(PROCESS_TERMINATE, FALSE, process_id));
  // An ID that names no process is refused as a bad parameter, one that may not be ended
  // (another user's, a higher integrity level's) as access denied.
  if (!process)
    return ::GetLastError() == ERROR_INVALID_PARAMETER ? TerminateResult::Gone : TerminateResult::Refused;
  // Ended already, its object still held by someone: Windows would refuse a second end.
  if (can_wait && ::WaitForSingleObject(process.Get(), 0) == WAIT_OBJECT_0) return TerminateResult::Gone;
  if (!::TerminateProcess(process.Get(), 0xFFFFFFFF)) return TerminateResult::Refused;
  if (can_wait) ::WaitForSingleObject(process.Get(), wait_ms);
  return TerminateResult::Ended;
}

OsVersion Win32Processes::Version() {
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  OsVersion out;
  if (::GetVersionExW(&v)) out = {v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion};
  out.wow64 = RunsOnWow64();
  return out;
}

uint32_t Win32Processes::CurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace nimbrel::platform::win32
