// nimbrel_wine_bench.exe: whole-program figures of a GUI program, taken from outside under
// Wine (or Windows). Times come from QueryPerformanceCounter; every figure is the median of
// several runs. Output lines: "<figure>\t<value>".
//
//   startup <exe> <title> <runs> [arg]    launch until a visible window with that title shows
//   idle <exe> <title> <seconds> [settle] working set of the idle program
//   memory <exe> <title> <settle-ms> [arg] commit charge and working set once, settle-ms after
//                                          the window showed
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "timing.h"

namespace {

using nimbrel::bench::Median;
using nimbrel::bench::Seconds;

struct Handle {
  HANDLE h = nullptr;
  explicit Handle(HANDLE handle = nullptr) : h(handle) {}
  ~Handle() {
    if (h) CloseHandle(h);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
};

struct Search {
  DWORD pid;
  const char* title;
  HWND found;
};

BOOL CALLBACK Match(HWND hwnd, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid || !IsWindowVisible(hwnd)) return TRUE;
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  if (std::string(text) != s->title) return TRUE;
  s->found = hwnd;
  return FALSE;
}

HWND VisibleWindow(DWORD pid, const char* title) {
  Search s{pid, title, nullptr};
  EnumWindows(Match, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// The program under measurement, closed as a user would close it when the run is over.
class Program {
 public:
  explicit Program(const char* exe, const char* arg = nullptr) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string command = std::string("\"") + exe + "\"";
    if (arg != nullptr) command += std::string(" ") + arg;
    std::string folder = exe;
    size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       folder.empty() ? nullptr : folder.c_str(), &si, &pi)) {
      process_.h = pi.hProcess;
      CloseHandle(pi.hThread);
      pid_ = pi.dwProcessId;
    }
  }
  ~Program() {
    if (!process_.h) return;
    if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.h, 10000) != WAIT_OBJECT_0) TerminateProcess(process_.h, 1);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  bool started() const { return process_.h != nullptr; }
  HANDLE handle() const { return process_.h; }

  // Seconds until the window shows, or a negative number when it never does.
  double WaitWindow(const char* title, double started_at, double timeout) {
    while (Seconds() - started_at < timeout) {
      window_ = VisibleWindow(pid_, title);
      if (window_) return Seconds() - started_at;
      if (WaitForSingleObject(process_.h, 0) == WAIT_OBJECT_0) return -1;
      Sleep(1);
    }
    return -1;
  }

 private:
  Handle process_;
  DWORD pid_ = 0;
  HWND window_ = nullptr;
};

size_t WorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS mem = {};
  mem.cb = sizeof mem;
  return GetProcessMemoryInfo(process, &mem, sizeof mem) ? mem.WorkingSetSize : 0;
}

int Startup(const char* exe, const char* title, int runs, const char* arg) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    double t0 = Seconds();
    Program program(exe, arg);
    if (!program.started()) {
      std::printf("error\tcannot start %s\n", exe);
      return 1;
    }
    double t = program.WaitWindow(title, t0, 30);
    if (t < 0) {
      std::printf("error\tno window titled %s\n", title);
      return 1;
    }
    std::printf("startup-run-ms\t%.1f\n", t * 1000);
    std::fflush(stdout);
    times.push_back(t * 1000);
  }
  std::printf("startup-median-ms\t%.1f\n", Median(times));
  std::printf("startup-min-ms\t%.1f\n", *std::min_element(times.begin(), times.end()));
  std::printf("startup-max-ms\t%.1f\n", *std::max_element(times.begin(), times.end()));
  return 0;
}

// Working set, sampled once a second after the program settled. "idle-start" marks the start
// of the span for the caller, which takes the CPU time from outside: under Wine,
// GetProcessTimes of another process does not add up its threads (it even goes backwards),
// so scripts/bench_wine.sh reads /proc of the program's Wine process instead.
int Idle(const char* exe, const char* title, int seconds, int settle) {
  Program program(exe);
  if (!program.started() || program.WaitWindow(title, Seconds(), 30) < 0) {
    std::printf("error\tno window titled %s\n", title);
    return 1;
  }
  Sleep(static_cast<DWORD>(settle) * 1000);
  std::printf("idle-start\n");
  std::fflush(stdout);
  std::vector<double> sets;
  for (int i = 0; i < seconds; ++i) {
    Sleep(1000);
    sets.push_back(static_cast<double>(WorkingSet(program.handle())) / 1024.0);
  }
  std::printf("working-set-median-kb\t%.0f\n", Median(sets));
  std::printf("working-set-max-kb\t%.0f\n", *std::max_element(sets.begin(), sets.end()));
  return 0;
}

// One start: the program's own memory when it has settled after its window showed. Under
// Wine the commit charge (PagefileUsage) is the process's private resident memory and the
// working set its whole resident set, both read by the server from /proc.
int Memory(const char* exe, const char* title, int settle_ms, const char* arg) {
  Program program(exe, arg);
  if (!program.started() || program.WaitWindow(title, Seconds(), 30) < 0) {
    std::printf("error\tno window titled %s\n", title);
    return 1;
  }
  Sleep(static_cast<DWORD>(settle_ms));
  PROCESS_MEMORY_COUNTERS mem = {};
  mem.cb = sizeof mem;
  if (!GetProcessMemoryInfo(program.handle(), &mem, sizeof mem)) {
    std::printf("error\tno memory figures of %s\n", exe);
    return 1;
  }
  std::printf("commit-kb\t%lu\n", static_cast<unsigned long>(mem.PagefileUsage / 1024));
  std::printf("working-set-kb\t%lu\n", static_cast<unsigned long>(mem.WorkingSetSize / 1024));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "startup" && (argc == 5 || argc == 6))
    return Startup(argv[2], argv[3], std::max(1, std::atoi(argv[4])), argc == 6 ? argv[5] : nullptr);
  if (cmd == "idle" && (argc == 5 || argc == 6))
    return Idle(argv[2], argv[3], std::max(1, std::atoi(argv[4])), argc == 6 ? std::atoi(argv[5]) : 3);
  if (cmd == "memory" && (argc == 5 || argc == 6))
    return Memory(argv[2], argv[3], std::max(0, std::atoi(argv[4])), argc == 6 ? argv[5] : nullptr);
  std::fputs(
      "usage: nimbrel_wine_bench startup <exe> <title> <runs> [arg]\n"
      "       nimbrel_wine_bench idle <exe> <title> <seconds> [settle-seconds]\n"
      "       nimbrel_wine_bench memory <exe> <title> <settle-ms> [arg]\n",
      stderr);
  return 2;
}
