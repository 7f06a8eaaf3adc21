// The process snapshot by program name and the per-process queries, over a simulated table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework_fixture.h"
#include "platform/sim/sim_platform.h"
#include "processes/process_list.h"

namespace nimbrel::processes {
namespace {

using platform::OsVersion;

// The three versions select which lookup the simulated platform answers in FilePathOfProcess and
// ProcessWorkingSet, and kWindows98 also makes the snapshot report full paths as program names, as
// the tests below show.
constexpr OsVersion kXp{2, 5, 1};
constexpr OsVersion kWindows7{2, 6, 1};
constexpr OsVersion kWindows98{1, 4, 10};

// Each test gets its own fixture, so each test fills the simulated process and file tables from
// scratch through AddProgram before scanning.
class ProcessListTest : public ::testing::Test {
 protected:
  platform::SimPlatform& sim = platform::InstallSimPlatform();

  // Registers a process and, when a path is given, a file at that path holding "MZ", so that shell
  // queries on that path find a file.
  void AddProgram(uint32_t id, const std::string& exe_file, const std::string& path,
                  uint64_t working_set = 0) {
    // Entries with an empty path, such as the idle and System processes, get no file at all.
    if (!path.empty()) sim.files.AddFile(path, "MZ");
    sim.processes.Add(id, exe_file, path, working_set);
  }
  // Reads the list's keys in index order, so one comparison checks both which names were kept and
  // how they are sorted.
  std::vector<std::string> Names(const TProcList& list) const {
    std::vector<std::string> names;
    for (int i = 0; i < list.ProcessList.Count(); ++i) names.push_back(list.ProcessList.Strings(i));
    return names;
  }
};

// Seven snapshot entries give five names, because the three spellings of notepad.exe collapse into
// one key.
TEST_F(ProcessListTest, OneEntryPerProgramNameInLocaleOrderWithoutCase) {
  AddProgram(0, "[System Process]", "");
  AddProgram(4, "System", "");
  AddProgram(100, "notepad.exe", "C:\\Windows\\notepad.exe");
  AddProgram(200, "NOTEPAD.EXE", "C:\\Windows\\notepad.exe");  // the same program in other letters
  AddProgram(300, "Notepad.exe", "C:\\Windows\\notepad.exe");
  AddProgram(400, "7zFM.exe", "C:\\Program Files\\7-Zip\\7zFM.exe");
  AddProgram(500, "explorer.exe", "C:\\Windows\\explorer.exe");
  // A scan builds the list from a fresh snapshot; the list has no owner in these tests.
  TProcList list(nullptr, "ProcList1");
  list.ScanProcesses();
  // The bracketed idle process before digits, digits before letters, letter case ignored.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"[System Process]", "7zFM.exe", "explorer.exe",
                                                   "notepad.exe", "System"}));
  // Sorted order puts notepad at index 3 ([System Process] 0, 7zFM.exe 1, explorer.exe 2), and pid
  // 100 is the copy added first.
  EXPECT_EQ(list.ProcessIdAt(3), 100u) << "the first copy in the snapshot is kept";
  // Lookups ignore case as well, so a spelling that is in no entry still finds index 3.
  EXPECT_EQ(list.ProcessList.IndexOf("NotePad.EXE"), 3);
  // Scanning processes fills ProcessList only and leaves ModuleList empty.
  EXPECT_EQ(list.ModuleList.Count(), 0);
}

// Under kWindows98 the snapshot's names are full paths, and the key is their file-name part. The
// two explorer paths collapse into one key, so three entries give two records.
TEST_F(ProcessListTest, NinetyFivesFullPathsAreKeyedByTheirFileName) {
  sim.processes.SetVersion(kWindows98);
  AddProgram(0xFFF1, "C:\\WINDOWS\\EXPLORER.EXE", "C:\\WINDOWS\\EXPLORER.EXE");
  AddProgram(0xFFF2, "C:\\WINDOWS\\SYSTEM\\explorer.exe", "C:\\WINDOWS\\SYSTEM\\explorer.exe");
  AddProgram(0xFFF3, "C:\\WINDOWS\\TASKMON.EXE", "C:\\WINDOWS\\TASKMON.EXE");
  TProcList list(nullptr, "ProcList1");
  list.ScanProcesses();
  ASSERT_EQ(list.ProcessList.Count(), 2);
  EXPECT_EQ(list.ProcessList.Strings(0), "EXPLORER.EXE");
  // The record keeps the first entry's full path in ExeFile, while its key is cut to the file
  // name.
  EXPECT_EQ(list.ProcessList.Objects(0)->ExeFile, "C:\\WINDOWS\\EXPLORER.EXE");
  // That path has a file in the simulated tables, so the shell reports a type; compare the bare
  // name in RecordCopiesTheSnapshotEntry.
  EXPECT_EQ(list.ProcessList.Objects(0)->ExeType(), "32-Bit");
  EXPECT_EQ(sim.shell.live_icons(), 0u) << "icons are asked for when first read";
  // Index 1 is TASKMON.EXE, which sorts after EXPLORER.EXE.
  const platform::IconHandle icon = list.ProcessList.Objects(1)->Icon();
  EXPECT_NE(icon, 0u);
  EXPECT_EQ(list.ProcessList.Objects(1)->Icon(), icon) << "once, then kept";
  EXPECT_EQ(sim.shell.live_icons(), 1u);
  list.ScanProcesses();  // a new snapshot releases the old records and their icons
  EXPECT_EQ(list.ProcessList.Count(), 2);
  EXPECT_EQ(sim.shell.live_icons(), 0u);
  // Records that never fetched an icon release nothing when the old snapshot is dropped.
  EXPECT_EQ(sim.shell.invalid_icon_releases(), 0);
}

TEST_F(ProcessListTest, RecordCopiesTheSnapshotEntry) {
  platform::SimProcess p;
  // The fields in order: process id 1234, usage 2, default heap 3, module 5, threads 7, parent 88,
  // base priority 13 and flags 0x40, each checked below.
  p.entry = {1234, "tool.exe", 2, 3, 5, 7, 88, 13, 0x40};
  p.module_path = "C:\\Tools\\tool.exe";
  sim.files.AddFile(p.module_path, "MZ");
  sim.processes.Add(p);
  TProcList list(nullptr, "ProcList1");
  list.ScanProcesses();
  ASSERT_EQ(list.ProcessList.Count(), 1);
  TProcessInfo& info = *list.ProcessList.Objects(0);
  EXPECT_EQ(info.ProcessID, 1234u);
  EXPECT_EQ(info.Usage, 2u);
  EXPECT_EQ(info.DefaultHeapID, 3u);
  EXPECT_EQ(info.ModuleID, 5u);
  EXPECT_EQ(info.Threads, 7u);
  EXPECT_EQ(info.ParentProcessID, 88u);
  // Base priority 13 maps to the padded "[High    ]" text, the same mapping PriorityTexts checks.
  EXPECT_EQ(info.PriorityText, "[High    ]");
  EXPECT_EQ(info.Flags, 0x40u);
  // ExeType goes by the entry's exe name, "tool.exe", even though module_path names an existing
  // file.
  EXPECT_EQ(info.ExeType(), "") << "a bare name is no file the shell finds";
}

// A failed snapshot clears the list and frees the earlier records' icons instead of keeping the
// first scan's result.
TEST_F(ProcessListTest, NoSnapshotGivesAnEmptyList) {
  AddProgram(100, "notepad.exe", "C:\\Windows\\notepad.exe");
  TProcList list(nullptr, "ProcList1");
  list.ScanProcesses();
  sim.processes.FailSnapshot(true);
  list.ScanProcesses();
  EXPECT_EQ(list.ProcessList.Count(), 0);
  EXPECT_EQ(sim.shell.live_icons(), 0u);
}

// Only the bases 4, 8, 13 and 24 have names. Values between them, such as 6 and 10, zero and
// negative values all give "[Unknown]".
TEST(ProcessTexts, PriorityTexts) {
  const struct {
    int32_t base;
    const char* text;
  } cases[] = {{4, "[Idle    ]"}, {8, "[Normal  ]"}, {13, "[High    ]"}, {24, "[RealTime]"},
               {6, "[Unknown]"},  {10, "[Unknown]"}, {0, "[Unknown]"},   {-1, "[Unknown]"}};
  for (const auto& c : cases) EXPECT_EQ(PriorityText(c.base), c.text) << c.base;
}

// A zero result gives an empty text. High words 0x0300 and 0x030A both give "16-Bit". An
// unrecognised high word is printed in decimal (0x0500 is 1280), and so is an unrecognised low
// word (0x1234 is 4660).
TEST(ProcessTexts, ExeTypes) {
  const struct {
    uint32_t result;
    const char* text;
  } cases[] = {
      {0, ""},
      {0x00005A4D, "MS-Dos"},
      {0x0000454C, "Vxd"},
      {0x0300454E, "16-Bit"},
      {0x030A454E, "16-Bit"},
      {0x04004550, "32-Bit"},
      {0x05004550, "hi:1280"},  // a newer subsystem version
      {0x04000000, "32-Bit"},   // lo 0 with hi set
      {0x00004550, "hi:0"},
      {0x00001234, "lo:4660"},
  };
  // The hex stream flag only shapes the failure message, so a failing case shows its code as
  // written in the table.
  for (const auto& c : cases) EXPECT_EQ(ExeTypeText(c.result), c.text) << std::hex << c.result;
}

// The version decides the lookup. On kXp the path comes from the process's modules, so any refusal
// gives "". On kWindows7 the image-name query falls back to the snapshot's bare name when the open
// is refused. On kWindows98 the snapshot name is returned as it is. An unknown pid gives "" in
// every case.
TEST_F(ProcessListTest, FilePathByWindowsVersion) {
  AddProgram(100, "notepad.exe", "C:\\Windows\\notepad.exe");
  AddProgram(4, "System", "");
  AddProgram(200, "guard.exe", "C:\\Guard\\guard.exe");
  AddProgram(300, "service.exe", "C:\\Service\\service.exe");
  sim.processes.SetCannotOpen(200);
  sim.processes.SetLimitedAccess(300);  // elevated: its modules cannot be read
  const struct {
    OsVersion version;
    uint32_t pid;
    const char* path;
  } cases[] = {
      {kXp, 100, "C:\\Windows\\notepad.exe"},  // modules
      {kXp, 4, ""},                            // the system process has no program file
      {kXp, 200, ""},
      {kXp, 300, ""},
      {kXp, 999, ""},
      {kWindows7, 100, "C:\\Windows\\notepad.exe"},  // the full image name
      {kWindows7, 200, "guard.exe"},                 // refused: the snapshot's bare name
      {kWindows7, 300, "C:\\Service\\service.exe"},  // a limited query is enough
      {kWindows7, 999, ""},
      {kWindows98, 100, "notepad.exe"},  // the snapshot's name as it is
  };
  for (const auto& c : cases) {
    // The processes stay in the tables for the whole loop; only the version changes before each
    // lookup.
    sim.processes.SetVersion(c.version);
    EXPECT_EQ(FilePathOfProcess(c.pid), c.path) << c.version.major << " pid " << c.pid;
  }
}

TEST_F(ProcessListTest, WorkingSetAndTermination) {
  // The working sets are whole MiB: 3 << 20 is 3,145,728 bytes.
  AddProgram(100, "notepad.exe", "C:\\Windows\\notepad.exe", 3 << 20);
  AddProgram(200, "guard.exe", "C:\\Guard\\guard.exe", 1 << 20);
  AddProgram(300, "service.exe", "C:\\Service\\service.exe", 2 << 20);
  sim.processes.SetCannotOpen(200);
  sim.processes.SetLimitedAccess(300);
  uint64_t bytes = 0;
  // The figure comes back through the out parameter, and the bool reports whether the process
  // could be queried.
  EXPECT_TRUE(ProcessWorkingSet(100, bytes));
  EXPECT_EQ(bytes, 3u << 20);
  // Process 200 cannot be opened at all, so the query fails on any version.
  EXPECT_FALSE(ProcessWorkingSet(200, bytes));
  EXPECT_FALSE(ProcessWorkingSet(300, bytes)) << "XP has no limited query";
  sim.processes.SetVersion(kWindows7);
  EXPECT_TRUE(ProcessWorkingSet(300, bytes)) << "the limited query reads the counters";
  EXPECT_EQ(bytes, 2u << 20);
  // Limited access is enough to read the counters but gives Refused for termination, the same as a
  // process that cannot be opened.
  EXPECT_EQ(KillProcess(300), platform::TerminateResult::Refused);
  EXPECT_EQ(KillProcess(200), platform::TerminateResult::Refused);
  // Only the recorded termination of pid 100 is checked, not the returned result.
  KillProcess(100);
  EXPECT_EQ(sim.processes.terminated(), std::vector<uint32_t>{100});
  // Each termination is followed by a wait of kKillWaitMs, recorded once for the single kill that
  // went through.
  EXPECT_EQ(sim.processes.terminate_waits(), std::vector<uint32_t>{kKillWaitMs});
}

// The full case reads all five strings from the version resource.
TEST_F(ProcessListTest, ExeInfoFromTheVersionResource) {
  sim.processes.SetVersionInfo("C:\\Windows\\notepad.exe", {{"ProductName", "Notepad"},
                                                            {"CompanyName", "Example Corp."},
                                                            {"ProductVersion", "6.1"},
                                                            {"FileDescription", "Text editor"},
                                                            {"LegalCopyright", "(c) Example"}});
  // A resource holding only CompanyName fills that field and leaves the rest to the fallbacks.
  sim.processes.SetVersionInfo("C:\\Tools\\half.exe", {{"CompanyName", "Half"}});
  // A version resource with no translation table, which the fallbacks below treat like no resource
  // at all.
  sim.processes.SetVersionInfoWithoutTranslation("C:\\Tools\\odd.exe");
  const TExeInfo full = ReadExeInfo("C:\\Windows\\notepad.exe");
  EXPECT_EQ(full.ProductName, "Notepad");
  EXPECT_EQ(full.CompanyName, "Example Corp.");
  EXPECT_EQ(full.ProductVersion, "6.1");
  EXPECT_EQ(full.FileDescription, "Text editor");
  EXPECT_EQ(full.LegalCopyright, "(c) Example");

  const struct {
    const char* path;
    const char* product;
    const char* company;
  } fallbacks[] = {
      {"C:\\Tools\\plain.exe", "plain.exe", ""},  // no version resource
      {"C:\\Tools\\half.exe", "half.exe", "Half"},
      {"C:\\Tools\\odd.exe", "odd.exe", ""},  // no translation table
      {"guard.exe", "guard.exe", ""},
      {"", "", ""},
  };
  // Whenever the product name is missing, it falls back to the path's file name:
  // "C:\\Tools\\plain.exe" gives "plain.exe", a bare name gives itself, and an empty path gives
  // "". CompanyName is kept when present, and FileDescription stays empty in every case.
  for (const auto& c : fallbacks) {
    const TExeInfo info = ReadExeInfo(c.path);
    EXPECT_EQ(info.ProductName, c.product) << c.path;
    EXPECT_EQ(info.CompanyName, c.company) << c.path;
    EXPECT_EQ(info.FileDescription, "") << c.path;
  }
}

// The toolhelp way yields to pending messages while it walks the snapshot.
class FilePathMessagesTest : public fw::testing::FrameworkTest {
 protected:
  // Installs the simulated platform alongside the framework fixture's backend, which owns the
  // message queue used below.
  platform::SimPlatform& sim = platform::InstallSimPlatform();
};

// The process has an empty path, so the image-name query gives nothing, and the answer is the
// snapshot's bare name found by the walk.
TEST_F(FilePathMessagesTest, PendingMessagesRunDuringTheLookup) {
  sim.processes.SetVersion(kWindows7);
  sim.processes.Add(100, "notepad.exe", "");
  bool ran = false;
  // Nothing else pumps messages during this test, so the closure runs only if the lookup itself
  // processes the queue.
  backend.Post([&] { ran = true; });
  EXPECT_EQ(FilePathOfProcess(100), "notepad.exe");
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace nimbrel::processes
