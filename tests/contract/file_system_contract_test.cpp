// Files and folders in a scratch folder.
#include <algorithm>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

// Each test gets the fixture's platform and its own empty scratch folder, and every path below is
// built under that root.
class FileSystemContract : public ContractTest {
 protected:
  FileSystem& fs = p.files;
  const std::string root = ContractTempFolder();
};

// Sorts the found names by byte value, so upper case comes before lower ("German.lng" before
// "a.txt"). This makes the checks independent of the order in which a backend lists its entries.
std::vector<std::string> Names(const std::vector<FindData>& found) {
  std::vector<std::string> names;
  for (const FindData& f : found) names.push_back(f.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FileSystemContract, NestedFoldersAreCreated) {
  const std::string deep = root + "\\Language\\a\\b\\c";
  EXPECT_FALSE(fs.DirectoryExists(deep));
  ASSERT_TRUE(fs.CreateDirectories(deep));
  EXPECT_TRUE(fs.DirectoryExists(deep));
  EXPECT_TRUE(fs.DirectoryExists(root + "\\LANGUAGE\\A")) << "names ignore letter case";
  EXPECT_TRUE(fs.CreateDirectories(deep)) << "an existing folder is no failure";
  // A trailing backslash on a path that already exists is also accepted.
  EXPECT_TRUE(fs.CreateDirectories(root + "\\Language\\a\\b\\"));
  EXPECT_FALSE(fs.FileExists(deep)) << "a folder is not a file";
}

TEST_F(FileSystemContract, WholeFileWriteReadAndTruncate) {
  ASSERT_TRUE(fs.CreateDirectories(root + "\\Language"));
  const std::string path = root + "\\Language\\English.lng";
  // The length is passed explicitly so the embedded zero byte is kept as data rather than ending
  // the string; the CR-LF pairs and the 0xFF byte must come back byte for byte.
  const std::string bytes("[MainForm]\r\nCaption=Nimbrel\r\n\0\xff end", 33);
  ASSERT_TRUE(fs.WriteFile(path, bytes));
  EXPECT_TRUE(fs.FileExists(path));
  EXPECT_TRUE(fs.FileExists(root + "\\language\\ENGLISH.LNG"));
  EXPECT_FALSE(fs.DirectoryExists(path));
  std::string read;
  ASSERT_TRUE(fs.ReadFile(path, read));
  EXPECT_EQ(read, bytes) << "bytes pass unchanged, no newline translation";
  // A shorter write replaces the whole file with no tail left from the longer contents, and an
  // empty write leaves a zero-length file that still reads successfully.
  ASSERT_TRUE(fs.WriteFile(path, "short"));
  ASSERT_TRUE(fs.ReadFile(path, read));
  EXPECT_EQ(read, "short");
  ASSERT_TRUE(fs.WriteFile(path, ""));
  ASSERT_TRUE(fs.ReadFile(path, read));
  EXPECT_EQ(read, "");
  // A missing file fails to read, and a write into a folder that does not exist fails rather than
  // creating the folder.
  EXPECT_FALSE(fs.ReadFile(root + "\\Language\\Missing.lng", read));
  EXPECT_FALSE(fs.WriteFile(root + "\\NoSuchFolder\\x.lng", "x"));
}

TEST_F(FileSystemContract, FindWithPatternsAndAttributes) {
  // A folder named like the files checks that patterns match folders too, which are told apart
  // only by kAttrDirectory in the results.
  ASSERT_TRUE(fs.CreateDirectories(root + "\\Language\\sub.lng"));
  ASSERT_TRUE(fs.WriteFile(root + "\\Language\\English.lng", "12345"));
  ASSERT_TRUE(fs.WriteFile(root + "\\Language\\German.lng", "1"));
  ASSERT_TRUE(fs.WriteFile(root + "\\Language\\a.txt", "1"));

  // The pattern is in upper case while the names are in lower case, so matching ignores letter
  // case.
  const auto lng = fs.FindFiles(root + "\\Language\\*.LNG");
  EXPECT_EQ(Names(lng), (std::vector<std::string>{"English.lng", "German.lng", "sub.lng"}));
  for (const FindData& f : lng) {
    if (f.name == "English.lng") {
      EXPECT_EQ(f.size, 5u);
      EXPECT_EQ(f.attributes & kAttrDirectory, 0u);
    }
    if (f.name == "sub.lng") {
      EXPECT_NE(f.attributes & kAttrDirectory, 0u);
    }
  }
  EXPECT_EQ(Names(fs.FindFiles(root + "\\Language\\*")),
            (std::vector<std::string>{"English.lng", "German.lng", "a.txt", "sub.lng"}))
      << "never '.' or '..'";
  // "?" matches exactly one character, so only the single-letter "a.txt" qualifies.
  EXPECT_EQ(Names(fs.FindFiles(root + "\\Language\\?.txt")), (std::vector<std::string>{"a.txt"}));
  // The "*" between G and n spans "erma"; "English.lng" is excluded by its first letter.
  EXPECT_EQ(Names(fs.FindFiles(root + "\\Language\\G*n.lng")), (std::vector<std::string>{"German.lng"}));
  // Both no match and a missing folder give an empty list rather than a failure.
  EXPECT_TRUE(fs.FindFiles(root + "\\Language\\*.none").empty());
  EXPECT_TRUE(fs.FindFiles(root + "\\Missing\\*.lng").empty());
}

TEST_F(FileSystemContract, RenameReplacesAndDeleteRemoves) {
  ASSERT_TRUE(fs.CreateDirectories(root + "\\Language"));
  const std::string a = root + "\\Language\\a.txt", b = root + "\\Language\\b.txt";
  ASSERT_TRUE(fs.WriteFile(a, "new"));
  ASSERT_TRUE(fs.WriteFile(b, "old contents"));
  // Renaming onto an existing file replaces it: b then holds a's "new" contents and a is gone.
  ASSERT_TRUE(fs.RenameFile(a, b));
  EXPECT_FALSE(fs.FileExists(a));
  std::string read;
  ASSERT_TRUE(fs.ReadFile(b, read));
  EXPECT_EQ(read, "new");
  EXPECT_FALSE(fs.RenameFile(a, b)) << "source gone";
  EXPECT_FALSE(fs.RenameFile(b, root + "\\Missing\\b.txt"));
  // An existing folder as the target makes the rename fail.
  EXPECT_FALSE(fs.RenameFile(b, root + "\\Language")) << "a folder is not replaced";

  EXPECT_TRUE(fs.RemoveFile(b));
  EXPECT_FALSE(fs.FileExists(b));
  // A second delete of the same file fails because it is already gone.
  EXPECT_FALSE(fs.RemoveFile(b));
  EXPECT_FALSE(fs.RemoveFile(root + "\\Language")) << "folders are not deleted as files";
}

TEST_F(FileSystemContract, ExecutablePathNamesAnExistingFile) {
  // Must be a full drive path such as "C:\...", so the second character is ':' and there is at
  // least one backslash.
  const std::string exe = fs.ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs.FileExists(exe));
  EXPECT_NE(exe.find('\\'), std::string::npos);
  EXPECT_EQ(exe[1], ':');
}

}  // namespace
}  // namespace nimbrel::contract
