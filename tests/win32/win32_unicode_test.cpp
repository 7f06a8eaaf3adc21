// Names outside the ANSI code page (the test prefix's is 1252; these are Cyrillic) through
// the Win32 side: every text crosses as UTF-8 and comes back as it went, where the "A"
// functions would have made question marks of it.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "contract/contract_fixture.h"
#include "framework/framework.h"
#include "framework/win32_backend.h"
#include "platform/system_platform.h"
#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "win32/demo_form.h"

namespace nimbrel::platform {
namespace {

using win32::Narrow;
using win32::Widen;

// Seven Cyrillic letters, two UTF-8 bytes each: 14 bytes.
constexpr char kName[] = "Дмитрий";  // not one letter of it in code page 1252
// The same name in capitals, used where Windows must match names without letter case.
constexpr char kUpper[] = "ДМИТРИЙ";
// The 1252 letter makes the text a mix: some of it has an ANSI form and some does not.
constexpr char kMixed[] = "Привет, мир — ½";  // Cyrillic, a dash and a 1252 letter

// The key name itself lies outside the code page, so opening the key tests conversion too.
constexpr const char* kKey = "Software\\NimbrelUnicodeTest\\Ключ";

TEST(Win32Text, WidenAndNarrowAreInverse) {
  // One UTF-16 unit for each of the seven letters.
  EXPECT_EQ(Widen(kName), L"\u0414\u043c\u0438\u0442\u0440\u0438\u0439");
  EXPECT_EQ(Narrow(Widen(kMixed)), kMixed);
  // U+1F600 takes two wchar_t units; Narrow must join them into one 4-byte sequence instead of
  // encoding each half.
  EXPECT_EQ(Narrow(L"\U0001F600"), "\xF0\x9F\x98\x80") << "a pair of surrogates is one character";
  EXPECT_EQ(Widen(""), L"");
  // An explicit length of 3 keeps the inner null, so the conversion must go by size, not stop at a
  // terminator.
  EXPECT_EQ(Narrow(std::wstring(L"a\0b", 3)), std::string("a\0b", 3)) << "a terminator inside is kept";
  // A lone 0xFF is not valid UTF-8 and comes out as the 3 bytes of U+FFFD.
  EXPECT_EQ(Narrow(Widen("\xFF")), "\xEF\xBF\xBD") << "malformed UTF-8 becomes U+FFFD";
}

TEST(Win32Text, GrowingTextHasNoLimitOfMaxPath) {
  const std::wstring long_text(1000, L'x');
  // A call that answers the size it needs, as GetEnvironmentVariable does.
  const std::wstring got = win32::GrowingText([&](wchar_t* buf, DWORD size) -> DWORD {
    // This mimics the API. With a buffer of 1000 units or fewer it returns 1001, the size needed
    // with the terminator. Once the buffer is large enough it copies the text and returns 1000,
    // without the terminator. So GrowingText must grow well past 260 and take that count as the
    // text length.
    if (size <= long_text.size()) return static_cast<DWORD>(long_text.size() + 1);
    std::copy(long_text.begin(), long_text.end(), buf);
    buf[long_text.size()] = L'\0';
    return static_cast<DWORD>(long_text.size());
  });
  EXPECT_EQ(got, long_text);
}

class Win32UnicodeRegistry : public ::testing::Test {
 protected:
  // Each test starts with the key open in key_; a failure here skips the test body.
  void SetUp() override { ASSERT_TRUE(p.registry.OpenKey(RegRoot::CurrentUser, kKey, true, key_)); }
  // RegDeleteKeyW removes only keys without subkeys, so the Cyrillic leaf goes first, then its
  // parent.
  void TearDown() override {
    p.registry.CloseKey(key_);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, Widen(kKey).c_str());  // with its values; it has no subkeys
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\NimbrelUnicodeTest");
  }
  Platform& p = InstallSystemPlatform();
  RegKey key_ = 0;
};

TEST_F(Win32UnicodeRegistry, NamesAndTextsGoInAndComeBackAsTheyWere) {
  Registry& reg = p.registry;
  // Cyrillic in both a folder and a file name, with spaces and an argument after them.
  const std::string path = std::string("C:\\Users\\") + kName + "\\Программа.exe /start";
  ASSERT_TRUE(reg.WriteString(key_, kName, path));
  ASSERT_TRUE(reg.WriteDword(key_, "Число", 7));
  std::string text;
  ASSERT_TRUE(reg.ReadString(key_, kName, text));
  EXPECT_EQ(text, path);
  // Windows compares names without letter case beyond ASCII too.
  EXPECT_TRUE(reg.ReadString(key_, kUpper, text));
  EXPECT_EQ(reg.ValueType(key_, "ЧИСЛО"), RegType::Dword);

  // What another program (regedit, an installer) reads: the same characters in UTF-16.
  HKEY raw = nullptr;
  // Reading back through the W function shows the text stored as UTF-16, not as UTF-8 bytes seen
  // as ANSI.
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, Widen(kKey).c_str(), 0, KEY_READ, &raw), ERROR_SUCCESS);
  // A zeroed buffer of 512 units (1024 bytes) gives a terminator even if the stored data had none.
  wchar_t data[512] = {};
  DWORD size = sizeof data, type = 0;
  EXPECT_EQ(
      ::RegQueryValueExW(raw, Widen(kName).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
      ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(data), Widen(path));
  ::RegCloseKey(raw);

  std::vector<std::string> names;
  ASSERT_TRUE(reg.EnumValueNames(key_, names));
  EXPECT_NE(std::find(names.begin(), names.end(), kName), names.end());
  // Deleting through the capitals name removes the value written under kName.
  EXPECT_TRUE(reg.DeleteValue(key_, kUpper));
  EXPECT_FALSE(reg.ValueExists(key_, kName));
}

TEST_F(Win32UnicodeRegistry, TextDataIsUtf8WithItsTerminatorsAndOtherDataItsBytes) {
  // The values are written through the raw handle, with key_ taken as the HKEY itself.
  HKEY raw = reinterpret_cast<HKEY>(key_);
  // "первый" and "второй" are 12 UTF-8 bytes each; with three nulls that makes 27 bytes. In UTF-16
  // it is 6+1+6+1+1 = 15 units.
  const std::wstring multi = Widen(std::string("первый\0второй\0\0", 27));
  ASSERT_EQ(multi.size(), 15u);
  // 15 units make 30 bytes. No extra terminator is added because the double one is already inside
  // the string.
  ASSERT_EQ(::RegSetValueExW(raw, L"Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi.data()),
                             static_cast<DWORD>(multi.size() * sizeof(wchar_t))),
            ERROR_SUCCESS);
  const std::wstring expand = Widen("%SystemRoot%\\Папка");
  // (size + 1) units, so the stored data ends with its terminator.
  ASSERT_EQ(::RegSetValueExW(raw, L"Expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(expand.c_str()),
                             static_cast<DWORD>((expand.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  // These bytes, including a zero and 0xFF, must come back unconverted as REG_BINARY.
  const BYTE binary[] = {0xD0, 0x94, 0x00, 0xFF};
  ASSERT_EQ(::RegSetValueExW(raw, L"Двоичное", 0, REG_BINARY, binary, sizeof binary), ERROR_SUCCESS);

  RegValue value;
  ASSERT_TRUE(p.registry.ReadValue(key_, "Multi", value));
  EXPECT_EQ(value.type, kRegMultiSz);
  // ReadValue converts the multi string back to UTF-8 and keeps both terminators: 27 bytes.
  EXPECT_EQ(value.data, std::string("первый\0второй\0\0", 27));
  ASSERT_TRUE(p.registry.ReadValue(key_, "Expand", value));
  // ReadValue keeps the terminator of an expand string. ReadString below drops it and leaves
  // %SystemRoot% unexpanded.
  EXPECT_EQ(value.data, std::string("%SystemRoot%\\Папка") + '\0');
  std::string unexpanded;
  EXPECT_TRUE(p.registry.ReadString(key_, "Expand", unexpanded));
  EXPECT_EQ(unexpanded, "%SystemRoot%\\Папка");

  std::vector<RegValue> values;
  // EnumValues converts names too, so the binary value is found by its Cyrillic name.
  ASSERT_TRUE(p.registry.EnumValues(key_, values));
  auto found =
      std::find_if(values.begin(), values.end(), [](const RegValue& v) { return v.name == "Двоичное"; });
  ASSERT_NE(found, values.end());
  EXPECT_EQ(found->type, kRegBinary);
  EXPECT_EQ(found->data, std::string(reinterpret_cast<const char*>(binary), sizeof binary));
}

TEST(Win32UnicodeFiles, FoldersAndFilesOfAnyNameAndLength) {
  Platform& p = InstallSystemPlatform();
  const std::string base = contract::ContractTempFolder();
  // Two levels of Cyrillic folder names under the scratch folder.
  const std::string folder = base + "\\" + kName + "\\Язык";
  ASSERT_TRUE(p.files.CreateDirectories(folder));
  // The capitals path finds the folder that was created under the mixed-case name.
  EXPECT_TRUE(p.files.DirectoryExists(base + "\\" + kUpper)) << "no letter case, as Windows compares";
  const std::string file = folder + "\\Русский.lng";
  ASSERT_TRUE(p.files.WriteFile(file, kMixed));
  std::string contents;
  ASSERT_TRUE(p.files.ReadFile(file, contents));
  // File contents are written and read as raw bytes, with no code-page conversion.
  EXPECT_EQ(contents, kMixed) << "bytes are bytes";
  const std::vector<FindData> found = p.files.FindFiles(folder + "\\*.lng");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Русский.lng");
  EXPECT_TRUE(p.files.FolderWritable(folder));
  ASSERT_TRUE(p.files.RenameFile(file, folder + "\\Другой.lng"));
  // The file moves up one level and takes a new name in the same call.
  ASSERT_TRUE(p.files.MoveFileTo(folder + "\\Другой.lng", base + "\\" + kName + "\\Третий.lng"));
  // Found with a different letter case in both the name and the extension.
  EXPECT_TRUE(p.files.FileExists(base + "\\" + kName + "\\третий.LNG"));
  EXPECT_TRUE(p.files.RemoveFile(base + "\\" + kName + "\\Третий.lng"));

  // Beyond MAX_PATH: the wide functions take such a path with the "\\?\" prefix.
  std::string deep = base;
  while (Widen(deep).size() < 400) deep += "\\Очень длинное имя папки";
  // Each round of the loop above adds 24 UTF-16 units (a backslash plus 23 letters and spaces)
  // until there are at least 400, beyond the 260 of MAX_PATH.
  ASSERT_GT(Widen(deep).size(), static_cast<size_t>(MAX_PATH));
  // Every level of the deep path must be creatable, not only those within MAX_PATH.
  ASSERT_TRUE(p.files.CreateDirectories(deep));
  ASSERT_TRUE(p.files.WriteFile(deep + "\\файл.txt", "x"));
  EXPECT_TRUE(p.files.FileExists(deep + "\\файл.txt"));
  // Expecting one entry means FindFiles leaves out "." and "..".
  EXPECT_EQ(p.files.FindFiles(deep + "\\*").size(), 1u);
  EXPECT_TRUE(p.files.RemoveFile(deep + "\\файл.txt"));
}

TEST(Win32UnicodeShell, ShortcutsAtomsAndFolders) {
  Platform& p = InstallSystemPlatform();
  const std::string folder = contract::ContractTempFolder() + "\\" + kName;
  ASSERT_TRUE(p.files.CreateDirectories(folder));
  const std::string link = folder + "\\Ярлык.lnk";
  const std::string target = folder + "\\Программа.exe";
  // The target only has to exist as a file; it is never run.
  ASSERT_TRUE(p.files.WriteFile(target, "MZ"));
  // The arguments mix Cyrillic, quotes and backslashes, and must come back unchanged.
  ASSERT_TRUE(p.shell.CreateShortcut(link, target, "/путь \"C:\\Мои документы\""));
  std::string got_target, got_args;
  ASSERT_TRUE(p.shell.ResolveShortcut(link, got_target, got_args));
  // CompareStringW with NORM_IGNORECASE compares Cyrillic without letter case, where lstrcmpiA
  // would not see these letters.
  EXPECT_EQ(::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Widen(got_target).c_str(), -1,
                             Widen(target).c_str(), -1),
            CSTR_EQUAL)
      << got_target;
  EXPECT_EQ(got_args, "/путь \"C:\\Мои документы\"");

  // A nonzero atom means the Cyrillic name was added to the global table.
  const uint16_t atom = p.hotkeys.AddGlobalAtom(kName);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(p.hotkeys.FindGlobalAtom(kName), atom);
  // Reading the name back through the W function shows it stored as UTF-16.
  wchar_t name[64] = {};
  ::GlobalGetAtomNameW(atom, name, 64);
  EXPECT_EQ(Narrow(name), kName);
  // Deleting the atom keeps the global table clean for later runs.
  p.hotkeys.DeleteGlobalAtom(atom);

  std::string app_data;
  ASSERT_TRUE(p.shell.FolderPath(SpecialFolder::AppData, app_data));
  // The folder path may hold a non-ASCII user name; it must name a folder that exists.
  EXPECT_TRUE(p.files.DirectoryExists(app_data)) << app_data;
}

TEST(Win32UnicodeLocale, CaseAndOrderBeyondAscii) {
  Locale& locale = InstallSystemPlatform().locale;
  // Lowering applies to Cyrillic capitals, not only to ASCII.
  EXPECT_EQ(locale.LowerCase(kUpper), "дмитрий");
  // With true, the two case forms compare as equal.
  EXPECT_EQ(locale.CompareText(kName, kUpper, true), 0);
  // In alphabetical order А comes before Г, so the result is negative.
  EXPECT_LT(locale.CompareText("Абв", "Где", false), 0);
}

// ---- a process started from a folder named in Cyrillic --------------------------------

// Run in a copy of this program (below): reports its own path and waits to be ended.
TEST(Win32UnicodeProcesses, DISABLED_ChildReportsItsPath) {
  // Being DISABLED_, this test runs only when started as the child below; the path of its report
  // file comes from the environment.
  const std::wstring report = win32::GrowingText([](wchar_t* buf, DWORD size) {
    return ::GetEnvironmentVariableW(L"NIMBREL_UNICODE_REPORT", buf, size);
  });
  ASSERT_FALSE(report.empty());
  Platform& p = InstallSystemPlatform();
  // The child writes its own path into the report, then sleeps for 30 seconds so the parent can
  // find it in the list and end it.
  ASSERT_TRUE(p.files.WriteFile(Narrow(report), p.files.ExecutablePath()));
  ::Sleep(30000);
}

TEST(Win32UnicodeProcesses, ListedByTheirNameAndPath) {
  Platform& p = InstallSystemPlatform();
  // A folder name with Cyrillic and a space; the copied program then runs from a path outside the
  // code page.
  const std::string folder = contract::ContractTempFolder() + "\\Программы " + kName;
  ASSERT_TRUE(p.files.CreateDirectories(folder));
  const std::string exe = folder + "\\Проверка.exe";
  ASSERT_TRUE(::CopyFileW(Widen(p.files.ExecutablePath()).c_str(), Widen(exe).c_str(), FALSE));
  const std::string report = folder + "\\отчёт.txt";
  // Set before CreateProcessW so the child inherits it; it is cleared right after so later
  // children do not.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"NIMBREL_UNICODE_REPORT", Widen(report).c_str()));
  std::wstring command =
      L"\"" + Widen(exe) + L"\" --gtest_also_run_disabled_tests --gtest_filter=*DISABLED_ChildReportsItsPath";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // No console window, and the Cyrillic folder as the working folder.
  ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               Widen(folder).c_str(), &si, &pi));
  ::SetEnvironmentVariableW(L"NIMBREL_UNICODE_REPORT", nullptr);
  // The first loop waits up to 200 × 100 ms = 20 s for the file to exist. The second waits up to 5
  // s more while it is still empty, since it may exist before it is written.
  std::string reported;
  for (int i = 0; i < 200 && !p.files.ReadFile(report, reported); ++i) ::Sleep(100);
  for (int i = 0; i < 50 && reported.empty(); ++i) {
    ::Sleep(100);
    p.files.ReadFile(report, reported);
  }
  // Compared byte for byte, with no case folding: the child must report exactly the path it was
  // started from.
  EXPECT_EQ(reported, exe) << "GetModuleFileNameW in the child";

  std::vector<ProcessEntry> list;
  ASSERT_TRUE(p.processes.Snapshot(list));
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const ProcessEntry& e) { return e.process_id == pi.dwProcessId; });
  ASSERT_NE(it, list.end());
  // The snapshot's exe_file is the bare file name, in Cyrillic.
  EXPECT_EQ(it->exe_file, "Проверка.exe");
  std::string path;
  // FullImageName is checked only when it succeeds; ModulePath below must always succeed.
  if (p.processes.FullImageName(pi.dwProcessId, path)) {
    EXPECT_EQ(path, exe);
  }
  ASSERT_TRUE(p.processes.ModulePath(pi.dwProcessId, path));
  EXPECT_EQ(path, exe);
  std::string version;
  EXPECT_TRUE(p.processes.VersionString(exe, "ProductName", version)) << "version texts of a file there";

  // The child is still in its 30-second sleep, so Terminate has to end it.
  EXPECT_EQ(p.processes.Terminate(pi.dwProcessId, 5000), TerminateResult::Ended);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
}

}  // namespace
}  // namespace nimbrel::platform

// ---- the framework's windows --------------------------------------------------------------

namespace nimbrel::fw {
namespace {

using platform::win32::Narrow;
using platform::win32::Widen;

// The framework's native handle, taken as an HWND.
HWND Hwnd(const Control& control) { return reinterpret_cast<HWND>(NativeWindow(control)); }

// Reads at most 511 characters; longer captions come back cut short.
std::string WideText(HWND hwnd) {
  wchar_t buffer[512] = {};
  ::GetWindowTextW(hwnd, buffer, 512);
  return Narrow(buffer);
}

class Win32UnicodeFramework : public ::testing::Test {
 protected:
  // The system platform is installed first, then the backend, then the Application; TearDown
  // destroys it so that each test starts fresh.
  void SetUp() override {
    platform::InstallSystemPlatform();
    InstallWin32Backend();
    app_ = std::make_unique<Application>();
  }
  void TearDown() override { app_.reset(); }
  std::unique_ptr<Application> app_;
};

TEST_F(Win32UnicodeFramework, WindowsAreUnicodeAndShowEveryText) {
  DemoForm& form = app_->CreateForm<DemoForm>();
  form.SetCaption("Оптимизатор памяти");
  form.title.SetCaption("Свободная память");
  form.Show();
  // Pending messages run before the windows are inspected.
  app_->ProcessMessages();
  // A Unicode window receives its texts as UTF-16, so no ANSI conversion can turn them into
  // question marks.
  EXPECT_TRUE(::IsWindowUnicode(Hwnd(form)));
  EXPECT_TRUE(::IsWindowUnicode(Hwnd(form.edit)));
  EXPECT_EQ(WideText(Hwnd(form)), "Оптимизатор памяти");
  EXPECT_EQ(WideText(Hwnd(form.title)), "Свободная память");

  HWND list = Hwnd(form.list);
  // One item with a caption and one sub-item column.
  form.list.AddItem({"Проверка.exe", {"C:\\Программы\\Проверка.exe"}});
  auto cell = [&](int row, int column) {
    wchar_t text[256] = {};
    // Reads a cell through LVM_GETITEMTEXTW, at most 255 characters.
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 256;
    ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return Narrow(text);
  };
  EXPECT_EQ(cell(0, 0), "Проверка.exe");
  EXPECT_EQ(cell(0, 1), "C:\\Программы\\Проверка.exe");

  form.combo.AddItem("Русский");
  wchar_t item[64] = {};
  // The new item is looked for at the last index: the count minus 1.
  const auto last = ::SendMessageW(Hwnd(form.combo), CB_GETCOUNT, 0, 0) - 1;
  ::SendMessageW(Hwnd(form.combo), CB_GETLBTEXT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(Narrow(item), "Русский");
}

TEST_F(Win32UnicodeFramework, EditTextAndSelectionCrossAsUtf8) {
  DemoForm& form = app_->CreateForm<DemoForm>();
  form.Show();
  app_->ProcessMessages();
  HWND edit = Hwnd(form.edit);
  // Typed into the window (a paste or a character beyond the key filter): the framework
  // gets the text as UTF-8.
  ::SetWindowTextW(edit, L"\u0416\u0416x");
  // Two Cyrillic letters and an x: 3 window characters, 5 UTF-8 bytes.
  EXPECT_EQ(form.edit.Text(), "ЖЖx");
  // A selection of window characters is one of UTF-8 bytes in the framework, and back.
  ::SendMessageW(edit, EM_SETSEL, 1, 2);
  ::SendMessageW(edit, WM_CHAR, 'y', 0);
  // The EM_SETSEL above counts window characters (1 to 2, the second letter), and WM_CHAR replaces
  // it through the framework's key handling.
  EXPECT_EQ(form.edit.Text(), "Жyx") << "the second letter replaced through the framework's key path";
  // The framework counts in bytes: "Жy" is 3 bytes, and a length of 1 byte covers the x.
  form.edit.SetSelection(static_cast<int>(std::string("Жy").size()), 1);
  DWORD start = 0, end = 0;
  ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // In window characters the same selection runs from 2 to 3.
  EXPECT_EQ(start, 2u);
  EXPECT_EQ(end, 3u);
}

}  // namespace
}  // namespace nimbrel::fw
