// The simulated platform's knobs and injected faults, which the logic's tests rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/sim/sim_platform.h"

namespace nimbrel::platform {
namespace {

// The fault counter for allocations counts attempts, including the failed one: five 1 MiB requests
// with the third refused leave four live blocks totalling 4 << 20 bytes, while AllocationCalls
// reports all 5.
TEST(SimMemory, FailsTheKthAllocationOnlyOrFromThereOn) {
  SimPlatform sim;
  sim.memory.FailAllocation(3);
  std::vector<void*> got;
  for (int i = 0; i < 5; ++i) got.push_back(sim.memory.VirtualAlloc(1 << 20));
  EXPECT_NE(got[0], nullptr);
  EXPECT_NE(got[1], nullptr);
  EXPECT_EQ(got[2], nullptr);
  EXPECT_NE(got[3], nullptr);
  EXPECT_NE(got[4], nullptr);
  EXPECT_EQ(sim.memory.LiveBlocks(), 4u);
  EXPECT_EQ(sim.memory.LiveBytes(), 4ull << 20);
  EXPECT_EQ(sim.memory.AllocationCalls(), 5u);
  for (void* p : got) {
    if (p) {
      EXPECT_TRUE(sim.memory.VirtualFree(p));
    }
  }
  EXPECT_EQ(sim.memory.LiveBlocks(), 0u);
  // PeakLiveBlocks keeps the high-water mark of 4 after every block has been freed, so it is not
  // reset by VirtualFree.
  EXPECT_EQ(sim.memory.PeakLiveBlocks(), 4u);

  // With and_after set, every allocation from the second on fails until FailAllocation(0) clears
  // the rule, so the first 4096-byte block still succeeds and the next two return null.
  sim.memory.FailAllocation(2, /*and_after=*/true);
  void* first = sim.memory.VirtualAlloc(4096);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(sim.memory.VirtualAlloc(4096), nullptr);
  EXPECT_EQ(sim.memory.VirtualAlloc(4096), nullptr);
  sim.memory.FailAllocation(0);
  void* again = sim.memory.VirtualAlloc(4096);
  EXPECT_NE(again, nullptr);
  sim.memory.VirtualFree(first);
  sim.memory.VirtualFree(again);
}

// The fill byte is written into each new block, so NonZeroBytes sees 1000 set bytes, then 400 once
// the first 600 are cleared.
TEST(SimMemory, BlocksAreRealMemoryAndFreeingTwiceFails) {
  SimPlatform sim;
  sim.memory.SetFillByte(0xAB);
  auto* p = static_cast<unsigned char*>(sim.memory.VirtualAlloc(1000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(sim.memory.NonZeroBytes(p), 1000);
  std::memset(p, 0, 600);
  EXPECT_EQ(sim.memory.NonZeroBytes(p), 400);
  EXPECT_TRUE(sim.memory.VirtualFree(p));
  // A second free of the same pointer returns false, and FreeCalls counts only the one successful
  // free.
  EXPECT_FALSE(sim.memory.VirtualFree(p));
  EXPECT_EQ(sim.memory.FreeCalls(), 1u);
  // A zero-byte request is refused with null rather than handing out an empty block.
  EXPECT_EQ(sim.memory.VirtualAlloc(0), nullptr);
}

TEST(SimMemory, StatusIsSettableAndCanFail) {
  SimPlatform sim;
  MemoryStatus s;
  s.dwMemoryLoad = 90;
  s.dwTotalPhys = 3ull << 30;
  s.dwAvailPhys = 300ull << 20;
  sim.memory.SetStatus(s);
  MemoryStatus out;
  ASSERT_TRUE(sim.platform().memory.GlobalMemoryStatus(out));
  EXPECT_EQ(out.dwMemoryLoad, 90u);
  EXPECT_EQ(out.dwTotalPhys, 3ull << 30);
  int calls = 0;
  // A status provider replaces the fixed status and is called on every query: two queries return 1
  // << 20 and then 2 << 20, so the second reading shows the provider is not cached.
  sim.memory.SetStatusProvider([&] {
    MemoryStatus r;
    r.dwAvailPhys = static_cast<uint64_t>(++calls) << 20;
    return r;
  });
  sim.memory.GlobalMemoryStatus(out);
  sim.memory.GlobalMemoryStatus(out);
  EXPECT_EQ(out.dwAvailPhys, 2ull << 20);
  // FailStatus makes GlobalMemoryStatus report failure even though a provider is still installed.
  sim.memory.FailStatus(true);
  EXPECT_FALSE(sim.memory.GlobalMemoryStatus(out));
}

TEST(SimCpu, CountersFollowTheClock) {
  SimPlatform sim;
  // Start values are set before the first Read; the idle fraction only affects time that passes
  // later on the simulated clock.
  sim.cpu.SetProcessorCount(2);
  sim.cpu.SetSystemTime(1000000);
  sim.cpu.SetIdleTime(500);
  sim.cpu.SetIdleFraction(0.25);
  CpuCounterSource& cpu = sim.platform().cpu;
  CpuCounters c;
  ASSERT_TRUE(cpu.Read(c));
  EXPECT_EQ(c.ProcessorCount, 2);
  EXPECT_EQ(c.SystemTime, 1000000);
  EXPECT_EQ(c.IdleTime, 500);

  // Sleeping advances the counters at ten thousand units per millisecond: SystemTime goes from
  // 1,000,000 to 2,000,000, and idle grows by 0.25 × 1,000,000 × 2 processors = 500,000.
  sim.clock.Sleep(100);  // 100 ms = 1,000,000 units on each of two processors, a quarter idle
  ASSERT_TRUE(cpu.Read(c));
  EXPECT_EQ(c.SystemTime, 2000000);
  EXPECT_EQ(c.IdleTime, 500 + 500000);
}

TEST(SimCpu, RefusedOrMissingCountersLeaveTheReadingAlone) {
  // Each case switches a fault on and off through a different knob, and both must give the same
  // behaviour: a failed Read returns false and leaves the caller's struct untouched.
  const struct {
    const char* what;
    void (*fault)(SimCpu&, bool on);
  } cases[] = {
      {"refused", [](SimCpu& cpu, bool on) { cpu.FailReads(on); }},
      {"missing", [](SimCpu& cpu, bool on) { cpu.SetAvailable(!on); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimPlatform sim;
    c.fault(sim.cpu, true);
    // The initializer order is ProcessorCount, IdleTime, SystemTime, and these sentinel values are
    // checked after the failed read.
    CpuCounters counters{7, 11, 13};
    EXPECT_FALSE(sim.cpu.Read(counters));
    EXPECT_EQ(counters.ProcessorCount, 7);
    EXPECT_EQ(counters.IdleTime, 11);
    EXPECT_EQ(counters.SystemTime, 13);
    c.fault(sim.cpu, false);
    EXPECT_TRUE(sim.cpu.Read(counters));
    // reads() counts both the refused and the successful read; a fresh SimPlatform per case keeps
    // the count at 2.
    EXPECT_EQ(sim.cpu.reads(), 2);
  }
}

TEST(SimClock, SleepAdvancesAndIsRecorded) {
  SimPlatform sim;
  const uint64_t start = sim.clock.TickCount();
  sim.platform().clock.Sleep(9);
  sim.platform().clock.Sleep(2);
  sim.clock.Advance(100);
  // Sleep and Advance both move TickCount (9 + 2 + 100 = 111), but only Sleep calls are recorded,
  // which is why sleeps() holds just 9 and 2.
  EXPECT_EQ(sim.clock.TickCount(), start + 111);
  EXPECT_EQ(sim.clock.sleeps(), (std::vector<uint32_t>{9, 2}));
}

TEST(SimLocale, TimePictures) {
  // The cases cover padding (HH against H), the 12-hour mapping where hour 0 prints as 12 and hour
  // 13 as 01, a one-letter t marker that keeps only the marker's first character, and quoted
  // literals where '' yields an apostrophe.
  struct Case {
    const char* picture;
    LocalTime time;
    const char* expected;
  } cases[] = {
      {"HH:mm:ss", {9, 5, 7, 0}, "09:05:07"},        {"H:m:s", {9, 5, 7, 0}, "9:5:7"},
      {"h:mm:ss tt", {0, 30, 0, 0}, "12:30:00 AM"},  {"hh:mm:ss tt", {13, 1, 59, 0}, "01:01:59 PM"},
      {"h:mm t", {12, 0, 0, 0}, "12:00 P"},          {"HH'h'mm", {23, 45, 0, 0}, "23h45"},
      {"HH 'o''clock'", {7, 0, 0, 0}, "07 o'clock"}, {"HH.mm.ss", {10, 20, 30, 0}, "10.20.30"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatTimePicture(c.picture, c.time, "AM", "PM"), c.expected) << c.picture;

  SimPlatform sim;
  // The simulated locale starts with a 24-hour picture; after the picture and markers are changed,
  // 15:04:03 formats through h and tt as 3:04:03 with the afternoon marker.
  EXPECT_EQ(sim.locale.LongTimeFormat(), "HH:mm:ss");
  sim.locale.SetLongTimeFormat("h:mm:ss tt");
  sim.locale.SetTimeMarkers("vorm.", "nachm.");
  EXPECT_EQ(sim.platform().locale.FormatLongTime({15, 4, 3, 0}), "3:04:03 nachm.");
  sim.locale.SetDecimalSeparator(',');
  EXPECT_EQ(sim.platform().locale.DecimalSeparator(), ',');
  sim.locale.SetNow({8, 9, 10, 11});
  EXPECT_EQ(sim.platform().locale.Now().minute, 9);
}

TEST(SimClipboard, HeldByAnotherProgramAndHandleKinds) {
  SimPlatform sim;
  Clipboard& clip = sim.platform().clipboard;
  // Format 1 has a real sized handle, format 2 an OtherHandle and format 13 no handle; only format
  // 1 contributes to the GlobalSize sum of 120.
  sim.clipboard.SetFormat(1, 120);
  sim.clipboard.SetFormat(2, 5000, ClipData::OtherHandle);
  sim.clipboard.SetFormat(13, 64, ClipData::NoHandle);
  EXPECT_EQ(clip.CountFormats(), 3);
  EXPECT_EQ(clip.EnumFormats(0), 0u) << "enumeration needs the clipboard open";

  ASSERT_TRUE(clip.Open());
  // Enumeration starts from 0 and ends when EnumFormats returns 0, so all three formats are
  // visited even though two of them add no size.
  uint64_t total = 0;
  int seen = 0;
  for (uint32_t f = clip.EnumFormats(0); f != 0; f = clip.EnumFormats(f), ++seen)
    total += clip.GlobalSize(clip.GetData(f));
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(total, 120u);
  EXPECT_NE(clip.GetData(2), 0u);
  EXPECT_EQ(clip.GetData(13), 0u);
  ASSERT_TRUE(clip.Close());

  // While another program holds the clipboard, Open and Empty both fail, but CountFormats still
  // answers.
  sim.clipboard.SetHeldByOther(true);
  EXPECT_FALSE(clip.Open());
  EXPECT_FALSE(clip.Empty());
  EXPECT_EQ(clip.CountFormats(), 3) << "counting needs no open clipboard";
  sim.clipboard.SetHeldByOther(false);
  ASSERT_TRUE(clip.Open());
  EXPECT_TRUE(clip.Empty());
  clip.Close();
  EXPECT_EQ(clip.CountFormats(), 0);
  // Only the Empty that ran on an open clipboard is counted; the refused attempt made while the
  // clipboard was held elsewhere is not.
  EXPECT_EQ(sim.clipboard.empty_calls(), 1);
}

// Each test gets a fresh SimPlatform, and reg is the Registry interface of that instance, so knobs
// set on sim.registry are seen through reg.
class SimRegistryTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  Registry& reg = sim.platform().registry;
};

TEST_F(SimRegistryTest, ReadOnlyAndDeniedKeys) {
  sim.registry.SetDword(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Agent",
                        1);
  // An empty subkey path applies the rule to the whole LocalMachine root, so opening an existing
  // key for writing fails even though the value was just stored.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "", KeyAccess::ReadOnly);
  RegKey key = 0;
  EXPECT_FALSE(
      reg.OpenKey(RegRoot::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", false, key));
  // A failed open resets the handle to 0, and the failed open of SYSTEM\New leaves no key behind.
  EXPECT_EQ(key, 0u);
  EXPECT_FALSE(reg.OpenKey(RegRoot::LocalMachine, "SYSTEM\\New", true, key));
  EXPECT_FALSE(sim.registry.KeyExists(RegRoot::LocalMachine, "SYSTEM\\New"));
  EXPECT_FALSE(reg.WriteDword(0, "x", 1)) << "writing into a key that could not be opened fails";
  // Key paths and value names match without regard to case, so the lower-case path and "AGENT"
  // find the value stored under other spellings.
  ASSERT_TRUE(
      reg.OpenKeyReadOnly(RegRoot::LocalMachine, "software\\microsoft\\windows\\currentversion\\run", key));
  uint32_t v = 0;
  EXPECT_TRUE(reg.ReadDword(key, "AGENT", v));
  EXPECT_FALSE(reg.WriteDword(key, "Agent", 2));
  EXPECT_FALSE(reg.DeleteValue(key, "Agent"));
  reg.CloseKey(key);

  // A more specific rule wins; denial stops read-only opens too.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "SOFTWARE\\Microsoft", KeyAccess::Full);
  // The Full rule on the narrower Microsoft subtree overrides the read-only root, while the Deny
  // rule on Run, more specific still, refuses even a read-only open.
  sim.registry.SetKeyAccess(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                            KeyAccess::Deny);
  EXPECT_TRUE(reg.OpenKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows", false, key));
  reg.CloseKey(key);
  EXPECT_FALSE(
      reg.OpenKeyReadOnly(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", key));
  // Every handle opened in this test was closed exactly once, which the two counters confirm.
  EXPECT_EQ(sim.registry.open_keys(), 0);
  EXPECT_EQ(sim.registry.invalid_closes(), 0);
}

TEST_F(SimRegistryTest, RefusedWritesAndTypes) {
  // The refusal is bound to one value name under one key and matches regardless of case; a refused
  // write stores nothing.
  sim.registry.RefuseValueWrite(RegRoot::CurrentUser, "Software\\Korvath\\Nimbrel", "Refresh");
  RegKey key = 0;
  ASSERT_TRUE(reg.OpenKey(RegRoot::CurrentUser, "Software\\Korvath\\Nimbrel", true, key));
  ScopedRegKey guard(reg, key);
  EXPECT_TRUE(reg.WriteDword(key, "Startup", 1));
  EXPECT_FALSE(reg.WriteDword(key, "refresh", 5));
  EXPECT_FALSE(reg.ValueExists(key, "Refresh"));

  // The failure count starts when the knob is set, so the Language write is the first and the
  // Hotkey write the second, and only that one fails; the retry succeeds.
  sim.registry.FailWriteNumber(2);
  EXPECT_TRUE(reg.WriteString(key, "Language", "English"));
  EXPECT_FALSE(reg.WriteString(key, "Hotkey", "Ctrl+Alt+O"));
  EXPECT_TRUE(reg.WriteString(key, "Hotkey", "Ctrl+Alt+O"));

  sim.registry.SetString(RegRoot::CurrentUser, "Software\\Korvath\\Nimbrel", "Tray icon", "1");
  sim.registry.SetString(RegRoot::CurrentUser, "Software\\Korvath\\Nimbrel", "Path", "%WINDIR%",
                         RegType::ExpandString);
  sim.registry.SetOther(RegRoot::CurrentUser, "Software\\Korvath\\Nimbrel", "Blob", "\x01\x02");
  uint32_t n = 0;
  std::string s;
  // Reads check the stored type: a string does not read as a DWORD, an ExpandString reads as a
  // string without expansion, and an Other value reads as neither.
  EXPECT_FALSE(reg.ReadDword(key, "Tray icon", n));
  EXPECT_TRUE(reg.ReadString(key, "Path", s));
  EXPECT_EQ(s, "%WINDIR%");
  EXPECT_EQ(reg.ValueType(key, "Blob"), RegType::Other);
  EXPECT_FALSE(reg.ReadString(key, "Blob", s));
  EXPECT_FALSE(reg.ReadDword(key, "Blob", n));
  // A write replaces a value of another type and keeps its place in the enumeration.
  EXPECT_TRUE(reg.WriteDword(key, "Tray icon", 0));
  // GetDword matches the upper-case path and name, confirming the overwrite turned the string into
  // a DWORD of 0.
  EXPECT_EQ(sim.registry.GetDword(RegRoot::CurrentUser, "SOFTWARE\\KORVATH\\NIMBREL", "TRAY ICON"), 0u);
  std::vector<std::string> names;
  ASSERT_TRUE(reg.EnumValueNames(key, names));
  // Names come back in insertion order; the refused Refresh write is absent and Tray icon keeps
  // its original slot after changing type.
  EXPECT_EQ(names, (std::vector<std::string>{"Startup", "Language", "Hotkey", "Tray icon", "Path", "Blob"}));
}

class SimFilesTest : public ::testing::Test {
 protected:
  SimPlatform sim;
  FileSystem& fs = sim.platform().files;
};

TEST_F(SimFilesTest, ProgramFolderExistsAndPathsIgnoreCase) {
  // The simulated file system starts with the program's own executable in place, and paths accept
  // forward slashes and any letter case.
  EXPECT_EQ(fs.ExecutablePath(), "C:\\Program Files\\Nimbrel\\nimbrel.exe");
  EXPECT_TRUE(fs.FileExists("c:/program files/NIMBREL/Nimbrel.EXE"));
  EXPECT_TRUE(fs.DirectoryExists("C:\\Program Files\\Nimbrel\\"));
  // A relative name is resolved against the executable's folder.
  EXPECT_TRUE(fs.FileExists("nimbrel.exe")) << "relative to the program's folder";
  EXPECT_TRUE(fs.DirectoryExists("C:\\"));
  EXPECT_FALSE(fs.DirectoryExists("D:\\"));
  // A folder does not count as a file, and SetExecutablePath also creates the new executable file.
  EXPECT_FALSE(fs.FileExists("C:\\Program Files"));
  sim.files.SetExecutablePath("C:\\Tools\\app.exe");
  EXPECT_TRUE(fs.FileExists("C:\\Tools\\app.exe"));
}

TEST_F(SimFilesTest, WriteFaults) {
  ASSERT_TRUE(fs.CreateDirectories("C:\\Program Files\\Nimbrel\\Language"));
  // The write fault applies to paths under a folder, so Languages.txt, which merely shares the
  // text prefix, is written normally.
  sim.files.FailWritesUnder("C:\\Program Files\\Nimbrel\\Language");
  EXPECT_FALSE(fs.WriteFile("C:\\Program Files\\Nimbrel\\Language\\English.lng", "x"));
  EXPECT_FALSE(fs.FileExists("C:\\Program Files\\Nimbrel\\Language\\English.lng"));
  EXPECT_TRUE(fs.WriteFile("C:\\Program Files\\Nimbrel\\Languages.txt", "x"))
      << "a prefix is a folder, not text";

  sim.files.ClearFaults();
  // A short-write limit makes WriteFile report failure while keeping the first 3 bytes on disk.
  sim.files.SetShortWriteLimit(3);
  EXPECT_FALSE(fs.WriteFile("C:\\Program Files\\Nimbrel\\Language\\English.lng", "abcdef"));
  EXPECT_EQ(sim.files.Contents("C:\\Program Files\\Nimbrel\\Language\\English.lng"), "abc");

  sim.files.ClearFaults();
  // A refused folder tree is created not even partly: C:\Locked is missing after the failed call.
  sim.files.RefuseFoldersUnder("C:\\Locked");
  EXPECT_FALSE(fs.CreateDirectories("C:\\Locked\\Language"));
  EXPECT_FALSE(fs.DirectoryExists("C:\\Locked"));

  sim.files.AddFile("C:\\Data\\a.lng", "text");
  sim.files.FailReadsUnder("C:\\Data\\a.lng");
  std::string contents;
  EXPECT_FALSE(fs.ReadFile("C:\\Data\\a.lng", contents));
  // WriteFile does not create missing parent folders.
  EXPECT_FALSE(fs.WriteFile("C:\\Missing\\a.txt", "x")) << "the folder must exist";
}

TEST_F(SimFilesTest, AttributesRefuseChanges) {
  // AddFile takes attribute bits; the read-only bit blocks removing, overwriting and being
  // replaced by a rename, while hidden and archive block nothing.
  sim.files.AddFile("C:\\Data\\ro.txt", "1", kAttrReadOnly);
  sim.files.AddFile("C:\\Data\\hidden.lnk", "2", kAttrHidden | kAttrArchive);
  EXPECT_FALSE(fs.RemoveFile("C:\\Data\\ro.txt"));
  EXPECT_FALSE(fs.WriteFile("C:\\Data\\ro.txt", "x"));
  EXPECT_FALSE(fs.RenameFile("C:\\Data\\hidden.lnk", "C:\\Data\\ro.txt"));
  EXPECT_FALSE(fs.RemoveFile("C:\\Data")) << "folders are not files";
  // The wildcard match ignores case in the extension and reports the stored attributes unchanged.
  const auto found = fs.FindFiles("C:\\Data\\*.LNK");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attributes, static_cast<uint32_t>(kAttrHidden | kAttrArchive));
  EXPECT_TRUE(fs.RemoveFile("C:\\Data\\hidden.lnk"));
}

TEST(SimProcesses, ProcessThatCannotBeOpened) {
  SimPlatform sim;
  // An entry with an empty path has no module path to report, so ModulePath fails for pid 4.
  sim.processes.Add(4, "System", "");
  sim.processes.Add(100, "explorer.exe", "C:\\Windows\\explorer.exe", 20 << 20);
  sim.processes.Add(200, "guard.exe", "C:\\Guard\\guard.exe", 1 << 20);
  // A process marked as unopenable refuses module path, working-set and termination queries, while
  // the others stay readable.
  sim.processes.SetCannotOpen(200);
  // Version information is keyed by path without regard to case, and a key that was not set yields
  // false.
  sim.processes.SetVersionInfo("c:\\windows\\EXPLORER.exe", {{"ProductName", "Shell"}});
  Processes& procs = sim.platform().processes;
  std::vector<ProcessEntry> list;
  ASSERT_TRUE(procs.Snapshot(list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].exe_file, "explorer.exe");
  std::string path;
  uint64_t ws = 0;
  EXPECT_FALSE(procs.ModulePath(4, path));
  EXPECT_FALSE(procs.ModulePath(200, path));
  EXPECT_FALSE(procs.WorkingSetSize(200, ws));
  EXPECT_EQ(procs.Terminate(200, 100), TerminateResult::Refused);
  EXPECT_TRUE(procs.WorkingSetSize(100, ws));
  EXPECT_EQ(ws, 20u << 20);
  EXPECT_TRUE(procs.VersionString("C:\\Windows\\explorer.exe", "ProductName", path));
  EXPECT_EQ(path, "Shell");
  EXPECT_FALSE(procs.VersionString("C:\\Windows\\explorer.exe", "CompanyName", path));
  // Terminating succeeds only for an openable process; the ended pid is recorded and drops out of
  // the next snapshot, so 3 becomes 2.
  EXPECT_EQ(procs.Terminate(100, 250), TerminateResult::Ended);
  EXPECT_EQ(sim.processes.terminated(), std::vector<uint32_t>{100});
  procs.Snapshot(list);
  EXPECT_EQ(list.size(), 2u);
  sim.processes.FailSnapshot(true);
  // A failed snapshot also leaves the output list empty instead of keeping the previous contents.
  EXPECT_FALSE(procs.Snapshot(list));
  EXPECT_TRUE(list.empty());
}

TEST(SimHotKeys, CombinationHeldByAnotherProgram) {
  SimPlatform sim;
  HotKeys& hk = sim.platform().hotkeys;
  const uint16_t atom = hk.AddGlobalAtom("HotKeyManagerHotKey49231");
  ASSERT_NE(atom, 0);
  // Atom lookup ignores case and returns the same atom value.
  EXPECT_EQ(hk.FindGlobalAtom("hotkeymanagerhotkey49231"), atom);
  // A combination held by another program cannot be registered, and a combination already
  // registered under one atom is refused for any other atom.
  sim.hotkeys.HoldByOther(3, 'O');
  EXPECT_FALSE(hk.Register(atom, 3, 'O'));
  EXPECT_TRUE(hk.Register(atom, 3, 'P'));
  EXPECT_FALSE(hk.Register(atom + 1, 3, 'P')) << "one combination, one registration";
  EXPECT_TRUE(hk.Unregister(atom));
  // Unregistering twice fails the second time, and deleting the atom leaves none behind.
  EXPECT_FALSE(hk.Unregister(atom));
  hk.DeleteGlobalAtom(atom);
  EXPECT_EQ(hk.FindGlobalAtom("HotKeyManagerHotKey49231"), 0);
  EXPECT_EQ(sim.hotkeys.atom_count(), 0u);
}

TEST(SimShell, RecordsCallsAndTracksIcons) {
  SimPlatform sim;
  Shell& shell = sim.platform().shell;
  // Execute and ShowHelp only record their arguments in the simulation, which the executed() and
  // help_calls() lists expose.
  shell.Execute("open", "http://www.example.com/search?q=a.exe", "");
  shell.ShowHelp("help.chm", HelpCommand::ShowContents);
  ASSERT_EQ(sim.shell.executed().size(), 1u);
  EXPECT_EQ(sim.shell.executed()[0].file, "http://www.example.com/search?q=a.exe");
  EXPECT_EQ(sim.shell.help_calls()[0].command, HelpCommand::ShowContents);
  TaskbarEdge edge;
  Rect rect;
  // The taskbar edge, screen width and work area are the simulation's default geometry.
  ASSERT_TRUE(shell.TaskbarPosition(edge, rect));
  EXPECT_EQ(edge, TaskbarEdge::Bottom);
  EXPECT_EQ(shell.ScreenWidth(), 1024);
  EXPECT_EQ(shell.WorkArea().bottom, 738);

  std::string startup;
  ASSERT_TRUE(shell.FolderPath(SpecialFolder::Startup, startup));
  // The Startup folder reported by the shell exists in the simulated file system, so shortcut
  // files can be placed in it.
  EXPECT_TRUE(sim.files.DirectoryExists(startup));
  sim.files.AddFile(startup + "\\Backup.lnk", "");
  sim.shell.SetShortcut(startup + "\\Backup.lnk", "C:\\Tools\\backup.exe", "/quiet");
  std::string target, args;
  // Shortcut lookup ignores case; a path without a recorded shortcut fails to resolve.
  ASSERT_TRUE(shell.ResolveShortcut(startup + "\\BACKUP.LNK", target, args));
  EXPECT_EQ(args, "/quiet");
  EXPECT_FALSE(shell.ResolveShortcut(startup + "\\Other.lnk", target, args));

  const IconHandle icon = shell.SmallFileIcon(startup + "\\Backup.lnk");
  EXPECT_NE(icon, 0u);
  // Only existing files get an icon; the missing path yields 0 and adds nothing to live_icons.
  EXPECT_EQ(shell.SmallFileIcon("C:\\missing.exe"), 0u);
  EXPECT_EQ(shell.ExeType(sim.files.ExecutablePath()), 0x04004550u);
  EXPECT_EQ(sim.shell.live_icons(), 1u);
  shell.DestroyIcon(icon);
  // Releasing the same icon twice drops live_icons to 0 once and counts the second release as
  // invalid.
  shell.DestroyIcon(icon);
  EXPECT_EQ(sim.shell.live_icons(), 0u);
  EXPECT_EQ(sim.shell.invalid_icon_releases(), 1);
}

TEST(SimResources, MissingResource) {
  SimPlatform sim;
  const void* data = nullptr;
  uint32_t size = 0;
  // The resource is present by default; after SetMissing(true) the same lookup, here spelled in
  // upper case, fails.
  EXPECT_TRUE(sim.platform().resources.Find("binres", "english", data, size));
  sim.resources.SetMissing(true);
  EXPECT_FALSE(sim.platform().resources.Find("BINRES", "ENGLISH", data, size));
}

// One count over the calls of every interface; the k-th fails as Windows fails it, a write
// half done. Releases, calls without a failure and the tests' own set-up are not counted.
TEST(SimFaults, TheKthCallOfAnyInterfaceFails) {
  // Registry, file, memory and instance calls each advance the shared count; CloseKey,
  // VirtualFree, Sleep and the AddFile set-up do not.
  SimPlatform sim;
  Platform& p = sim.platform();
  sim.files.AddFile("C:\\a.txt", "old");
  const auto calls = [&] {
    RegKey key = 0;
    p.registry.OpenKey(RegRoot::CurrentUser, "Software\\X", true, key);  // 1
    p.registry.CloseKey(key);
    p.files.WriteFile("C:\\a.txt", "new contents");  // 2
    p.clock.Sleep(1);
    void* block = p.memory.VirtualAlloc(4096);  // 3
    p.memory.VirtualFree(block);
    sim.files.AddFile("C:\\b.txt", "");
    return p.instances.Claim("Nimbrel");  // 4
  };
  // FailCall(0) arms no failure, so the run shows the four counted names in call order and no
  // failed call.
  sim.faults.FailCall(0);
  EXPECT_EQ(calls(), InstanceClaim::First);
  EXPECT_EQ(sim.faults.calls(), 4);
  EXPECT_EQ(sim.faults.names(), (std::vector<std::string>{"Registry.OpenKey", "Files.WriteFile",
                                                          "Memory.VirtualAlloc", "Instances.Claim"}));
  EXPECT_EQ(sim.faults.failed(), "");

  // Arming resets the count: the second counted call fails, and "new contents" is cut to its first
  // 6 of 12 bytes. The remaining calls still run, so the key is closed and the block freed.
  sim.faults.FailCall(2);
  calls();
  EXPECT_EQ(sim.faults.failed(), "Files.WriteFile");
  EXPECT_EQ(sim.files.Contents("C:\\a.txt"), "new co") << "truncated, half written";
  EXPECT_EQ(sim.registry.open_keys(), 0);
  EXPECT_EQ(sim.memory.LiveBlocks(), 0u);

  sim.faults.FailCall(1);
  // The handle starts at 1 to show that the injected failure clears it to 0, as an ordinary
  // refused open does.
  RegKey key = 1;
  EXPECT_FALSE(p.registry.OpenKey(RegRoot::CurrentUser, "Software\\X", true, key));
  EXPECT_EQ(key, 0u);
  // The fault is one-shot and must be re-armed; once armed, Claim reports Failed, and the next
  // allocation succeeds.
  sim.faults.FailCall(1);
  EXPECT_EQ(p.instances.Claim("Other"), InstanceClaim::Failed);
  void* block = p.memory.VirtualAlloc(4096);
  EXPECT_NE(block, nullptr) << "only the k-th call fails";
  p.memory.VirtualFree(block);
}

TEST(SimPlatform, InstallReplacesTheCurrentPlatform) {
  // Each install yields a separate SimPlatform and points Current() at it, so the second instance
  // has its own clock record.
  SimPlatform& first = InstallSimPlatform();
  EXPECT_EQ(&Current(), &first.platform());
  first.clock.Advance(5);
  SimPlatform& second = InstallSimPlatform();
  EXPECT_EQ(&Current(), &second.platform());
  EXPECT_EQ(second.clock.sleeps().size(), 0u);
}

}  // namespace
}  // namespace nimbrel::platform

namespace nimbrel::platform {
namespace {

// The optimization worker claims memory, sleeps and empties the clipboard on its own
// thread while the user-interface thread reads figures (run under ThreadSanitizer).
TEST(SimPlatform, WorkerThreadSharesMemoryClockAndClipboard) {
  // One format is placed on the clipboard so that the worker's Empty has something to remove,
  // which the final CountFormats of 0 confirms.
  SimPlatform sim;
  sim.clipboard.SetFormat(1, 10);
  // The worker sleeps 64 times for 9 ms and allocates a 4096-byte block after each sleep, then
  // frees every block, so the simulated clock and memory are changed while the main loop reads
  // them.
  std::thread worker([&] {
    Platform& p = sim.platform();
    if (p.clipboard.Open()) {
      p.clipboard.Empty();
      p.clipboard.Close();
    }
    std::vector<void*> blocks;
    for (int i = 0; i < 64; ++i) {
      p.clock.Sleep(9);
      blocks.push_back(p.memory.VirtualAlloc(4096));
    }
    for (void* b : blocks) p.memory.VirtualFree(b);
  });
  uint64_t last_tick = 0;
  // The main thread queries status, tick count, block count and format count concurrently; the
  // tick count must never go backwards between readings.
  for (int i = 0; i < 200; ++i) {
    MemoryStatus s;
    sim.platform().memory.GlobalMemoryStatus(s);
    const uint64_t tick = sim.platform().clock.TickCount();
    EXPECT_GE(tick, last_tick);
    last_tick = tick;
    sim.memory.LiveBlocks();
    sim.platform().clipboard.CountFormats();
  }
  // After the join, all 64 sleeps are recorded, no block remains live and the clipboard is empty.
  worker.join();
  EXPECT_EQ(sim.memory.LiveBlocks(), 0u);
  EXPECT_EQ(sim.clock.sleeps().size(), 64u);
  EXPECT_EQ(sim.clipboard.CountFormats(), 0);
}

}  // namespace
}  // namespace nimbrel::platform
