// The hotkey's stored text both ways: whatever text is read, its rendering reads back as
// the same value; and every value that has a text reads back from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "framework/headless/headless_backend.h"
#include "framework/shortcut.h"
#include "platform/sim/sim_platform.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void Install() {
  nimbrel::platform::InstallSimPlatform();
  nimbrel::fw::InstallHeadlessBackend();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nimbrel::fw;
  static const bool installed = (Install(), true);
  (void)installed;

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ShortCut read = TextToShortCut(text);
  if (read != 0) {
    const std::string shown = ShortCutToText(read);
    if (!shown.empty()) Check(TextToShortCut(shown) == read);
  }
  if (size >= 2) {
    const ShortCut value = static_cast<ShortCut>(data[0] | data[1] << 8);
    const std::string shown = ShortCutToText(value);
    if (!shown.empty()) Check(ShortCutToText(TextToShortCut(shown)) == shown);
  }
  return 0;
}
