// Memory, CPU counters, locale and clock over kernel32 and ntdll.
#include <algorithm>

#include "platform/win32/nt_system_records.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {
using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
using NtQuerySystemInformationFn = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
using GetTickCount64Fn = ULONGLONG(WINAPI*)();
}  // namespace

// ---- memory ----

Win32Memory::Win32Memory()
    : status_ex_(reinterpret_cast<void*>(
          GetProc<GlobalMemoryStatusExFn>(::GetModuleHandleW(L"kernel32.dll"), "GlobalMemoryStatusEx"))) {}

// Uses GlobalMemoryStatusEx when the constructor found it, and passes its failure up. The fallback
// call reports no failure, so that path always returns true.
bool Win32Memory::GlobalMemoryStatus(MemoryStatus& out) {
  // The extended record gives counts beyond 4 GiB; Windows 9x and NT 4 only have the 32-byte one.
  if (status_ex_ != nullptr) {
    MEMORYSTATUSEX s{};
    s.dwLength = sizeof s;
    if (!reinterpret_cast<GlobalMemoryStatusExFn>(status_ex_)(&s)) return false;
    out.dwMemoryLoad = s.dwMemoryLoad;
    out.dwTotalPhys = s.ullTotalPhys;
    out.dwAvailPhys = s.ullAvailPhys;
    out.dwTotalPageFile = s.ullTotalPageFile;
    out.dwAvailPageFile = s.ullAvailPageFile;
    return true;
  }
  MEMORYSTATUS s{};
  s.dwLength = sizeof s;
  ::GlobalMemoryStatus(&s);
  out.dwMemoryLoad = s.dwMemoryLoad;
  out.dwTotalPhys = s.dwTotalPhys;
  out.dwAvailPhys = s.dwAvailPhys;
  out.dwTotalPageFile = s.dwTotalPageFile;
  out.dwAvailPageFile = s.dwAvailPageFile;
  return true;
}

void* Win32Memory::VirtualAlloc(size_t bytes) {
  return ::VirtualAlloc(nullptr, bytes, MEM_COMMIT, PAGE_READWRITE | PAGE_NOCACHE);
}

// With MEM_RELEASE the size must be 0 and base must be the address VirtualAlloc returned; the
// whole region is freed.
bool Win32Memory::VirtualFree(void* base) { return ::VirtualFree(base, 0, MEM_RELEASE) != FALSE; }

// ---- CPU counters ----

bool Win32Cpu::Read(CpuCounters& out) {
  // NtQuerySystemInformation is looked up on the first Read and kept in function_. Without it,
  // every Read returns false.
  if (function_ == nullptr)
    function_ = reinterpret_cast<void*>(
        GetProc<NtQuerySystemInformationFn>(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation"));
  if (function_ == nullptr) return false;
  const auto query = reinterpret_cast<NtQuerySystemInformationFn>(function_);
  // DecodeCpuCounters supplies the information class, buffer and length; the returned-length
  // pointer is passed as null.
  if (!DecodeCpuCounters([query](uint32_t info_class, void* buffer,
                                 uint32_t length) { return query(info_class, buffer, length, nullptr); },
                         out))
    return false;
  // The basic record counts at most 32 processors for a 32-bit program on 64-bit Windows, and
  // one processor group's only, while the idle time is every processor's: the whole count
  // where the system gives it (Windows 7 and later).
  using ActiveCountFn = DWORD(WINAPI*)(WORD);
  // Static, so the lookup runs once per process and is shared by every Win32Cpu.
  static const auto active_count =
      GetProc<ActiveCountFn>(::GetModuleHandleW(L"kernel32.dll"), "GetActiveProcessorCount");
  constexpr WORD kAllGroups = 0xFFFF;
  // The count is only ever raised, and it is capped to fit the uint8_t field; 320 active
  // processors are stored as 255.
  if (active_count != nullptr)
    if (const DWORD n = active_count(kAllGroups); n > out.ProcessorCount)
      out.ProcessorCount = static_cast<uint8_t>(std::min<DWORD>(n, 255));
  return true;
}

// ---- locale ----

namespace {
std::string LocaleText(LCTYPE type) {
  wchar_t buf[100] = {};  // the longest locale text (a format picture) is 80 characters
  // GetLocaleInfoW returns 0 on failure, and the text is then empty.
  const int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 100);
  return n > 0 ? NarrowField(buf, 100) : std::string();
}
}  // namespace

// One character: a separator beyond ASCII (the Arabic decimal separator) is read as '.'.
char Win32Locale::DecimalSeparator() {
  const std::string s = LocaleText(LOCALE_SDECIMAL);
  // A separator that takes two or more UTF-8 bytes has a size other than 1 and falls back to '.'.
  return s.size() == 1 ? s[0] : '.';
}

std::string Win32Locale::LongTimeFormat() { return LocaleText(LOCALE_STIMEFORMAT); }

std::string Win32Locale::FormatLongTime(const LocalTime& t) { return FormatTime(t, {}); }

// An empty picture means the user's long time format.
std::string Win32Locale::FormatTime(const LocalTime& t, const std::string& picture) {
  SYSTEMTIME st{};
  // A fixed valid date fills the record; only the time fields reach the format.
  st.wYear = 2000;
  st.wMonth = 1;
  st.wDay = 1;
  st.wHour = static_cast<WORD>(t.hour);
  st.wMinute = static_cast<WORD>(t.minute);
  st.wSecond = static_cast<WORD>(t.second);
  st.wMilliseconds = static_cast<WORD>(t.millisecond);
  const std::wstring format = Widen(picture);
  wchar_t buf[100] = {};
  const int n =
      ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &st, picture.empty() ? nullptr : format.c_str(), buf, 100);
  return n > 0 ? NarrowField(buf, 100) : std::string();
}

std::string Win32Locale::SystemTextToUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // MB_ERR_INVALID_CHARS makes any byte that is invalid in the ANSI code page fail the call, so
  // such text yields an empty string. Each conversion measures first and then converts, and a
  // length mismatch also yields empty.
  const int wide_len = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide_len <= 0) return {};
  std::wstring wide(static_cast<size_t>(wide_len), L'\0');
  if (::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wide_len) !=
      wide_len)
    return {};
  const int utf8_len = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, nullptr, 0, nullptr, nullptr);
  if (utf8_len <= 0) return {};
  std::string out(static_cast<size_t>(utf8_len), '\0');
  if (::WideCharToMultiByte(CP_UTF8, 0, wide.data(), wide_len, out.data(), utf8_len, nullptr, nullptr) !=
      utf8_len)
    return {};
  return out;
}

int Win32Locale::CompareText(const std::string& a, const std::string& b, bool ignore_case) {
  const std::wstring x = Widen(a), y = Widen(b);
  const int rc = ::CompareStringW(LOCALE_USER_DEFAULT, ignore_case ? NORM_IGNORECASE : 0, x.data(),
                                  static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()));
  // CompareStringW returns 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL gives
  // -1, 0 or 1. On failure (0) the result is a plain byte comparison of the UTF-8 texts.
  return rc == 0 ? a.compare(b) : rc - CSTR_EQUAL;
}

std::string Win32Locale::LowerCase(const std::string& text) {
  std::wstring wide = Widen(text);
  if (wide.empty()) return text;
  ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

LocalTime Win32Locale::Now() {
  SYSTEMTIME st{};
  ::GetLocalTime(&st);
  // Only the time of day is kept; the date is dropped.
  return {st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

// ---- clock ----

Win32Clock::Win32Clock()
    : tick_count64_(reinterpret_cast<void*>(
          GetProc<GetTickCount64Fn>(::GetModuleHandleW(L"kernel32.dll"), "GetTickCount64"))) {}

void Win32Clock::Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

uint64_t Win32Clock::FileTimeNow() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  // Joins the two halves into one count of 100 ns units.
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

uint64_t Win32Clock::TickCount() {
  // GetTickCount64 is used when the constructor found it. Otherwise wraps are counted under the
  // mutex, and every wrap is seen only if this runs at least once per wrap period.
  if (tick_count64_ != nullptr) return reinterpret_cast<GetTickCount64Fn>(tick_count64_)();
  // XP: count the 49.7-day wraps of the 32-bit counter ourselves.
  std::lock_guard lock(mutex_);
  const uint32_t now = ::GetTickCount();
  // With last_ at 0xFFFFFF00 and now at 0x100, wraps_ becomes 1 and the result is 0x100000100.
  if (now < last_) ++wraps_;
  last_ = now;
  return (wraps_ << 32) | now;
}

}  // namespace nimbrel::platform::win32
