// Image lists tell their peers whether images were only appended since they last looked.
#include <gtest/gtest.h>

#include "framework/image_list.h"

namespace nimbrel::fw {
namespace {

TEST(ImageList, AppendingKeepsTheGenerationAndClearingStartsANewOne) {
  ImageList list(nullptr, "ImageList1");
  const uint64_t generation = list.Generation();
  uint64_t version = list.Version();
  EXPECT_EQ(list.Add(Bitmap(16, 16)), 0);
  EXPECT_EQ(list.Add(Bitmap(16, 16)), 1);
  EXPECT_EQ(list.Generation(), generation) << "the first images are still those a peer has shown";
  EXPECT_GT(list.Version(), version);
  version = list.Version();
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_NE(list.Generation(), generation);
  EXPECT_GT(list.Version(), version);
}

}  // namespace
}  // namespace nimbrel::fw
