// The clipboard backend against real clipboard data and a second holder, which the
// shared contract cannot set up (it has no way to put data on the clipboard).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>

#include "platform/system_platform.h"
#include "platform/win32/win32_api.h"

namespace nimbrel::platform {
namespace {

// A message-only window: SetClipboardData needs an owner, a clipboard opened without
// a window cannot take data.
class OwnerWindow {
 public:
  OwnerWindow()
      : hwnd_(::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
  ~OwnerWindow() {
    if (hwnd_) ::DestroyWindow(hwnd_);
  }
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_;
};

void PutText(HWND owner, const char* text) {
  ASSERT_TRUE(::OpenClipboard(owner));
  ASSERT_TRUE(::EmptyClipboard());
  const size_t size = std::strlen(text) + 1;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(::GlobalLock(block), text, size);
  ::GlobalUnlock(block);
  EXPECT_NE(::SetClipboardData(CF_TEXT, block), nullptr);
  ::CloseClipboard();
}

class Win32Clipboard : public ::testing::Test {
 protected:
  void TearDown() override {
    if (clip.Open()) {
      clip.Empty();
      clip.Close();
    }
  }
  Clipboard& clip = InstallSystemPlatform().clipboard;
  OwnerWindow owner;
};

TEST_F(Win32Clipboard, TextIsMeasuredThroughTheInterface) {
  ASSERT_NE(owner.get(), nullptr);
  PutText(owner.get(), "Nimbrel clipboard");  // 18 bytes with the terminator
  EXPECT_GE(clip.CountFormats(), 1);
  ASSERT_TRUE(clip.Open());
  std::set<uint32_t> formats;
  uint64_t text_size = 0;
  for (uint32_t f = clip.EnumFormats(0); f != 0; f = clip.EnumFormats(f)) {
    formats.insert(f);
    if (f == CF_TEXT) text_size = clip.GlobalSize(clip.GetData(f));
  }
  clip.Close();
  EXPECT_EQ(formats.count(CF_TEXT), 1u);
  EXPECT_EQ(static_cast<int>(formats.size()), clip.CountFormats())
      << "the count includes synthesized formats";
  EXPECT_GE(text_size, 18u);

  ASSERT_TRUE(clip.Open());
  EXPECT_TRUE(clip.Empty());
  clip.Close();
  EXPECT_EQ(clip.CountFormats(), 0);
}

TEST_F(Win32Clipboard, BitmapHandleIsNotAGlobalBlock) {
  ASSERT_TRUE(::OpenClipboard(owner.get()));
  ::EmptyClipboard();
  HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 32, nullptr);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_NE(::SetClipboardData(CF_BITMAP, bitmap), nullptr);
  ::CloseClipboard();

  ASSERT_TRUE(clip.Open());
  const uintptr_t handle = clip.GetData(CF_BITMAP);
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(clip.GlobalSize(handle), 0u);
  clip.Close();
}

// Another program holds the clipboard open with its window. (Wine compares only the
// owner windows, so a second holder without a window would not be refused there.)
TEST_F(Win32Clipboard, HeldByAnotherWindowRefusesOpen) {
  HANDLE opened = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool holder_opened = false;
  // One format of our own, which the system adds no converted forms to.
  const UINT format = ::RegisterClipboardFormatA("NimbrelWin32ClipboardTest");
  std::thread holder([&] {
    OwnerWindow other;
    holder_opened = ::OpenClipboard(other.get()) != FALSE;
    if (holder_opened && ::EmptyClipboard()) {
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, 4);
      if (::SetClipboardData(format, block) == nullptr) ::GlobalFree(block);
    }
    ::SetEvent(opened);
    ::WaitForSingleObject(release, 10000);
    if (holder_opened) ::CloseClipboard();
  });
  ::WaitForSingleObject(opened, 10000);
  EXPECT_TRUE(holder_opened);
  EXPECT_FALSE(clip.Open()) << "another window holds the clipboard";
  EXPECT_EQ(clip.CountFormats(), 1) << "counting needs no open clipboard";
  ::SetEvent(release);
  holder.join();
  EXPECT_TRUE(clip.Open());
  clip.Close();
  ::CloseHandle(opened);
  ::CloseHandle(release);
}

}  // namespace
}  // namespace nimbrel::platform
