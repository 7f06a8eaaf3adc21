// The clipboard over user32; opened without an owner window, as the sampler does.
#include "platform/win32/win32_api.h"
#include "platform/win32/win32_backends.h"

namespace nimbrel::platform::win32 {

int Win32Clipboard::CountFormats() { return ::CountClipboardFormats(); }
// Passing no owner window opens the clipboard for this task alone; GetData and EnumFormats need it
// open, and Close must follow each successful Open.
bool Win32Clipboard::Open() { return ::OpenClipboard(nullptr) != FALSE; }
bool Win32Clipboard::Close() { return ::CloseClipboard() != FALSE; }
bool Win32Clipboard::Empty() { return ::EmptyClipboard() != FALSE; }
uint32_t Win32Clipboard::SequenceNumber() { return ::GetClipboardSequenceNumber(); }
// Pass 0 to get the first format, then each returned format to get the next; 0 ends the walk.
uint32_t Win32Clipboard::EnumFormats(uint32_t previous) { return ::EnumClipboardFormats(previous); }
uintptr_t Win32Clipboard::GetData(uint32_t format) {
  return reinterpret_cast<uintptr_t>(::GetClipboardData(format));
}
// A zero handle (a format GetData did not find) answers 0 without calling the system.
uint64_t Win32Clipboard::GlobalSize(uintptr_t handle) {
  return handle == 0 ? 0 : ::GlobalSize(reinterpret_cast<HGLOBAL>(handle));
}

}  // namespace nimbrel::platform::win32
