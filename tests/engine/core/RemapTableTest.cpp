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

// Keys are looked up by their index; another generation of a taken index still
// gets an entry of its own, and a clear forgets it too.
TEST(RemapTableTest, TwoGenerationsOfOneIndexAreKeptApart) {
  RemapTable table;
  table[{4, 1}] = {10, 1};
  table[{4, 2}] = {20, 1};
  table[{4, 3}] = {30, 1};
  table[{4, 2}] = {21, 1};  // overwritten, not added
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.find({4, 1})->second, (ObjectId{10, 1}));
  EXPECT_EQ(table.find({4, 2})->second, (ObjectId{21, 1}));
  EXPECT_EQ(table.find({4, 3})->second, (ObjectId{30, 1}));
  EXPECT_EQ(table.find({4, 4}), table.end());
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find({4, 1}), table.end());
  EXPECT_EQ(table.find({4, 2}), table.end());
  table[{4, 2}] = {5, 5};
  EXPECT_EQ(table.find({4, 2})->second, (ObjectId{5, 5}));
  EXPECT_EQ(table.find({4, 1}), table.end());
}

// The scene reuses one table for every copy: a cleared table holds nothing of the last one.
TEST(RemapTableTest, AClearedTableForgetsEveryEntryAndFillsAgain) {
  RemapTable table;
  for (uint32_t i = 1; i <= 300; ++i) table[{i, 1}] = {i + 1000, 1};
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  for (uint32_t i = 1; i <= 300; ++i) ASSERT_EQ(table.find({i, 1}), table.end()) << i;
  for (uint32_t i = 200; i <= 700; ++i) table[{i, 1}] = {i + 5000, 2};  // past the old capacity: it grows again
  EXPECT_EQ(table.size(), 501u);
  EXPECT_EQ(table.find({199, 1}), table.end());
  for (uint32_t i = 200; i <= 700; ++i) ASSERT_EQ(table.find({i, 1})->second, (ObjectId{i + 5000, 2})) << i;
  table.clear();
  table[{250, 1}] = {7, 7};
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.find({250, 1})->second, (ObjectId{7, 7}));
  EXPECT_EQ(table.find({251, 1}), table.end());
}

}  // namespace
}  // namespace cf
