// Process snapshot (toolhelp), modules and working set (PSAPI), version texts (version.dll).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {

bool Win32Processes::Snapshot(std::vector<ProcessEntry>& out) {
  out.clear();
  UniqueHandle snap(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return false;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = ::Process32First(snap.Get(), &pe); ok; ok = ::Process32Next(snap.Get(), &pe)) {
    ProcessEntry e;
    e.process_id = pe.th32ProcessID;
    e.exe_file = pe.szExeFile;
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
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!process) return false;
  HMODULE modules[1024];
  DWORD needed = 0;
  if (!::EnumProcessModules(process.Get(), modules, sizeof modules, &needed)) return false;
  const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), 1024);
  for (DWORD i = 0; i < count; ++i) {
    char name[513] = {};
    const DWORD n = ::GetModuleFileNameExA(process.Get(), modules[i], name, sizeof name);
    if (n == 0) continue;
    const std::string file(name, n);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && ::lstrcmpiA(file.c_str() + dot, ".exe") == 0) {
      path = file;
      return true;
    }
  }
  return false;
}

bool Win32Processes::WorkingSetSize(uint32_t process_id, uint64_t& bytes) {
  UniqueHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process_id));
  if (!process) return false;
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof pmc;
  if (!::GetProcessMemoryInfo(process.Get(), &pmc, sizeof pmc)) return false;
  bytes = pmc.WorkingSetSize;
  return true;
}

bool Win32Processes::VersionString(const std::string& file, const std::string& key, std::string& value) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeA(file.c_str(), &ignored);
  if (size == 0) return false;
  std::vector<char> info(size);
  if (!::GetFileVersionInfoA(file.c_str(), 0, size, info.data())) return false;
  // The first translation names the string block: language and code page, four hex digits each.
  WORD* translation = nullptr;
  UINT len = 0;
  if (!::VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                        &len) ||
      len < 2 * sizeof(WORD))
    return false;
  char block[64];
  std::snprintf(block, sizeof block, "%04X%04X", translation[0], translation[1]);
  const std::string query = std::string("StringFileInfo\\") + block + "\\" + key;
  char* text = nullptr;
  if (!::VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &len) || text == nullptr)
    return false;
  value.assign(text, ::lstrlenA(text));
  return true;
}

bool Win32Processes::Terminate(uint32_t process_id, uint32_t wait_ms) {
  // SYNCHRONIZE as well, or the wait for the end would fail at once.
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id));
  if (!process) return false;
  if (!::TerminateProcess(process.Get(), 0xFFFFFFFF)) return false;
  ::WaitForSingleObject(process.Get(), wait_ms);
  return true;
}

OsVersion Win32Processes::Version() {
  OSVERSIONINFOA v{};
  v.dwOSVersionInfoSize = sizeof v;
  OsVersion out;
  if (::GetVersionExA(&v)) out = {v.dwPlatformId, v.dwMajorVersion, v.dwMinorVersion};
  return out;
}

}  // namespace nimbrel::platform::win32
