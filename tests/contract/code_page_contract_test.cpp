// The ANSI code page. The simulated machine and the Wine test prefix both use Windows-1252,
// so the same bytes must give the same characters on both, the five bytes the code page
// leaves undefined included.
#include <string>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using CodePageContract = ContractTest;

TEST_F(CodePageContract, Windows1252BytesAsUtf8) {
  const struct {
    std::string ansi;
    std::string utf8;
  } cases[] = {
      {"", ""},
      {std::string("Tool\0.exe", 9), std::string("Tool\0.exe", 9)},
      {"Caf\xE9 \xFF", "Caf\xC3\xA9 \xC3\xBF"},
      {"\x80\x8A\x93\x94\x9F", "\xE2\x82\xAC\xC5\xA0\xE2\x80\x9C\xE2\x80\x9D\xC5\xB8"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
  };
  for (const auto& c : cases) EXPECT_EQ(p.code_page.AnsiToUtf8(c.ansi), c.utf8) << c.ansi;
}

}  // namespace
}  // namespace nimbrel::contract
