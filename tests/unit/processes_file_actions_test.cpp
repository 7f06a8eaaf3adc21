// Folder, properties and web search for the file behind a manager row.
#include <gtest/gtest.h>

#include <string>

#include "framework_fixture.h"
#include "platform/sim/sim_platform.h"
#include "processes/file_actions.h"

namespace nimbrel::processes {
namespace {

constexpr const char* kPrefix = "https://www.google.com/search?q=";

TEST(FilePathParts, FolderAndFileName) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\Windows\\notepad.exe", "C:\\Windows\\", "notepad.exe"},  // folder keeps its backslash
      {"notepad.exe", "", "notepad.exe"},                            // bare name, as toolhelp gives it
      {"C:notepad.exe", "C:", "notepad.exe"},                        // a drive's colon also separates
      {"C:\\Windows\\", "C:\\Windows\\", ""},
      {"\\\\server\\share\\my tool.exe", "\\\\server\\share\\", "my tool.exe"},
      {"C:\\dir.v2\\a:b", "C:\\dir.v2\\a:", "b"},  // the last separator wins
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNamePart(c.path), c.name) << c.path;
  }
}

class FileActionsTest : public fw::testing::FrameworkTest {
 protected:
  platform::SimPlatform& sim = platform::InstallSimPlatform();
  fw::Form owner{fw::testing::Design("Owner")};
};

TEST_F(FileActionsTest, SearchAddressKeepsOnlyUnreservedCharacters) {
  const struct {
    const char* name;
    std::string query;
  } cases[] = {
      {"notepad.exe", "notepad.exe"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"my program.exe", "my%20program.exe"},  // a blank cannot end the address early
      {"a&b=c#d?e/f+g%.exe", "a%26b%3Dc%23d%3Fe%2Ff%2Bg%25.exe"},
      {"\"x\" y.exe", "%22x%22%20y.exe"},
      {"caf\xC3\xA9.exe", "caf%C3%A9.exe"},  // the program's text is UTF-8, and so is the address
      {"\xE2\x82\xAC.exe", "%E2%82%AC.exe"},
      {"\xD0\x91.exe", "%D0%91.exe"},  // a name no ANSI code page of the user's need hold
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchAddress(c.name), kPrefix + c.query) << c.name;
}

TEST_F(FileActionsTest, OpenFileLocationOpensTheFolderPart) {
  OpenFileLocation(owner, "C:\\Windows\\notepad.exe");
  OpenFileLocation(owner, "notepad.exe");  // no folder: passed on empty, as it is
  OpenFileLocation(owner, "");
  ASSERT_EQ(sim.shell.executed().size(), 3u);
  EXPECT_EQ(sim.shell.executed()[0].verb, "open");
  EXPECT_EQ(sim.shell.executed()[0].file, "C:\\Windows\\");
  EXPECT_EQ(sim.shell.executed()[0].params, "");
  EXPECT_EQ(sim.shell.executed()[1].file, "");
  EXPECT_EQ(sim.shell.executed()[2].file, "");
  // A window without a peer (headless) names no owner.
  EXPECT_EQ(sim.shell.executed()[0].owner_window, 0u);
}

TEST_F(FileActionsTest, ShowFilePropertiesTakesThePathAsItIs) {
  ShowFileProperties("C:\\Windows\\notepad.exe");
  ShowFileProperties("");
  EXPECT_EQ(sim.shell.properties_shown(), (std::vector<std::string>{"C:\\Windows\\notepad.exe", ""}));
  EXPECT_TRUE(sim.shell.executed().empty());
}

TEST_F(FileActionsTest, SearchFileOnWebSearchesForTheFileName) {
  SearchFileOnWeb(owner, "C:\\Program Files\\My Tool\\my tool.exe");
  SearchFileOnWeb(owner, "notepad.exe");
  ASSERT_EQ(sim.shell.executed().size(), 2u);
  EXPECT_EQ(sim.shell.executed()[0].verb, "open");
  EXPECT_EQ(sim.shell.executed()[0].file, std::string(kPrefix) + "my%20tool.exe");
  EXPECT_EQ(sim.shell.executed()[1].file, std::string(kPrefix) + "notepad.exe");
}

TEST_F(FileActionsTest, ANameBeyondAnyCodePageIsSearchedForAsItIs) {
  SearchFileOnWeb(owner, "C:\\Программы\\Блокнот.exe");
  ASSERT_EQ(sim.shell.executed().size(), 1u);
  EXPECT_EQ(sim.shell.executed()[0].file,
            std::string(kPrefix) + "%D0%91%D0%BB%D0%BE%D0%BA%D0%BD%D0%BE%D1%82.exe");
}

TEST_F(FileActionsTest, AShellThatRefusesIsNotAnError) {
  sim.shell.FailExecute(true);
  OpenFileLocation(owner, "C:\\Missing\\gone.exe");
  SearchFileOnWeb(owner, "C:\\Missing\\gone.exe");
  ShowFileProperties("C:\\Missing\\gone.exe");
  EXPECT_EQ(sim.shell.executed().size(), 2u);
  EXPECT_EQ(sim.shell.properties_shown().size(), 1u);
}

}  // namespace
}  // namespace nimbrel::processes
