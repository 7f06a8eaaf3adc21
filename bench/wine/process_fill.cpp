// nimbrel_fill_bench.exe: the process manager's fill on the real Windows API (or Wine's),
// with the window on screen, for about 50 running programs. The tool starts copies of itself
// under distinct names (suspended: they do nothing), so every copy is a row of its own, then
// times the "Refresh" fill several times with QueryPerformanceCounter, then the same fill hidden
// and without pictures as often.
//
//   nimbrel_fill_bench.exe [runs] [copies]      (default: 7 runs, 42 copies)
//
// Output lines: "<figure>\t<value>": rows, first-fill-ms (shown to filled), fill-ms and
// per-row-ms (median of the refreshes), best-fill-ms and best-per-row-ms (the fastest), and
// step-*-ms: each part of a row alone, per process, to show where the time goes.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/framework.h"
#include "framework/win32_backend.h"
#include "platform/system_platform.h"
#include "processes/process_manager_form.h"
#include "timing.h"

#undef ExtractIcon  // <shellapi.h>'s name for ExtractIconA; the platform's operation here

namespace {

using nimbrel::bench::Median;
using nimbrel::bench::Seconds;

struct Copies {
  std::vector<PROCESS_INFORMATION> running;
  std::vector<std::string> files;
  ~Copies() {
    for (PROCESS_INFORMATION& pi : running) {
      TerminateProcess(pi.hProcess, 0);
      WaitForSingleObject(pi.hProcess, 5000);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    for (const std::string& file : files) DeleteFileA(file.c_str());
  }
};

void StartCopies(int count, Copies& copies) {
  char self[MAX_PATH] = {}, temp[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  GetTempPathA(MAX_PATH, temp);
  for (int i = 0; i < count; ++i) {
    char name[MAX_PATH];
    std::snprintf(name, sizeof name, "%sfillbench%02d.exe", temp, i);
    if (!CopyFileA(self, name, FALSE)) continue;
    copies.files.push_back(name);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (CreateProcessA(name, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
      copies.running.push_back(pi);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int copies_wanted = argc > 2 ? std::max(0, std::atoi(argv[2])) : 42;
  Copies copies;
  StartCopies(copies_wanted, copies);

  nimbrel::platform::InstallSystemPlatform();
  nimbrel::fw::InstallWin32Backend();
  nimbrel::state::SortState sort;
  nimbrel::fw::Application app;
  app.CreateForm<nimbrel::fw::Form>(nimbrel::fw::FormDesign{.name = "MainForm", .caption = "fill bench"});
  auto& form = app.CreateForm<nimbrel::processes::TForm1>(sort);
  form.ReadMessage = [](std::string_view) { return std::string("Processes:"); };

  // The first fill as the user gets it: the window shows, its timer starts the fill.
  form.Show();
  const double shown = Seconds();
  while (form.Timer1.Enabled() || form.Filling()) {
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  const double first = Seconds() - shown;

  // The "Refresh" click, `runs` times; seconds each.
  auto refreshes = [&] {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      const double t0 = Seconds();
      form.BitBtn2Click(form.BitBtn2);
      times.push_back(Seconds() - t0);
      app.ProcessMessages();
    }
    return times;
  };
  const std::vector<double> fills = refreshes();
  const int rows = form.ListView1.ItemCount();
  std::printf("fills-ms\t");
  for (double fill : fills) std::printf(" %.0f", fill * 1000);
  std::printf("\n");

  // Where a row's time goes: each step alone over the same processes, per process.
  nimbrel::platform::Platform& p = nimbrel::platform::Current();
  std::vector<uint32_t> pids;
  std::vector<std::string> paths;
  for (int i = 0; i < form.ProcList1.ProcessList.Count(); ++i) pids.push_back(form.ProcList1.ProcessIdAt(i));
  auto step = [&](const char* name, auto&& body) {
    const double t0 = Seconds();
    body();
    std::printf("step-%s-ms\t%.3f\n", name, (Seconds() - t0) * 1000 / static_cast<double>(pids.size()));
  };
  step("scan", [&] { form.ProcList1.ScanProcesses(); });
  std::vector<nimbrel::platform::ProcessEntry> entries;
  p.processes.Snapshot(entries);
  step("scan-snapshot", [&] { p.processes.Snapshot(entries); });
  step("scan-extract-icon", [&] {
    for (const auto& e : entries) p.shell.DestroyIcon(p.shell.ExtractFileIcon(e.exe_file, 0));
  });
  step("scan-exe-type", [&] {
    for (const auto& e : entries) p.shell.ExeType(e.exe_file);
  });
  step("path", [&] {
    for (uint32_t pid : pids) paths.push_back(nimbrel::processes::FilePathOfProcess(pid));
  });
  step("version", [&] {
    for (const std::string& path : paths) nimbrel::processes::ReadExeInfo(path);
  });
  step("working-set", [&] {
    uint64_t bytes = 0;
    for (uint32_t pid : pids) nimbrel::processes::ProcessWorkingSet(pid, bytes);
  });
  step("icon", [&] {
    for (const std::string& path : paths) {
      const auto icon = p.shell.SmallFileIcon(path);
      nimbrel::platform::IconPicture picture;
      if (icon != 0) p.shell.DrawIconPicture(icon, 16, picture);
      p.shell.DestroyIcon(icon);
    }
  });
  std::vector<nimbrel::platform::IconHandle> icons;
  step("icon-shell", [&] {
    for (const std::string& path : paths) icons.push_back(p.shell.SmallFileIcon(path));
  });
  step("icon-draw", [&] {
    for (auto icon : icons) {
      nimbrel::platform::IconPicture picture;
      if (icon != 0) p.shell.DrawIconPicture(icon, 16, picture);
      p.shell.DestroyIcon(icon);
    }
  });
  step("icon-extract-ex", [&] {
    for (const std::string& path : paths) {
      HICON small = nullptr;
      if (ExtractIconExA(path.c_str(), 0, nullptr, &small, 1) > 0 && small != nullptr) DestroyIcon(small);
    }
  });
  step("version-size-only", [&] {
    for (const std::string& path : paths) {
      DWORD ignored = 0;
      GetFileVersionInfoSizeA(path.c_str(), &ignored);
    }
  });
  // The floor the visible refresh is held against, taken as often as the refresh itself: one
  // fill alone is at the mercy of whatever else the machine does in that moment.
  auto median_step = [&](const char* name) {
    const std::vector<double> times = refreshes();
    const double per = 1000 / static_cast<double>(pids.size());
    std::printf("step-%s-ms\t%.3f\n", name, Median(times) * per);
    std::printf("step-%s-best-ms\t%.3f\n", name, *std::min_element(times.begin(), times.end()) * per);
  };
  form.Hide();
  median_step("hidden-fill");
  form.ListView1.SetSmallImages(nullptr);
  median_step("hidden-fill-no-images");
  const double median = Median(fills);
  std::printf("copies\t%zu\n", copies.running.size());
  std::printf("rows\t%d\n", rows);
  std::printf("first-fill-ms\t%.1f\n", first * 1000);
  std::printf("fill-ms\t%.1f\n", median * 1000);
  std::printf("per-row-ms\t%.3f\n", rows > 0 ? median * 1000 / rows : 0.0);
  // The least disturbed run: the machine's other load only ever adds time.
  const double best = *std::min_element(fills.begin(), fills.end());
  std::printf("best-fill-ms\t%.1f\n", best * 1000);
  std::printf("best-per-row-ms\t%.3f\n", rows > 0 ? best * 1000 / rows : 0.0);
  return 0;
}
