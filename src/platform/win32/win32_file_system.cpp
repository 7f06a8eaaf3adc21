// Files and folders over kernel32's wide functions. Paths as long as the file system
// allows: one of MAX_PATH or more goes to the system with the "\\?\" prefix, which every
// NT version takes from the wide functions (no 260-character limit, no policy needed).
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/wide.h"
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {
namespace {

// CreateDirectory's limit is 12 below MAX_PATH (room for an 8.3 name inside).
constexpr size_t kShortPathLimit = MAX_PATH - 12;

// The wide path to hand the file functions.
std::wstring FilePath(const std::string& path) {
  std::wstring wide = Widen(path);
  if (wide.size() < kShortPathLimit || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  // The prefix turns off the system's own tidying ("/", ".", ".."), so tidy first.
  std::wstring full = GrowingText(
      [&](wchar_t* buf, DWORD size) { return ::GetFullPathNameW(wide.c_str(), size, buf, nullptr); },
      wide.size() + 16);
  if (full.empty()) return wide;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(FilePath(path).c_str()); }

}  // namespace

bool Win32FileSystem::FileExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::DirectoryExists(const std::string& path) {
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::CreateDirectories(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '/') c = '\\';
  while (p.size() > 3 && p.back() == '\\') p.pop_back();
  // Skip the root: "C:\" or "\\server\share\".
  size_t start = 0;
  if (p.size() >= 2 && p[1] == ':') {
    start = 3;
  } else if (p.rfind("\\\\", 0) == 0) {
    const size_t share = p.find('\\', 2);
    start = share == std::string::npos ? p.size() : p.find('\\', share + 1);
    if (start == std::string::npos) start = p.size();
  }
  for (size_t pos = p.find('\\', start);; pos = p.find('\\', pos + 1)) {
    const std::string part = pos == std::string::npos ? p : p.substr(0, pos);
    if (!part.empty() && !DirectoryExists(part)) ::CreateDirectoryW(FilePath(part).c_str(), nullptr);
    if (pos == std::string::npos) break;
  }
  return DirectoryExists(p);
}

std::vector<FindData> Win32FileSystem::FindFiles(const std::string& pattern) {
  std::vector<FindData> found;
  WIN32_FIND_DATAW fd{};
  FindHandle find(::FindFirstFileW(FilePath(pattern).c_str(), &fd));
  if (!find) return found;
  do {
    const std::string name = NarrowField(fd.cFileName, MAX_PATH);
    if (name == "." || name == "..") continue;
    found.push_back(
        {name, fd.dwFileAttributes, (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow});
  } while (::FindNextFileW(find.Get(), &fd));
  return found;
}

bool Win32FileSystem::RemoveFile(const std::string& path) {
  return ::DeleteFileW(FilePath(path).c_str()) != FALSE;
}

bool Win32FileSystem::ReadFile(const std::string& path, std::string& contents) {
  // Shared as the system's own profile reader shares: an editor may hold the file open.
  UniqueHandle file(::CreateFileW(FilePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::string data;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.Get(), buf, sizeof buf, &got, nullptr)) return false;
    if (got == 0) break;
    data.append(buf, got);
  }
  contents = std::move(data);
  return true;
}

bool Win32FileSystem::WriteFile(const std::string& path, std::string_view contents) {
  UniqueHandle file(::CreateFileW(FilePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  size_t done = 0;
  while (done < contents.size()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(contents.size() - done, 1u << 20));
    if (!::WriteFile(file.Get(), contents.data() + done, chunk, &wrote, nullptr) || wrote == 0) return false;
    done += wrote;
  }
  return true;
}

bool Win32FileSystem::RenameFile(const std::string& from, const std::string& to) {
  return ::MoveFileExW(FilePath(from).c_str(), FilePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool Win32FileSystem::MoveFileTo(const std::string& from, const std::string& to) {
  const std::wstring source = FilePath(from), target = FilePath(to);
  if (!::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED)) return false;
  // Onto another drive Windows copies, and reports success even when it then cannot delete
  // the original: that is no move. Take the copy back so a retry does not pile up copies.
  if (::GetFileAttributesW(source.c_str()) != INVALID_FILE_ATTRIBUTES) {
    ::DeleteFileW(target.c_str());
    return false;
  }
  return true;
}

bool Win32FileSystem::FolderWritable(const std::string& folder) {
  // A real file is the only sure test: folder rights, read-only media and policies all apply.
  const std::string probe = folder + "\\~nimbrel" + std::to_string(::GetCurrentProcessId()) + "_" +
                            std::to_string(::GetTickCount()) + ".tmp";
  UniqueHandle file(::CreateFileW(FilePath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return static_cast<bool>(file);
}

std::string Win32FileSystem::ExecutablePath() {
  // Cut short, the call answers the buffer's size: GrowingText tries a larger one.
  return Narrow(
      GrowingText([](wchar_t* buf, DWORD size) { return ::GetModuleFileNameW(nullptr, buf, size); }));
}

}  // namespace nimbrel::platform::win32
