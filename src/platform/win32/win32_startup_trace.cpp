/*
 * Records named start-up timestamps and writes them as a tab-separated table, but only when the
 * environment variable NIMBREL_STARTUP_LOG names a log file. The first call to StartupMark or
 * StartupTraceFinish reads that variable and measures how long the process ran before that call.
 * Each StartupMark stores a performance-counter reading in a fixed array. StartupTraceFinish adds
 * a last mark, writes the file and sets the state to Written, after which later marks and finishes
 * do nothing.
 */
#include <cstdio>
#include <string>

#include "platform/startup_trace.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::platform {
namespace {

struct Mark {
  const char* step;
  LARGE_INTEGER at;
};

// Holds at most 64 marks; StartupMark drops later ones silently.
constexpr int kMaxMarks = 64;
Mark g_marks[kMaxMarks];
int g_count = 0;
// Unknown until the first Enabled call reads the environment. Written makes Enabled false, so
// nothing is recorded or written twice.
enum class State { Unknown, Off, On, Written } g_state = State::Unknown;
// The log's path: any length, any characters.
std::wstring& LogFile() {
  static std::wstring file;
  return file;
}
// Time from the process's creation to the first mark (loader, DLL start-up, static objects).
double g_before_first_ms = -1;

using PreciseTimeFn = void(WINAPI*)(LPFILETIME);

// FILETIME counts 100 ns units, so dividing by 10000 gives milliseconds; a difference of 1,234,567
// units is 123.5 ms. Returns -1 when the times or the precise clock are unavailable, and 0 if the
// clock reads earlier than the creation time.
double MsSinceProcessCreation() {
  FILETIME created, exited, kernel, user, now;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  // Only the precise clock (Windows 8, Wine) resolves below the 10-16 ms system time step.
  auto precise =
      win32::GetProc<PreciseTimeFn>(::GetModuleHandleW(L"kernel32.dll"), "GetSystemTimePreciseAsFileTime");
  if (precise == nullptr) return -1;
  precise(&now);
  ULARGE_INTEGER c{}, n{};
  c.LowPart = created.dwLowDateTime, c.HighPart = created.dwHighDateTime;
  n.LowPart = now.dwLowDateTime, n.HighPart = now.dwHighDateTime;
  return n.QuadPart > c.QuadPart ? static_cast<double>(n.QuadPart - c.QuadPart) / 10000.0 : 0.0;
}

bool Enabled() {
  if (g_state == State::Unknown) {
    LogFile() = win32::GrowingText([](wchar_t* buf, DWORD size) {
      return ::GetEnvironmentVariableW(L"NIMBREL_STARTUP_LOG", buf, size);
    });
    g_state = LogFile().empty() ? State::Off : State::On;
    // Taken on this first call, which is the first mark, so it covers the time up to that mark.
    if (g_state == State::On) g_before_first_ms = MsSinceProcessCreation();
  }
  return g_state == State::On;
}

void Write() {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  std::FILE* f = ::_wfopen(LogFile().c_str(), L"w");
  if (f == nullptr) return;
  const double per_ms = static_cast<double>(frequency.QuadPart) / 1000.0;
  std::fprintf(f, "step\tat-ms\tstep-ms\n");
  std::fprintf(f, "process created -> first mark\t0.0\t%.1f\n", g_before_first_ms);
  // An unknown (-1) start adds nothing, so at-ms then counts from the first mark.
  const double offset = g_before_first_ms > 0 ? g_before_first_ms : 0;
  for (int i = 0; i < g_count; ++i) {
    // With 120.0 ms before the first mark and mark i 35 ms after mark 0, the row's at-ms is 155.0.
    const double at = static_cast<double>(g_marks[i].at.QuadPart - g_marks[0].at.QuadPart) / per_ms;
    const double step =
        i == 0 ? 0.0 : static_cast<double>(g_marks[i].at.QuadPart - g_marks[i - 1].at.QuadPart) / per_ms;
    std::fprintf(f, "%s\t%.1f\t%.1f\n", g_marks[i].step, offset + at, step);
  }
  std::fclose(f);
}

}  // namespace

void StartupMark(const char* step) {
  if (!Enabled() || g_count == kMaxMarks) return;
  // Only the pointer is kept, so the step text must live until Write prints it.
  g_marks[g_count].step = step;
  ::QueryPerformanceCounter(&g_marks[g_count].at);
  ++g_count;
}

void StartupTraceFinish(const char* step) {
  if (!Enabled()) return;  // also once written
  StartupMark(step);
  Write();
  g_state = State::Written;
}

}  // namespace nimbrel::platform
