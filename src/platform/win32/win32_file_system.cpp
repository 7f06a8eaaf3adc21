// Files and folders over kernel32's "A" functions.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {

bool Win32FileSystem::FileExists(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::DirectoryExists(const std::string& path) {
  const DWORD a = ::GetFileAttributesA(path.c_str());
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
    if (!part.empty() && !DirectoryExists(part)) ::CreateDirectoryA(part.c_str(), nullptr);
    if (pos == std::string::npos) break;
  }
  return DirectoryExists(p);
}

std::vector<FindData> Win32FileSystem::FindFiles(const std::string& pattern) {
  std::vector<FindData> found;
  WIN32_FIND_DATAA fd{};
  FindHandle find(::FindFirstFileA(pattern.c_str(), &fd));
  if (!find) return found;
  do {
    const std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    found.push_back(
        {name, fd.dwFileAttributes, (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow});
  } while (::FindNextFileA(find.Get(), &fd));
  return found;
}

bool Win32FileSystem::RemoveFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != FALSE; }

bool Win32FileSystem::ReadFile(const std::string& path, std::string& contents) {
  // Shared as the system's own profile reader shares: an editor may hold the file open.
  UniqueHandle file(::CreateFileA(path.c_str(), GENERIC_READ,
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
  UniqueHandle file(
      ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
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
  return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool Win32FileSystem::MoveFileTo(const std::string& from, const std::string& to) {
  if (!::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED)) return false;
  // Onto another drive Windows copies, and reports success even when it then cannot delete
  // the original: that is no move. Take the copy back so a retry does not pile up copies.
  if (::GetFileAttributesA(from.c_str()) != INVALID_FILE_ATTRIBUTES) {
    ::DeleteFileA(to.c_str());
    return false;
  }
  return true;
}

bool Win32FileSystem::FolderWritable(const std::string& folder) {
  // A real file is the only sure test: folder rights, read-only media and policies all apply.
  const std::string probe = folder + "\\~nimbrel" + std::to_string(::GetCurrentProcessId()) + "_" +
                            std::to_string(::GetTickCount()) + ".tmp";
  UniqueHandle file(::CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return static_cast<bool>(file);
}

std::string Win32FileSystem::ExecutablePath() {
  std::vector<char> buf(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return std::string(buf.data(), n);
    buf.resize(buf.size() * 2);  // cut short: try a larger buffer
  }
}

}  // namespace nimbrel::platform::win32
