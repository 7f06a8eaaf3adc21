// Registry keys and typed values under a test key of the current user.
#include <algorithm>

#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using namespace nimbrel::platform;

// The only key these tests write to or delete values from, under the current user.
constexpr const char* kTestKey = "Software\\NimbrelContractTest";

class RegistryContract : public ContractTest {
 protected:
  void SetUp() override {
    // The third argument, true, lets OpenKey create the key when it is missing; with false a
    // missing path fails, as OpeningKeys shows.
    ASSERT_TRUE(p.registry.OpenKey(RegRoot::CurrentUser, kTestKey, true, key_));
    ASSERT_NE(key_, 0u);
    // Clearing before each test keeps values left by an earlier or aborted run from changing
    // results such as the count checked in DeleteAndEnumerate.
    Clear();
  }
  void TearDown() override {
    // Values are cleared again before the handle is closed, so the key is left empty after each
    // test.
    Clear();
    p.registry.CloseKey(key_);
  }
  // Deletes every listed value name; if listing fails, nothing is deleted.
  void Clear() {
    std::vector<std::string> names;
    if (p.registry.EnumValueNames(key_, names))
      for (const std::string& n : names) p.registry.DeleteValue(key_, n);
  }
  RegKey key_ = 0;
};

TEST_F(RegistryContract, TypedValuesRoundTrip) {
  Registry& reg = p.registry;
  // 0xFFFFFFFE checks that the top of the unsigned 32-bit range survives the round trip unchanged.
  ASSERT_TRUE(reg.WriteDword(key_, "Refresh", 0xFFFFFFFEu));
  ASSERT_TRUE(reg.WriteString(key_, "Language", "English"));
  ASSERT_TRUE(reg.WriteString(key_, "Empty", ""));
  ASSERT_TRUE(reg.WriteString(key_, "", "1"));  // the key's default value
  uint32_t n = 0;
  std::string s;
  // Reads use a different letter case from the writes, so value lookup ignores case.
  EXPECT_TRUE(reg.ReadDword(key_, "refresh", n)) << "names ignore letter case";
  EXPECT_EQ(n, 0xFFFFFFFEu);
  EXPECT_TRUE(reg.ReadString(key_, "LANGUAGE", s));
  EXPECT_EQ(s, "English");
  EXPECT_TRUE(reg.ReadString(key_, "Empty", s));
  EXPECT_EQ(s, "");
  EXPECT_TRUE(reg.ReadString(key_, "", s));
  EXPECT_EQ(s, "1");
  EXPECT_EQ(reg.ValueType(key_, "Refresh"), RegType::Dword);
  EXPECT_EQ(reg.ValueType(key_, "Language"), RegType::String);
  // A missing value reports RegType::None rather than failing.
  EXPECT_EQ(reg.ValueType(key_, "Absent"), RegType::None);
  EXPECT_TRUE(reg.ValueExists(key_, "Language"));
  EXPECT_FALSE(reg.ValueExists(key_, "Absent"));
}

TEST_F(RegistryContract, TypeMismatchFailsAndAWriteReplacesTheType) {
  Registry& reg = p.registry;
  ASSERT_TRUE(reg.WriteString(key_, "Startup", "1"));
  ASSERT_TRUE(reg.WriteDword(key_, "Tray icon", 1));
  // n and s are preset so the test can see that failed reads leave their outputs unchanged.
  uint32_t n = 7;
  std::string s = "kept";
  // A typed read fails when the stored type differs: a string is not read as a DWORD, and a DWORD
  // is not read as a string.
  EXPECT_FALSE(reg.ReadDword(key_, "Startup", n));
  EXPECT_FALSE(reg.ReadString(key_, "Tray icon", s));
  EXPECT_FALSE(reg.ReadDword(key_, "Absent", n));
  EXPECT_FALSE(reg.ReadString(key_, "Absent", s));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(s, "kept");
  // Writing a DWORD over a string value changes the value's stored type to Dword.
  ASSERT_TRUE(reg.WriteDword(key_, "Startup", 2000));
  EXPECT_EQ(reg.ValueType(key_, "Startup"), RegType::Dword);
  EXPECT_TRUE(reg.ReadDword(key_, "Startup", n));
  EXPECT_EQ(n, 2000u);
}

TEST_F(RegistryContract, DeleteAndEnumerate) {
  Registry& reg = p.registry;
  const std::vector<std::string> written = {"Alpha", "beta", "Gamma"};
  for (const std::string& name : written) ASSERT_TRUE(reg.WriteString(key_, name, name));
  std::vector<std::string> names;
  ASSERT_TRUE(reg.EnumValueNames(key_, names));
  std::sort(names.begin(), names.end());  // Windows keeps insertion order, Wine sorts
  // After the byte sort, upper case comes before lower, so "Gamma" precedes "beta".
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Gamma", "beta"}));
  // Deletion ignores letter case, so "BETA" removes "beta".
  EXPECT_TRUE(reg.DeleteValue(key_, "BETA"));
  EXPECT_TRUE(reg.DeleteValue(key_, "beta")) << "deleting an absent value is no failure";
  ASSERT_TRUE(reg.EnumValueNames(key_, names));
  EXPECT_EQ(names.size(), 2u);
  EXPECT_FALSE(reg.ValueExists(key_, "beta"));
}

TEST_F(RegistryContract, OpeningKeys) {
  Registry& reg = p.registry;
  // key starts at 123 to show that a failed open resets the output to 0.
  RegKey key = 123;
  EXPECT_FALSE(reg.OpenKey(RegRoot::CurrentUser, std::string(kTestKey) + "\\Never\\Created", false, key));
  EXPECT_EQ(key, 0u);
  EXPECT_FALSE(reg.OpenKeyReadOnly(RegRoot::CurrentUser, std::string(kTestKey) + "\\Never", key));
  // Handle 0 stands for no key, so both a write and a listing through it fail.
  EXPECT_FALSE(reg.WriteDword(0, "x", 1)) << "no key, no write";
  std::vector<std::string> names;
  EXPECT_FALSE(reg.EnumValueNames(0, names));

  ASSERT_TRUE(reg.WriteDword(key_, "Value", 5));
  // Path letter case does not matter; a read-only key reads but refuses writes.
  ASSERT_TRUE(reg.OpenKeyReadOnly(RegRoot::CurrentUser, "SOFTWARE\\nimbrelcontracttest", key));
  // The key is handed to ScopedRegKey here instead of being passed to a CloseKey call at the end
  // of the test.
  ScopedRegKey read_only(reg, key);
  uint32_t n = 0;
  EXPECT_TRUE(reg.ReadDword(key, "Value", n));
  EXPECT_EQ(n, 5u);
  // A read-only handle refuses both writes and deletions, while its reads still succeed.
  EXPECT_FALSE(reg.WriteDword(key, "Value", 6));
  EXPECT_FALSE(reg.DeleteValue(key, "Value"));
  // A second full-access handle to the same key sees the same values.
  RegKey again = 0;
  ASSERT_TRUE(reg.OpenKey(RegRoot::CurrentUser, kTestKey, false, again));
  ScopedRegKey second(reg, again);
  EXPECT_TRUE(reg.WriteDword(again, "Value", 6));
  // A write of 6 through the second handle is seen through the first, read-only handle.
  EXPECT_TRUE(reg.ReadDword(key, "Value", n));
  EXPECT_EQ(n, 6u);
}

TEST_F(RegistryContract, ALeadingBackslashIsRefusedDoubledAndTrailingOnesAreNot) {
  Registry& reg = p.registry;
  const std::string leading = "\\" + std::string(kTestKey);
  RegKey key = 123;
  // A leading backslash is refused by all three ways of opening a key, and the output is reset to
  // 0.
  EXPECT_FALSE(reg.OpenKey(RegRoot::CurrentUser, leading, false, key));
  EXPECT_EQ(key, 0u);
  EXPECT_FALSE(reg.OpenKeyReadOnly(RegRoot::CurrentUser, leading, key));
  EXPECT_FALSE(reg.OpenKeyForValues(RegRoot::CurrentUser, leading, key));
  // The path is refused even when creation is allowed, so nothing is made under it.
  EXPECT_FALSE(reg.OpenKey(RegRoot::CurrentUser, leading + "\\Never", true, key)) << "nor created";
  EXPECT_FALSE(reg.OpenKeyReadOnly(RegRoot::CurrentUser, std::string(kTestKey) + "\\Never", key));

  // An empty part between two backslashes, or after the last, is passed over.
  ASSERT_TRUE(reg.WriteDword(key_, "Value", 7));
  // Both the doubled and the trailing backslash lead to the same key, which each read proves by
  // getting the 7 written through key_.
  for (const std::string& path :
       {std::string("Software\\\\NimbrelContractTest"), std::string(kTestKey) + "\\"}) {
    // Names the path in any failure from this loop iteration.
    SCOPED_TRACE(path);
    ASSERT_TRUE(reg.OpenKeyReadOnly(RegRoot::CurrentUser, path, key));
    ScopedRegKey same(reg, key);
    uint32_t n = 0;
    EXPECT_TRUE(reg.ReadDword(key, "Value", n));
    EXPECT_EQ(n, 7u);
  }
}

}  // namespace
}  // namespace nimbrel::contract
