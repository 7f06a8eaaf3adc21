// The clipboard, as the sampler and the worker use it: open, walk, empty, close.
#include "contract/contract_fixture.h"

namespace nimbrel::contract {
namespace {

using ClipboardContract = ContractTest;

TEST_F(ClipboardContract, EmptiedClipboardHasNoFormats) {
  platform::Clipboard& clip = p.clipboard;
  ASSERT_TRUE(clip.Open());
  EXPECT_TRUE(clip.Empty());
  EXPECT_EQ(clip.EnumFormats(0), 0u);
  EXPECT_EQ(clip.GetData(1 /* CF_TEXT */), 0u);
  EXPECT_TRUE(clip.Close());
  EXPECT_EQ(clip.CountFormats(), 0);
  EXPECT_FALSE(clip.Empty()) << "emptying needs the clipboard open";
}

TEST_F(ClipboardContract, ReopensAfterClose) {
  platform::Clipboard& clip = p.clipboard;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(clip.Open()) << "opening " << i;
    EXPECT_TRUE(clip.Close());
  }
  EXPECT_FALSE(clip.Close()) << "closing needs the clipboard open";
  EXPECT_EQ(clip.GlobalSize(0), 0u);
}

}  // namespace
}  // namespace nimbrel::contract
