#include "engine/core/RemapTable.h"

#include <gtest/gtest.h>

namespace cf {
namespace {

TEST(RemapTableTest, KeepsEveryEntryAsItGrowsAndFindsNoOther) {
  RemapTable table;
  EXPECT_EQ(table.find({7, 1}), table.end());
  table.reserve(10);
  for (uint32_t i = 1; i <= 1000; ++i) table[{i, i % 3}] = {i + 5000, 9};
  EXPECT_EQ(table.size(), 1000u);
  for (uint32_t i = 1; i <= 1000; ++i) {
    const auto* e = table.find({i, i % 3});
    ASSERT_NE(e, table.end()) << i;
    EXPECT_EQ(e->second, (ObjectId{i + 5000, 9}));
  }
  EXPECT_EQ(table.find({5, 99}), table.end());  // another generation of a mapped index
  EXPECT_EQ(table.find({2000, 0}), table.end());
  EXPECT_EQ(table.find({}), table.end());
  table[{3, 0}] = {1, 1};  // an existing key is overwritten, not added
  EXPECT_EQ(table.size(), 1000u);
  EXPECT_EQ(table.find({3, 0})->second, (ObjectId{1, 1}));
}

}  // namespace
}  // namespace cf
