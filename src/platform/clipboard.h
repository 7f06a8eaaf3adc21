#pragma once
#include <cstdint>

namespace nimbrel::platform {

// Thin mirror of the user32 clipboard calls; each returns false where Windows fails.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual int CountFormats() = 0;
  // Fails while another program holds the clipboard open.
  virtual bool Open() = 0;
  virtual bool Close() = 0;
  virtual bool Empty() = 0;  // only while open
  // Next format after `previous` (0 starts); 0 at the end. Only while open.
  virtual uint32_t EnumFormats(uint32_t previous) = 0;
  // Data handle of a format, 0 when none. Only while open.
  virtual uintptr_t GetData(uint32_t format) = 0;
  // Size of a global memory block; 0 for handles that are not one.
  virtual uint64_t GlobalSize(uintptr_t handle) = 0;
  // The system's count of changes to the clipboard's contents (GetClipboardSequenceNumber);
  // 0 where the system keeps none. Needs no open.
  virtual uint32_t SequenceNumber() = 0;
};

}  // namespace nimbrel::platform
