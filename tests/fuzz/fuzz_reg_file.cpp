// The Startup.reg backup: any value name, type and data (names and texts as valid UTF-8, as
// the program holds them), written as regedit writes it and read back from the file's
// bytes, is the same value (a text gains the one terminator an import adds when it has
// none). The input itself is also read as the bytes of a registry file, of either format.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/sim/sim_platform.h"
#include "platform/utf.h"
#include "startup/reg_file.h"

namespace {

using nimbrel::platform::RegRoot;
using nimbrel::platform::RegValue;
namespace platform = nimbrel::platform;
using namespace nimbrel::startup;

void Check(bool ok) {
  if (!ok) std::abort();
}

RegValue Stored(RegValue v) {
  const bool text =
      v.type == platform::kRegSz || v.type == platform::kRegExpandSz || v.type == platform::kRegMultiSz;
  if (text && (v.data.empty() || v.data.back() != '\0')) v.data += '\0';
  return v;
}

// The input as values: a type byte, a name length byte, then the name and the data up to
// the next 0xFF 0xFF pair (or the end).
std::vector<RegValue> Values(std::string_view in) {
  static constexpr uint32_t kTypes[] = {platform::kRegNone,   platform::kRegSz,    platform::kRegExpandSz,
                                        platform::kRegBinary, platform::kRegDword, platform::kRegMultiSz,
                                        platform::kRegQword};
  std::vector<RegValue> values;
  while (in.size() >= 2) {
    const auto type_byte = static_cast<uint8_t>(in[0]);
    const size_t name_length = std::min<size_t>(static_cast<uint8_t>(in[1]), in.size() - 2);
    RegValue v;
    v.type = type_byte < 0xF0 ? kTypes[type_byte % std::size(kTypes)] : type_byte;  // odd numbers too
    v.name = platform::ValidUtf8(in.substr(2, name_length));
    in.remove_prefix(2 + name_length);
    const size_t end = in.find("\xFF\xFF");
    v.data = std::string(in.substr(0, end));
    if (v.type == platform::kRegSz || v.type == platform::kRegExpandSz || v.type == platform::kRegMultiSz)
      v.data = platform::ValidUtf8(v.data);
    in.remove_prefix(end == std::string_view::npos ? in.size() : end + 2);
    values.push_back(std::move(v));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  // REGEDIT4 text is read in the code page of the platform.
  static platform::SimPlatform& sim = platform::InstallSimPlatform();
  (void)sim;

  std::vector<RegFileKey> parsed;
  ParseRegFile(RegFileText(in), parsed);

  const std::vector<RegValue> values = Values(in);
  std::string file(kRegFileHeader);
  file += "\r\n" + RegKeyLine(RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
  for (const RegValue& v : values) file += RegValueLines(v);

  std::vector<RegFileKey> keys;
  Check(ParseRegFile(RegFileText(RegFileBytes(file)), keys));
  Check(keys.size() == 1);
  Check(keys[0].values.size() == values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const RegValue want = Stored(values[i]);
    const RegValue& got = keys[0].values[i];
    Check(got.name == want.name && got.type == want.type && got.data == want.data);
  }
  return 0;
}
