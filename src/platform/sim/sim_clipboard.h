#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/clipboard.h"

namespace nimbrel::platform {

// What a format's data handle is, for GlobalSize.
enum class ClipData {
  GlobalBlock,  // GlobalSize reports its size
  OtherHandle,  // a bitmap or metafile handle: GlobalSize reports 0
  NoHandle,     // rendered on demand and yields nothing: GetData gives 0
};

// A clipboard whose formats are (format, byte size) pairs in the order they were set.
// Used by the optimization worker as well, so it locks.
class SimClipboard : public Clipboard {
 public:
  int CountFormats() override;
  bool Open() override;
  bool Close() override;
  bool Empty() override;
  uint32_t EnumFormats(uint32_t previous) override;
  uintptr_t GetData(uint32_t format) override;
  uint64_t GlobalSize(uintptr_t handle) override;
  uint32_t SequenceNumber() override;

  // Adds or replaces a format, as another program would put data on the clipboard.
  void SetFormat(uint32_t format, uint64_t size, ClipData kind = ClipData::GlobalBlock);
  void Clear();
  // Another program holds the clipboard open: Open fails.
  void SetHeldByOther(bool held);
  // SequenceNumber answers 0, as where the system keeps no count (no window station access).
  void KeepNoSequenceNumber() { no_sequence_ = true; }
  bool is_open() const;
  int open_calls() const;   // successful opens
  int empty_calls() const;  // successful empties

 private:
  struct Format {
    uint32_t format;
    uint64_t size;
    ClipData kind;
    uintptr_t handle;
  };
  mutable std::mutex mutex_;
  std::vector<Format> formats_;
  bool held_ = false, open_ = false;
  int opens_ = 0, empties_ = 0;
  uint32_t sequence_ = 1;  // counts every change of the contents, as Windows does
  bool no_sequence_ = false;
  uintptr_t next_handle_ = 0x1000;
};

}  // namespace nimbrel::platform
