#include "processes/file_actions.h"

#include "framework/control.h"
#include "platform/platform.h"

namespace nimbrel::processes {
namespace {

constexpr std::string_view kSearchPrefix = "https://www.google.com/search?q=";

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

uintptr_t WindowOf(const fw::Control& owner) {
  const fw::ControlPeer* peer = owner.Peer();
  return peer != nullptr ? peer->WindowHandle() : 0;
}

}  // namespace

std::string SearchAddress(std::string_view file_name) {
  // The name is the program's text, UTF-8 already: its bytes are what the address carries.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address(kSearchPrefix);
  for (const char ch : file_name) {
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      address += ch;
    } else {
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 0x0F];
    }
  }
  return address;
}

void OpenFileLocation(const fw::Control& owner, const std::string& path) {
  // An empty folder part goes to the shell as it is; what it makes of that is its answer.
  platform::Current().shell.OpenFor(WindowOf(owner), FolderPart(path));
}

void ShowFileProperties(const std::string& path) { platform::Current().shell.ShowProperties(path); }

void SearchFileOnWeb(const fw::Control& owner, const std::string& path) {
  platform::Current().shell.OpenFor(WindowOf(owner), SearchAddress(FileNamePart(path)));
}

}  // namespace nimbrel::processes
