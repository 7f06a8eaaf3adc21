#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace nimbrel::platform {

// In-memory Windows file system: drive "C:", backslash paths (forward slashes accepted),
// names without letter case, entries listed in creation order. Relative paths start
// from the current folder (the executable's folder unless set).
class SimFileSystem : public FileSystem {
 public:
  static constexpr const char* kDefaultExecutable = "C:\\Program Files\\Nimbrel\\nimbrel.exe";

  SimFileSystem();

  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  bool CreateDirectories(const std::string& path) override;
  std::vector<FindData> FindFiles(const std::string& pattern) override;
  bool RemoveFile(const std::string& path) override;
  bool ReadFile(const std::string& path, std::string& contents) override;
  bool WriteFile(const std::string& path, std::string_view contents) override;
  bool RenameFile(const std::string& from, const std::string& to) override;
  bool MoveFileTo(const std::string& from, const std::string& to) override;
  bool FolderWritable(const std::string& folder) override;
  std::string ExecutablePath() override { return executable_; }

  // Setup for tests; parents are created as needed and faults are ignored.
  void AddFolder(const std::string& path);
  void AddFile(const std::string& path, std::string_view contents, uint32_t attributes = kAttrArchive);
  bool SetAttributes(const std::string& path, uint32_t attributes);
  std::optional<std::string> Contents(const std::string& path) const;
  // Also creates the executable's folder and an empty file for it.
  void SetExecutablePath(const std::string& path);
  void SetCurrentFolder(const std::string& path) { current_ = path; }

  // Faults: every write, delete, rename target or folder creation under a prefix fails.
  void FailWritesUnder(const std::string& prefix);
  void FailReadsUnder(const std::string& prefix);
  void RefuseFoldersUnder(const std::string& prefix);
  // Each later write stores only the first `bytes` bytes and reports failure; -1 = off.
  void SetShortWriteLimit(int64_t bytes) { short_write_ = bytes; }
  void ClearFaults();

  // Full display path of every entry, in creation order.
  std::vector<std::string> Entries() const;

 private:
  struct Entry {
    std::string path;  // as created, normalised
    uint32_t attributes;
    std::string contents;
    uint64_t order;
  };
  // "c:\\a\\b" lower-cased key and the normalised display path; nullopt when not a path on a drive.
  std::optional<std::string> Normalise(const std::string& path) const;
  static std::string Key(const std::string& normalised);
  static std::string Parent(const std::string& normalised);
  bool Under(const std::vector<std::string>& prefixes, const std::string& normalised) const;
  const Entry* Get(const std::string& normalised) const;
  bool IsFolder(const std::string& normalised) const;
  void Put(const std::string& normalised, uint32_t attributes, std::string contents);

  std::map<std::string, Entry> entries_;  // by Key
  uint64_t next_order_ = 0;
  std::string executable_;
  std::string current_;
  std::vector<std::string> fail_writes_, fail_reads_, refuse_folders_;  // normalised keys
  int64_t short_write_ = -1;
};

}  // namespace nimbrel::platform
